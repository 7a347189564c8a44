// The lower variable-access layer: checks its arguments and calls the host.
#include <string>

#include "HostCodes.h"
#include "IDevHost.h"
#include "frame/DevCtrl.h"

namespace {

bool knownType(DATATYPE type) { return type == DATATYPE_INT || type == DATATYPE_DOUBLE || type == DATATYPE_STRING; }
}  // namespace

// The type the host reports is passed on unchecked, so it may be one that knownType rejects.
int CDevCtrl::GetParamType_Fun(QOLT_DATA& data, CString name, DATATYPE& type) {
    if (name.IsEmpty()) return HOST_CODE_BAD_ARGUMENT;
    if (data.pHost == nullptr) return HOST_CODE_FAILURE;
    return data.pHost->GetVarType(name.GetString(), &type);
}

// value must point to an int, a double or a CString, as type says; nothing here can check that.
// Numbers are written by the host straight into the caller's variable.
int CDevCtrl::GetParamValue_Fun(QOLT_DATA& data, CString name, DATATYPE type, void* value) {
    if (value == nullptr || name.IsEmpty()) return HOST_CODE_BAD_ARGUMENT;
    if (data.pHost == nullptr || !knownType(type)) return HOST_CODE_FAILURE;
    switch (type) {
        case DATATYPE_INT:
            return data.pHost->GetVarInt(name.GetString(), static_cast<int*>(value));
        case DATATYPE_DOUBLE:
            return data.pHost->GetVarDouble(name.GetString(), static_cast<double*>(value));
        // Only DATATYPE_STRING gets here, since knownType has turned other types away.
        default: {
            std::string text;
            // The text is copied out whatever the result: if the host leaves it untouched, the
            // caller's CString becomes empty even on failure.
            const int result = data.pHost->GetVarString(name.GetString(), &text);
            *static_cast<CString*>(value) = CString(text.data(), static_cast<int>(text.size()));
            return result;
        }
    }
}

int CDevCtrl::SetParamValue_Fun(QOLT_DATA& data, CString name, DATATYPE type, void* value) {
    if (value == nullptr || name.IsEmpty()) return HOST_CODE_BAD_ARGUMENT;
    if (data.pHost == nullptr || !knownType(type)) return HOST_CODE_FAILURE;
    switch (type) {
        case DATATYPE_INT:
            return data.pHost->SetVarInt(name.GetString(), *static_cast<int*>(value));
        case DATATYPE_DOUBLE:
            return data.pHost->SetVarDouble(name.GetString(), *static_cast<double*>(value));
        default: {
            const CString& source = *static_cast<CString*>(value);
            // The length is passed along, so a zero byte inside the text does not cut it short.
            std::string text(source.GetString(), static_cast<size_t>(source.GetLength()));
            return data.pHost->SetVarString(name.GetString(), &text);
        }
    }
}
