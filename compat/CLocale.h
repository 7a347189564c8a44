// printf-style formatting in the C locale, whatever locale the host process
// has set. The driver's numbers are read and printed by compat/Numbers.h,
// the same on every build; this serves CString::Format, which the driver
// gives only integer and text conversions, printed alike by every C library.
#pragma once

#include <cstdarg>

namespace compat {

// vsnprintf in the C locale.
int formatC(char* out, unsigned long size, const char* format, va_list args)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 0)))
#endif
    ;

}  // namespace compat
