#include "tool/JsonText.h"

#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "tool/EscapeRuns.h"

namespace comm_host {
namespace {

// How many bytes from `at` start a well-formed sequence: all of it when it
// is complete (the whole sequence, `complete` set), else the longest start
// that can still be one, at least the first byte (`complete` cleared). The
// ranges of the second byte are what rule out overlong forms, surrogates
// and code points above U+10FFFF.
size_t utf8Piece(const unsigned char* in, size_t at, size_t size, bool& complete) {
    const unsigned char lead = in[at];
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        complete = false;
        return 1;
    }
    size_t n = 1;
    for (; n < length && at + n < size; ++n) {
        const unsigned char c = in[at + n];
        if (c < low || c > high) break;
        low = 0x80;
        high = 0xBF;
    }
    complete = n == length;
    return n;
}

// How a JSON string carries each ASCII byte: the quote and the backslash
// escaped, the control bytes as \b \t \n \f \r or \u00xx, DEL as it is.
constexpr escape_runs::AsciiEscapes jsonEscapes() {
    escape_runs::AsciiEscapes e{};
    constexpr char DIGITS[] = "0123456789abcdef";
    for (int c = 0; c < 0x80; ++c) {
        const auto byte = static_cast<unsigned char>(c);
        if (c >= 0x20) {
            e.keep(byte);
        } else {
            const char unicode[] = {'\\', 'u', '0', '0', DIGITS[c >> 4], DIGITS[c & 0x0F], '\0'};
            e.set(byte, unicode);
        }
    }
    e.set('"', "\\\"");
    e.set('\\', "\\\\");
    e.set('\b', "\\b");
    e.set('\t', "\\t");
    e.set('\n', "\\n");
    e.set('\f', "\\f");
    e.set('\r', "\\r");
    return e;
}
constexpr escape_runs::AsciiEscapes JSON_ESCAPES = jsonEscapes();

}  // namespace

bool appendJsonString(std::string& out, const char* text, size_t size) {
    const auto* const in = reinterpret_cast<const unsigned char*>(text);
    bool wellFormed = true;
    out += '"';
    escape_runs::appendEscapedRuns<true>(out, text, size, JSON_ESCAPES,
                                         [&](size_t at, char* to, size_t& wrote) -> size_t {
                                             // From 0x80 on: a well-formed sequence as it is, any
                                             // other piece as one U+FFFD.
                                             bool complete = false;
                                             const size_t taken = utf8Piece(in, at, size, complete);
                                             if (complete) {
                                                 std::memcpy(to, text + at, taken);
                                                 wrote = taken;
                                             } else {
                                                 std::memcpy(to, "\xEF\xBF\xBD", 3);
                                                 wrote = 3;
                                                 wellFormed = false;
                                             }
                                             return taken;
                                         });
    out += '"';
    return wellFormed;
}

char* writeJsonNumber(char* to, double value) {
    if (!std::isfinite(value)) {
        std::memcpy(to, "null", 4);  // what the library's dump writes for them
        return to + 4;
    }
    // The conversion the library's dump calls for a double (the room it
    // asks for is 24 characters and a sign); its output is the library's by
    // construction, and tests/host_tool/JsonTextTest.cpp holds it beside
    // the dump.
    return nlohmann::detail::to_chars(to, to + JSON_NUMBER_ROOM, value);
}

}  // namespace comm_host
