// Bytes as the driver writes them into variables: two upper-case hexadecimal
// digits a byte, no separator.
#pragma once

#include <string>

namespace testing_support {

inline std::string hexText(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

}  // namespace testing_support
