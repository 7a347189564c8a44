// GB18030 as glibc reads it: one, two or four bytes per character, and the
// number of bytes skipped for an invalid sequence depends on where it goes
// wrong (a second byte below 30 takes the lead byte with it).
#include "checks/charset_own/Encodings.h"
#include "checks/charset_own/Gb18030.h"

namespace charset::own {
namespace {

bool isDigit(unsigned char byte) { return byte >= 0x30 && byte <= 0x39; }

Decoded decodeGb18030(const unsigned char* in, const unsigned char* end) {
    const unsigned char lead = in[0];
    if (lead < 0x80) return {Decoded::Character, 1, lead};
    if (lead == 0x80 || lead == 0xFF) return {Decoded::Invalid, 1, 0};
    if (end - in < 2) return {Decoded::Truncated, 0, 0};
    const unsigned char second = in[1];
    if (second < 0x30) return {Decoded::Invalid, 2, 0};
    if (isDigit(second)) {
        if (end - in < 4) return {Decoded::Truncated, 0, 0};
        if (in[2] < 0x81 || in[2] > 0xFE) return {Decoded::Invalid, 3, 0};
        if (!isDigit(in[3])) return {Decoded::Invalid, 4, 0};
        const unsigned long index = (((lead - 0x81ul) * 10 + (second - 0x30ul)) * 126 + (in[2] - 0x81ul)) * 10 +
                                    (in[3] - 0x30ul);
        const char32_t c = gb18030::decodeFourByte(index);
        if (c == 0) return {Decoded::Invalid, 4, 0};
        return {Decoded::Character, 4, c};
    }
    const char32_t c = gb18030::decodeTwoByte(lead, second);
    if (c == 0) return {Decoded::Invalid, 2, 0};
    return {Decoded::Character, 2, c};
}

}  // namespace

const Encoding gb18030 = {decodeGb18030, 1, gb18030::encode, 1};

}  // namespace charset::own
