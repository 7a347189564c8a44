// The six receive commands: an end condition given in the command itself,
// the reply stored as text and the outcome as a status number. The first
// argument is the data format: 0 hexadecimal text, anything else plain text.
#pragma once

#include "QoltData.h"
#include "compat/CString.h"

namespace CDevBas {
// "RecvDataByLength(format, wait, length, text, status)"
int mf_RecvDataByLength(QOLT_DATA& data, CString& args);
// "RecvDataByStopChar(format, wait, stop, text, status)"
int mf_RecvDataByStopChar(QOLT_DATA& data, CString& args);
// "RecvDataByTime(format, wait, text, status)"
int mf_RecvDataByTime(QOLT_DATA& data, CString& args);
// "RecvDataByStopCharOrLength(format, wait, length, stop, text, status)"
int mf_RecvDataByStopCharOrLength(QOLT_DATA& data, CString& args);
// "RecvDataByStartCharAndStopChar(format, wait, start, stop, text, status)"
int mf_RecvDataByStartCharAndStopChar(QOLT_DATA& data, CString& args);
// "RecvDataByStartStrAndStopStr(format, start text, stop text, text, status)",
// with the configured wait: the frame from the first start string through
// the first stop string at or after it.
int mf_RecvDataByStartStrAndStopStr(QOLT_DATA& data, CString& args);
}  // namespace CDevBas
