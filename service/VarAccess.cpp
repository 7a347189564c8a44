#include "service/VarAccess.h"

#include <utility>

#include "service/Numeric.h"

namespace {
DATATYPE askType(QOLT_DATA& data, const CString& name) {
    DATATYPE type = static_cast<DATATYPE>(DATATYPE_UNKNOWN);
    if (data.pfnGetParamType != nullptr) data.pfnGetParamType(data, name, type);
    return type;
}
}  // namespace

// Each routine owns its copy of the name; its last use hands it on instead of
// copying it once more (a command's argument reading and result storing
// would otherwise allocate a name three times).
namespace CDevServer {

int SvrGetParaValue(QOLT_DATA& data, CString name, double& out) {
    out = 0.0;
    switch (askType(data, name)) {
        case DATATYPE_DOUBLE: {
            double value = 0.0;
            if (data.pfnGetParamValue != nullptr) data.pfnGetParamValue(data, std::move(name), DATATYPE_DOUBLE, &value);
            out = value;
            return 1;
        }
        case DATATYPE_STRING:
            return 0;
        case DATATYPE_INT: {
            int value = 0;
            if (data.pfnGetParamValue != nullptr) data.pfnGetParamValue(data, std::move(name), DATATYPE_INT, &value);
            out = value;
            return 1;
        }
        default:
            name.TrimLeft();
            name.TrimRight();
            if (!name.IsEmpty()) cstringToNumeric(name, "%lf", &out);
            return 1;
    }
}

int SvrGetParaValue(QOLT_DATA& data, CString name, CString& out) {
    out = CString();
    switch (askType(data, name)) {
        case DATATYPE_INT:
        case DATATYPE_DOUBLE:
            return 0;
        case DATATYPE_STRING:
            if (data.pfnGetParamValue != nullptr) data.pfnGetParamValue(data, std::move(name), DATATYPE_STRING, &out);
            return 1;
        default:
            out = std::move(name);
            return 1;
    }
}

int SvrSetParaValue(QOLT_DATA& data, CString name, double& value) {
    if (data.pfnGetParamType == nullptr) return 0;
    switch (askType(data, name)) {
        case DATATYPE_INT: {
            int integer = Double2Int(value);
            if (data.pfnSetParamValue != nullptr) data.pfnSetParamValue(data, std::move(name), DATATYPE_INT, &integer);
            return 1;
        }
        case DATATYPE_DOUBLE:
            if (data.pfnSetParamValue != nullptr) data.pfnSetParamValue(data, std::move(name), DATATYPE_DOUBLE, &value);
            return 1;
        default:
            return 0;
    }
}

int SvrSetParaValue(QOLT_DATA& data, CString name, CString& value) {
    if (data.pfnGetParamType == nullptr) return 0;
    if (askType(data, name) != DATATYPE_STRING) return 0;
    if (data.pfnSetParamValue != nullptr) data.pfnSetParamValue(data, std::move(name), DATATYPE_STRING, &value);
    return 1;
}

}  // namespace CDevServer

int to_T(QOLT_DATA& data, CString& name, int& out) {
    double value = 0.0;
    if (CDevServer::SvrGetParaValue(data, name, value) != 1) return 0;
    out = CDevServer::Double2Int(value);
    return 1;
}
