// Text encoding commands: UTF-8 to and from GB18030 ("ASCII") and UTF-16LE
// ("UNICODE"), text to hexadecimal text and back.
#pragma once

#include "QoltData.h"
#include "compat/CString.h"

// Result codes of the encoding commands (status variables get the same).
constexpr int ENCODING_DONE = 0;
constexpr int ENCODING_ARGUMENT_COUNT = -1;
constexpr int ENCODING_BAD_ARGUMENT = -2;  // failed evaluation or bad hexadecimal source
// The pair of encodings could not be opened (or the text is too long to be
// given room): nothing converted, the result variable keeps its value.
constexpr int ENCODING_CANNOT_CONVERT = -3;

namespace CDevBas {
// (text, result, swap) or (hextext, result, swap, status): UTF-8 to
// hexadecimal GB18030 / UTF-16LE bytes (the latter with the converted
// terminator, two zero bytes).
int mf_Utf8ToAscii(QOLT_DATA& data, CString& args);
int mf_Utf8ToUnicode(QOLT_DATA& data, CString& args);
// (hextext, result, swap [, status]): GB18030 / UTF-16LE bytes to UTF-8,
// stored as text, or with a status as hexadecimal text.
int mf_AsciiToUtf8(QOLT_DATA& data, CString& args);
int mf_UnicodeToUtf8(QOLT_DATA& data, CString& args);
// (text, result) or (text, result, swap, status): the text's bytes as hex.
int mf_FormatUtf8(QOLT_DATA& data, CString& args);
// (hextext, result, swap, status): hexadecimal text to text, up to the first
// zero byte.
int HexstrToStr(QOLT_DATA& data, CString& args);
}  // namespace CDevBas
