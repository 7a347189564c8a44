// Sending data and discarding pending input.
#pragma once

#include "QoltData.h"
#include "compat/CString.h"

namespace CDevBas {
// "SendData(format, data, status)": format 0 sends hexadecimal text (spaces
// removed, every character a hex digit), any other format the text as it
// stands. Pending input is discarded first. 0 sent, -1 argument count, -2
// hexadecimal text rejected, -3 nothing written.
int mf_SendData(QOLT_DATA& data, CString& args);
// "ClearRecvBuff(...)": discards pending input; the arguments are ignored.
// Always 0.
int mf_ClearRecvBuff(QOLT_DATA& data, CString& args);
}  // namespace CDevBas
