// The three encodings of our own codec, one character at a time, each as the
// C library's iconv treats it: which bytes make a character, which are
// skipped as invalid and how many, and when the input ends too early.
#pragma once

#include <cstddef>
#include <string_view>

namespace charset::own {

struct Decoded {
    enum Kind { Character, Invalid, Truncated } kind;
    std::size_t length;  // bytes that make the character, or that are skipped as invalid
    char32_t codePoint;
};

constexpr std::size_t MAX_BYTES = 6;  // the longest UTF-8 form glibc writes

struct Encoding {
    // Reads the character at in; end - in >= minInput.
    Decoded (*decode)(const unsigned char* in, const unsigned char* end);
    std::size_t minInput;
    // Writes a code point's bytes, at most MAX_BYTES; returns their number,
    // 0 when it has none.
    std::size_t (*encode)(char32_t codePoint, unsigned char* bytes);
    std::size_t minOutput;
};

extern const Encoding utf8;
extern const Encoding utf16le;
extern const Encoding gb18030;

// By iconv name, in any case; nullptr for a name the codec does not know.
const Encoding* findEncoding(std::string_view name);

}  // namespace charset::own
