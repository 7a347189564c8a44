// Constant description texts the driver carries for configuration tools.
// No operation of the driver reads them.
#pragma once

#include "compat/CString.h"

extern const CString DEV_STR_HELPFILENAME;
extern const CString DEV_STR_NAME;
extern const CString DEV_STR_DLLNAMEMU;
extern const CString DEV_STR_DLLNAMECE;
extern const CString DEV_STR_COMMUNICATEFLAG;
extern const CString DEV_STR_PROPERTYHEAD0X;
extern const CString DEV_STR_PROPERTYNAME[6];
extern const CString DEV_STR_PROPERTLIST[7];
extern const CString DEV_STR_CHLNAME[2];
