// The CRC commands: free-parameter "CRC8"/"CRC16"/"CRC32", the 42 catalogue
// names, and the preset/XOR checks "CHECKCRC" and "CHECKCRC1".
#pragma once

#include <string_view>

#include "QoltData.h"
#include "compat/CString.h"

namespace CDevBas {
// "CRC8|CRC16|CRC32(hexdata, poly, init, xorout, result)"; index 0, 1, 2 of
// IOCTRL_STR_CRCCHECKTYPE picks the width. 0, -1 (count), -2 (index).
int mfCrcCheck(QOLT_DATA& data, CString& args, int index);
// "<catalogue name>(hexdata, result)"; index into IOCTRL_STR_STDCRC.
// 0, -1 (count), -2 (index outside the catalogue).
int mfCrcCheckForStd(QOLT_DATA& data, CString& args, int index);
// "CHECKCRC(text, type, result)": 0, or -5 for a wrong argument count.
int mf_CheckCrc(QOLT_DATA& data, CString& args);
// "CHECKCRC1(data, format, type, result, status)": 1 done, 0 bad arguments
// or data (status -2), -1 wrong argument count.
int mfCheckCRC1(QOLT_DATA& data, CString& args);
}  // namespace CDevBas

namespace comm {
// The same commands over a view of the argument text, which they never copy.
int crcCheck(QOLT_DATA& data, std::string_view args, int index);
int crcCheckForStd(QOLT_DATA& data, std::string_view args, int index);
int checkCrc(QOLT_DATA& data, std::string_view args);
int checkCrc1(QOLT_DATA& data, std::string_view args);
}  // namespace comm
