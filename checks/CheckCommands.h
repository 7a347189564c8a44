// One-byte check codes over hexadecimal data: "CheckSum" and "CheckXor".
#pragma once

#include <string_view>

#include "QoltData.h"
#include "compat/CByteArray.h"
#include "compat/CString.h"

namespace CDevBas {
// "CheckSum(data, code, status)": the byte that makes data + code sum to a
// multiple of 256, as two digits. 0, -1 (argument count), -2 (bad hex).
int mf_CheckSum(QOLT_DATA& data, CString& args);
// "CheckXor(data, code, status)": the XOR of all bytes, as two digits.
int mf_CheckXor(QOLT_DATA& data, CString& args);
// out = the XOR of all bytes as two upper-case digits; no bytes give "00".
void mfBaseXorCheck(CByteArray& bytes, CString& out);
}  // namespace CDevBas

namespace comm {
// The same commands over a view of the argument text.
int checkSum(QOLT_DATA& data, std::string_view args);
int checkXor(QOLT_DATA& data, std::string_view args);
}  // namespace comm
