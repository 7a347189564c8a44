// The device context: handed by reference to every command handler and
// transfer routine. Field order follows the host contract.
#pragma once

#include "DataType.h"
#include "compat/CString.h"

class COwnerArchive;
class ICommunication;
class IDevHost;
struct DeviceConfig;
struct QOLT_DATA;

using PFN_PARAM_VALUE = int (*)(QOLT_DATA&, CString name, DATATYPE type, void* value);
using PFN_PARAM_TYPE = int (*)(QOLT_DATA&, CString name, DATATYPE& type);

struct QOLT_DATA {
    CString strDevName;
    CString strReserved;
    int nReserved1 = 0;
    COwnerArchive* pArchive = nullptr;  // owned
    DeviceConfig* pConfig = nullptr;    // owned
    int nCommType = 0;
    ICommunication* pComm = nullptr;    // not owned
    IDevHost* pHost = nullptr;          // not owned
    int nReserved2 = 0;
    PFN_PARAM_VALUE pfnSetParamValue = nullptr;
    PFN_PARAM_VALUE pfnGetParamValue = nullptr;
    PFN_PARAM_TYPE pfnGetParamType = nullptr;
};
