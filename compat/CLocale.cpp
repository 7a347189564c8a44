#include "compat/CLocale.h"

#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include <locale.h>
#else
#include <clocale>
#include <locale.h>
#endif

namespace compat {

#if defined(_WIN32)
namespace {
_locale_t cLocale() {
    static _locale_t loc = _create_locale(LC_ALL, "C");
    return loc;
}
}  // namespace

int formatC(char* out, unsigned long size, const char* format, va_list args) {
    return _vsnprintf_l(out, size, format, cLocale(), args);
}

double strtodC(const char* text, char** end) { return _strtod_l(text, end, cLocale()); }
#else
namespace {
locale_t cLocale() {
    // Created once and kept for the life of the process; newlocale with "C"
    // cannot fail for lack of locale data.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

class ScopedCLocale {
public:
    ScopedCLocale() : previous_(uselocale(cLocale())) {}
    ~ScopedCLocale() { uselocale(previous_); }
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    locale_t previous_;
};
}  // namespace

int formatC(char* out, unsigned long size, const char* format, va_list args) {
    ScopedCLocale scope;
    return std::vsnprintf(out, size, format, args);
}

double strtodC(const char* text, char** end) {
    ScopedCLocale scope;
    return std::strtod(text, end);
}
#endif

}  // namespace compat
