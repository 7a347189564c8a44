// The loop under both of the tool's escapers, the text line's and the JSON
// line's: a reply of a megabyte is mostly bytes that go over as they are,
// and those are found eight at a time and written straight into the line's
// own storage, without a capacity check or a call per piece. A byte that is
// not plain is handed to the escaper's own step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace comm_host {
namespace escape_runs {

constexpr std::uint64_t ONES = 0x0101010101010101u;
constexpr std::uint64_t HIGH = 0x8080808080808080u;
constexpr std::uint64_t LOW7 = 0x7F7F7F7F7F7F7F7Fu;

// Each of these sets the high bit of exactly the bytes of `x` it names and
// of no other: the low seven bits are added apart from the high bit, so no
// carry reaches the next byte.
inline std::uint64_t bytesEqual(std::uint64_t x, unsigned char c) {
    const std::uint64_t y = x ^ (ONES * c);
    return ~(((y & LOW7) + LOW7) | y) & HIGH;
}
// Bytes below `n`, for 0 < n <= 0x80.
inline std::uint64_t bytesBelow(std::uint64_t x, unsigned char n) {
    return ~(((x & LOW7) + ONES * static_cast<unsigned char>(0x80 - n)) | x) & HIGH;
}
inline std::uint64_t bytesFrom80(std::uint64_t x) { return x & HIGH; }
inline std::uint64_t bytesFrom7F(std::uint64_t x) { return (((x & LOW7) + ONES) | x) & HIGH; }

// How many of the eight bytes at `eight` come before the first one that
// `stops` marked (there is one).
template <class Plain>
size_t plainBefore(std::uint64_t stops, const unsigned char* eight, const Plain& plain) {
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    static_cast<void>(eight);
    static_cast<void>(plain);
    return static_cast<size_t>(__builtin_ctzll(stops)) / 8;
#else
    static_cast<void>(stops);
    size_t n = 0;
    while (plain.isPlain(eight[n])) ++n;
    return n;
#endif
}

// The most characters one step of an escaper writes.
constexpr size_t MOST_A_STEP = 8;

// Appends `size` bytes at `bytes` to `out`. `Plain` tells of eight bytes
// which are not plain (`stops(x)`) and of one byte whether it is
// (`isPlain(c)`); `step(at, to)` takes the bytes from index `at` that are
// not plain, writes at most MOST_A_STEP characters at `to`, and returns how
// many bytes it took (at least one) and sets how many characters it wrote.
template <class Plain, class Step>
void appendEscapedRuns(std::string& out, const char* bytes, size_t size, const Plain& plain, Step&& step) {
    const size_t start = out.size();
    // Room for the plain case and a few escapes; grown when escapes need
    // more, so that one more step always fits with the rest written plain.
    out.resize(start + size + size / 16 + 2 * MOST_A_STEP);
    char* to = &out[start];
    char* end = &out[0] + out.size();
    const auto* const in = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < size) {
        for (; i + 8 <= size; i += 8, to += 8) {
            std::uint64_t x;
            std::memcpy(&x, in + i, sizeof x);
            const std::uint64_t stops = plain.stops(x);
            std::memcpy(to, &x, sizeof x);  // the plain ones among them are kept
            if (stops != 0) {
                const size_t n = plainBefore(stops, in + i, plain);
                i += n;
                to += n;
                break;
            }
        }
        while (i < size && plain.isPlain(in[i])) *to++ = static_cast<char>(in[i++]);
        if (i == size) break;
        if (static_cast<size_t>(end - to) < size - i + 2 * MOST_A_STEP) {
            const size_t written = static_cast<size_t>(to - out.data());
            out.resize(written + (size - i) + (size - i) / 8 + 4 * MOST_A_STEP);
            to = &out[0] + written;
            end = &out[0] + out.size();
        }
        size_t wrote = 0;
        i += step(i, to, wrote);
        to += wrote;
    }
    out.resize(static_cast<size_t>(to - out.data()));
}

}  // namespace escape_runs
}  // namespace comm_host
