// The road from a command argument to the project's variables: an argument
// names a variable or stands for itself as a literal. Everything goes through
// the function pointers of the device context, never the host object itself.
#pragma once

#include "QoltData.h"
#include "compat/CString.h"

namespace CDevServer {
// Number read: 1 read (variable or literal), 0 the name is a string variable.
int SvrGetParaValue(QOLT_DATA& data, CString name, double& out);
// Text read: 1 read (string variable or literal), 0 the name is a numeric variable.
int SvrGetParaValue(QOLT_DATA& data, CString name, CString& out);
// Number store: 1 when the name is a numeric variable.
int SvrSetParaValue(QOLT_DATA& data, CString name, double& value);
// Text store: 1 when the name is a string variable.
int SvrSetParaValue(QOLT_DATA& data, CString name, CString& value);
}  // namespace CDevServer

// Number read made an integer; 1 on success, 0 (out unchanged) otherwise.
int to_T(QOLT_DATA& data, CString& name, int& out);

namespace comm {
// Store a number or text and ignore whether the variable took it: most
// commands write their status and result this way.
inline void storeNumber(QOLT_DATA& data, const CString& name, double value) {
    CDevServer::SvrSetParaValue(data, name, value);
}
// A text the caller holds is passed on as it is; a temporary is kept here.
inline void storeText(QOLT_DATA& data, const CString& name, CString& value) {
    CDevServer::SvrSetParaValue(data, name, value);
}
inline void storeText(QOLT_DATA& data, const CString& name, CString&& value) {
    CDevServer::SvrSetParaValue(data, name, value);
}
}  // namespace comm
