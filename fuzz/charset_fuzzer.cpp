// Our own codec (the conversion of the builds without a GB18030 iconv) must
// convert any bytes exactly as the C library's iconv does: the same output,
// the same input and room left, the same outcome. The first byte of an input
// picks the encodings and the room; the rest is the text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "checks/Charset.h"
#include "checks/charset_own/OwnCodec.h"
#include "tests/support/ConversionRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const encodings[] = {"UTF-8", "GB18030", "UTF-16LE"};
    const unsigned selector = data[0];
    const char* from = encodings[selector % 3];
    const std::string to = std::string(encodings[(selector / 3) % 3]) + ((selector & 0x10) != 0 ? "" : "//IGNORE");
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    // Room for every conversion (4 bytes per input byte), or a short room
    // that makes the output run full.
    const size_t room = (selector & 0x20) != 0 ? text.size() / 2 + (selector >> 6) : 4 * text.size() + 4;

    using testing_support::convertWith;
    const testing_support::ConversionRun iconv = convertWith(&charset::open, from, to.c_str(), text, room);
    const testing_support::ConversionRun own = convertWith(&charset::openOwn, from, to.c_str(), text, room);
    if (!(iconv == own)) {
        std::fprintf(
            stderr,
            "%s -> %s, room %zu: iconv %zu bytes, in left %zu, outcome %d; own %zu bytes, in left %zu, outcome %d\n",
            from, to.c_str(), room, iconv.out.size(), iconv.inLeft, static_cast<int>(iconv.outcome), own.out.size(),
            own.inLeft, static_cast<int>(own.outcome));
        std::abort();
    }
    return 0;
}
