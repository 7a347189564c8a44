// Text-to-number conversions used to read literal arguments, and the
// rounding rule that turns numbers into integers.
#pragma once

#include "compat/CString.h"

using CONVERTER = int (*)(CString text, void* out, bool positive);

struct CONVERT_ROW {
    CString format;
    CONVERTER convert;
    CString description;
};

constexpr int CONVERT_TABLE_ROWS = 7;
// "%d", "%u", "%ld", "%x", "%o", "%f", "%lf", built when the library loads.
extern const CONVERT_ROW convert_table[CONVERT_TABLE_ROWS];

int cstringToInt(CString text, void* out, bool positive);
int cstringToUInt(CString text, void* out, bool positive);
int cstringToLong(CString text, void* out, bool positive);
int cstringToHex(CString text, void* out, bool positive);
int cstringToOct(CString text, void* out, bool positive);
int cstringToFloat(CString text, void* out, bool positive);
int cstringToDouble(CString text, void* out, bool positive);

// 1 when the format is in no row of convert_table (out untouched), else the
// converter's result (0). One leading "-" is taken off as the sign.
int cstringToNumeric(CString text, CString format, void* out);

namespace CDevServer {
// Positive values: add 0.5, truncate. Zero and below: subtract 0.5, truncate.
int Double2Int(double& value) noexcept;
}  // namespace CDevServer
