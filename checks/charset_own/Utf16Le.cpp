// UTF-16 little-endian as glibc reads and writes it: no byte order mark, a
// lone surrogate unit is skipped as two invalid bytes, and a high surrogate
// at the very end waits for its partner.
#include "checks/charset_own/Encodings.h"

namespace charset::own {
namespace {

char32_t unitAt(const unsigned char* in) { return static_cast<char32_t>(in[0] | (in[1] << 8)); }

Decoded decodeUtf16le(const unsigned char* in, const unsigned char* end) {
    const char32_t first = unitAt(in);
    if (first < 0xD800 || first > 0xDFFF) return {Decoded::Character, 2, first};
    if (first >= 0xDC00) return {Decoded::Invalid, 2, 0};
    if (end - in < 4) return {Decoded::Truncated, 0, 0};
    const char32_t second = unitAt(in + 2);
    if (second < 0xDC00 || second > 0xDFFF) return {Decoded::Invalid, 2, 0};
    return {Decoded::Character, 4, ((first - 0xD7C0) << 10) + (second - 0xDC00)};
}

void putUnit(char32_t unit, unsigned char* bytes) {
    bytes[0] = static_cast<unsigned char>(unit & 0xFF);
    bytes[1] = static_cast<unsigned char>(unit >> 8);
}

std::size_t encodeUtf16le(char32_t c, unsigned char* bytes) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c >= 0x110000) return 0;
    if (c < 0x10000) {
        putUnit(c, bytes);
        return 2;
    }
    putUnit(0xD7C0 + (c >> 10), bytes);
    putUnit(0xDC00 + (c & 0x3FF), bytes + 2);
    return 4;
}

}  // namespace

const Encoding utf16le = {decodeUtf16le, 2, encodeUtf16le, 2};

}  // namespace charset::own
