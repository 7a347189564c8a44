// The one number reader and the one number printer of every build. They
// behave as the GNU C library's strtod, strtoull, "%lf" and "%d" do in the C
// locale, whatever the platform's C library and the host's locale: a script
// reads and writes the same numbers on the panel and on the desktop.
#pragma once

#include "compat/CString.h"

namespace compat {

// strtod: leading blanks (space, \t, \n, \v, \f, \r), one sign, then a
// decimal number with an optional exponent ("1.5e3"), a hexadecimal one
// with an optional binary exponent ("0x1.8p1"), "inf", "infinity" or "nan"
// with an optional "(chars)" in any case. Correctly rounded; beyond the
// largest double +-inf, below the smallest +-0. When end is given it gets
// the first character not read, or text itself when nothing was a number
// (the result is then 0).
double readDouble(const char* text, const char** end = nullptr) noexcept;

// strtoull in base 8, 10 or 16 (0 picks the base from a "0x" or "0"
// prefix): leading blanks, one sign (a minus negates modulo 2^64), an
// optional "0x" in base 16, then digits up to the first non-digit. Too
// large a value gives the largest one. end as for readDouble.
unsigned long long readUnsigned(const char* text, int base, const char** end = nullptr) noexcept;

// Appends "%lf": six decimals, correctly rounded, "inf", "-inf", "nan" or
// "-nan" for the values that are no numbers.
void appendFixed(CString& out, double value);

// Appends "%d".
void appendDecimal(CString& out, long long value);

}  // namespace compat
