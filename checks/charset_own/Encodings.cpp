/*
 * Resolves an encoding name to one of the shared codec descriptors by a linear, case-insensitive
 * search of a small alias table. The whole name must match, so openOwn strips //IGNORE from the
 * target first.
 */
#include <cctype>

#include "checks/charset_own/Encodings.h"

namespace charset::own {
namespace {

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // toupper is undefined for negative values, which a plain char may hold.
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

const Encoding* findEncoding(std::string_view name) {
    struct Named {
        const char* name;
        const Encoding* encoding;
    };
    static const Named known[] = {
        {"UTF-8", &utf8}, {"UTF8", &utf8}, {"UTF-16LE", &utf16le}, {"UTF16LE", &utf16le}, {"GB18030", &gb18030},
    };
    for (const Named& n : known) {
        if (sameName(name, n.name)) return n.encoding;
    }
    return nullptr;
}

}  // namespace charset::own
