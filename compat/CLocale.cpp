#include "compat/CLocale.h"

#include <cstdio>

#if defined(_WIN32)
#include <locale.h>

#include <cstring>
#include <vector>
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

// MSVCRT's _vsnprintf_l answers -1, not the length needed, when the text does
// not fit, and leaves it unterminated; callers expect vsnprintf's answer, so
// the text is measured in room that grows until it fits.
int formatC(char* out, unsigned long size, const char* format, va_list args) {
    constexpr size_t largest = size_t{1} << 30;
    std::vector<char> room(size > 256 ? size : 256);
    for (;;) {
        va_list copy;
        va_copy(copy, args);
        const int length = _vsnprintf_l(room.data(), room.size(), format, cLocale(), copy);
        va_end(copy);
        if (length >= 0 && static_cast<size_t>(length) < room.size()) {
            if (size > 0) {
                const size_t kept = static_cast<size_t>(length) < size ? static_cast<size_t>(length) : size - 1;
                std::memcpy(out, room.data(), kept);
                out[kept] = '\0';
            }
            return length;
        }
        if (room.size() >= largest) return -1;  // an encoding error, not a lack of room
        room.resize(room.size() * 2);
    }
}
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
#endif

}  // namespace compat
