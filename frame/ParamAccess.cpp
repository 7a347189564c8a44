// The lower variable-access layer: checks its arguments and calls the host.
#include <string>

#include "IDevHost.h"
#include "frame/DevCtrl.h"

namespace {
constexpr int MISSING_ARGUMENT = static_cast<int>(0x80000001u);
constexpr int NO_HOST_OR_TYPE = static_cast<int>(0x80000000u);

bool knownType(DATATYPE type) { return type == DATATYPE_INT || type == DATATYPE_DOUBLE || type == DATATYPE_STRING; }
}  // namespace

int CDevCtrl::GetParamType_Fun(QOLT_DATA& data, CString name, DATATYPE& type) {
    if (name.IsEmpty()) return MISSING_ARGUMENT;
    if (data.pHost == nullptr) return NO_HOST_OR_TYPE;
    return data.pHost->GetVarType(name.GetString(), &type);
}

int CDevCtrl::GetParamValue_Fun(QOLT_DATA& data, CString name, DATATYPE type, void* value) {
    if (value == nullptr || name.IsEmpty()) return MISSING_ARGUMENT;
    if (data.pHost == nullptr || !knownType(type)) return NO_HOST_OR_TYPE;
    switch (type) {
        case DATATYPE_INT:
            return data.pHost->GetVarInt(name.GetString(), static_cast<int*>(value));
        case DATATYPE_DOUBLE:
            return data.pHost->GetVarDouble(name.GetString(), static_cast<double*>(value));
        default: {
            std::string text;
            const int result = data.pHost->GetVarString(name.GetString(), &text);
            *static_cast<CString*>(value) = CString(text.data(), static_cast<int>(text.size()));
            return result;
        }
    }
}

int CDevCtrl::SetParamValue_Fun(QOLT_DATA& data, CString name, DATATYPE type, void* value) {
    if (value == nullptr || name.IsEmpty()) return MISSING_ARGUMENT;
    if (data.pHost == nullptr || !knownType(type)) return NO_HOST_OR_TYPE;
    switch (type) {
        case DATATYPE_INT:
            return data.pHost->SetVarInt(name.GetString(), *static_cast<int*>(value));
        case DATATYPE_DOUBLE:
            return data.pHost->SetVarDouble(name.GetString(), *static_cast<double*>(value));
        default: {
            const CString& source = *static_cast<CString*>(value);
            std::string text(source.GetString(), static_cast<size_t>(source.GetLength()));
            return data.pHost->SetVarString(name.GetString(), &text);
        }
    }
}
