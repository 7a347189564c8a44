#include "service/Numeric.h"

#include <cmath>
#include <strings.h>
#include <utility>

#include "compat/Numbers.h"

namespace {
// The C library's unsigned conversion in the row's base, low 32 bits kept.
unsigned int readLow32(const CString& text, int base) {
    return static_cast<unsigned int>(compat::readUnsigned(text.GetString(), base));
}

int storeSignedInt(const CString& text, void* out, bool positive, int base) {
    unsigned int value = readLow32(text, base);
    if (!positive) value = 0u - value;
    *static_cast<int*>(out) = static_cast<int>(value);
    return 0;
}
}  // namespace

int cstringToInt(CString text, void* out, bool positive) { return storeSignedInt(text, out, positive, 10); }
int cstringToUInt(CString text, void* out, bool positive) { return storeSignedInt(text, out, positive, 10); }
int cstringToLong(CString text, void* out, bool positive) { return storeSignedInt(text, out, positive, 10); }

int cstringToHex(CString text, void* out, bool /*positive: the minus is ignored*/) {
    *static_cast<int*>(out) = static_cast<int>(readLow32(text, 16));
    return 0;
}

int cstringToOct(CString text, void* out, bool /*positive: the minus is ignored*/) {
    *static_cast<int*>(out) = static_cast<int>(readLow32(text, 8));
    return 0;
}

int cstringToFloat(CString text, void* out, bool positive) {
    const auto value = static_cast<float>(compat::readDouble(text.GetString()));
    *static_cast<float*>(out) = positive ? value : -value;
    return 0;
}

int cstringToDouble(CString text, void* out, bool positive) {
    const double value = compat::readDouble(text.GetString());
    *static_cast<double*>(out) = positive ? value : -value;
    return 0;
}

const CONVERT_ROW convert_table[CONVERT_TABLE_ROWS] = {
    {"%d", cstringToInt, "c string to int number"},
    {"%u", cstringToUInt, "c string to unsigned int number"},
    {"%ld", cstringToLong, "c string to long number"},
    {"%x", cstringToHex, "c string to hex number"},
    {"%o", cstringToOct, "c string to oct number"},
    {"%f", cstringToFloat, "c string to float number"},
    {"%lf", cstringToDouble, "c string to float number"},
};

int cstringToNumeric(CString text, CString format, void* out) {
    bool positive = true;
    if (!text.IsEmpty() && text[0] == '-') {
        text = text.Mid(1);
        positive = false;
    }
    for (const CONVERT_ROW& row : convert_table) {
        // Equal C strings need the terminator at the row's length: that one
        // look settles most rows before the case-insensitive comparison.
        const int length = row.format.GetLength();
        if (format.GetLength() < length || format.GetString()[length] != '\0') continue;
        if (strcasecmp(row.format.GetString(), format.GetString()) == 0) {
            return row.convert(std::move(text), out, positive);  // the last use of this copy
        }
    }
    return 1;
}

namespace CDevServer {
int Double2Int(double& value) noexcept {
    // Within the unsigned 32-bit range the documented rule holds bit for bit
    // (3e9 gives -1294967296); beyond it the result saturates and NaN gives
    // 0, so no input is undefined behaviour.
    if (std::isnan(value)) return 0;
    if (value > 1e-15) {
        const double rounded = value + 0.5;
        if (rounded >= 4294967296.0) return -1;  // saturated at the unsigned maximum
        return static_cast<int>(static_cast<unsigned int>(rounded));
    }
    const double rounded = value - 0.5;
    if (rounded <= -2147483649.0) return -2147483647 - 1;
    return static_cast<int>(rounded);
}
}  // namespace CDevServer
