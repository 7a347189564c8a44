// UTF-8 as glibc reads and writes it: invalid bytes are skipped together
// with the continuation bytes that follow them, overlong forms and surrogates
// are invalid, and the old five- and six-byte forms still carry values up to
// 0x7FFFFFFF, which only UTF-8 itself can then write.
#include "checks/charset_own/Encodings.h"

namespace charset::own {
namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

Decoded decodeUtf8(const unsigned char* in, const unsigned char* end) {
    const unsigned lead = in[0];
    if (lead < 0x80) return {Decoded::Character, 1, lead};
    std::size_t count = 0;
    char32_t value = 0;
    if (lead >= 0xC2 && lead < 0xE0) {
        count = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 4;
        value = lead & 0x07;
    } else if ((lead & 0xFC) == 0xF8) {
        count = 5;
        value = lead & 0x03;
    } else if ((lead & 0xFE) == 0xFC) {
        count = 6;
        value = lead & 0x01;
    } else {
        std::size_t skip = 1;
        while (in + skip < end && isContinuation(in[skip]) && skip < 5) ++skip;
        return {Decoded::Invalid, skip, 0};
    }

    if (static_cast<std::size_t>(end - in) < count) {
        std::size_t seen = 1;
        while (in + seen < end && isContinuation(in[seen])) ++seen;
        if (in + seen == end) return {Decoded::Truncated, 0, 0};
        return {Decoded::Invalid, seen, 0};
    }

    std::size_t i = 1;
    for (; i < count && isContinuation(in[i]); ++i) value = (value << 6) | (in[i] & 0x3F);
    const bool overlong = count > 2 && (value >> (5 * count - 4)) == 0;
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (i < count || overlong || surrogate) return {Decoded::Invalid, i, 0};
    return {Decoded::Character, count, value};
}

std::size_t encodeUtf8(char32_t c, unsigned char* bytes) {
    if (c < 0x80) {
        bytes[0] = static_cast<unsigned char>(c);
        return 1;
    }
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x7FFFFFFF) return 0;
    std::size_t length = 2;
    while (length < 6 && (c >> (5 * length + 1)) != 0) ++length;
    static constexpr unsigned char leadMarks[7] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    for (std::size_t i = length - 1; i > 0; --i) {
        bytes[i] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        c >>= 6;
    }
    bytes[0] = static_cast<unsigned char>(leadMarks[length] | c);
    return length;
}

}  // namespace

const Encoding utf8 = {decodeUtf8, 1, encodeUtf8, 1};

}  // namespace charset::own
