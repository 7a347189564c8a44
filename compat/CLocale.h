// Number formatting and parsing in the C locale, whatever locale the host
// process has set: scripts and devices always use a decimal point.
#pragma once

#include <cstdarg>

namespace compat {

// vsnprintf in the C locale.
int formatC(char* out, unsigned long size, const char* format, va_list args)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 0)))
#endif
    ;
// strtod in the C locale.
double strtodC(const char* text, char** end);

}  // namespace compat
