// The data commands: they move values between variables, port and settings.
#pragma once

#include <string_view>

#include "QoltData.h"
#include "compat/CString.h"

namespace CDevBas {
int mf_QoltWrite(QOLT_DATA& data, CString& args);       // "QOLT_WRITE": channel=value
int mf_Read(QOLT_DATA& data, CString& args);            // "READ"
int mfDevIOWriteOrder(QOLT_DATA& data, CString& args);  // "WRITE"
int mf_SendAndRecv(QOLT_DATA& data, CString& args);     // "SENDANDRECV"
int mf_Hstr2Float(QOLT_DATA& data, CString& args);      // "HSTR2FLOAT"
int mf_SetParam(QOLT_DATA& data, CString& args);        // "SETPARAM"
}  // namespace CDevBas

namespace comm {
// "WRITE", "SENDANDRECV" and "SETPARAM" over a view of the argument text.
int writeOrder(QOLT_DATA& data, std::string_view args);
int sendAndRecv(QOLT_DATA& data, std::string_view args);
int setParam(QOLT_DATA& data, std::string_view args);
}  // namespace comm

namespace CDevServer {
// Only the decimal form is used: kind 100, group size 0, count = length.
double SvrStr2Double(CString text, int kind, int groupSize, int count);
}  // namespace CDevServer
