/*
 * Generates repeatable bytes and their hex text, so a reply and the text expected from it can be
 * built apart and still match.
 */
#include "support/HexData.h"

#include <cstdint>

namespace bench_support {

std::string sampleBytes(size_t count) {
    std::string bytes(count, '\0');
    // Restarting here on each call makes a shorter sample a prefix of a longer one.
    uint32_t state = 0x12345678u;
    for (char& b : bytes) {
        state = state * 1664525u + 1013904223u;  // a linear congruential step; the high byte varies best
        b = static_cast<char>(state >> 24);
    }
    return bytes;
}

std::string toHex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (char c : bytes) {
        // Keeps 0x80 and above from indexing negatively.
        const auto u = static_cast<unsigned char>(c);
        hex.push_back(digits[u >> 4]);
        hex.push_back(digits[u & 0x0F]);
    }
    return hex;
}

std::string sampleHex(size_t count) { return toHex(sampleBytes(count)); }

}  // namespace bench_support
