// The loop under both of the tool's escapers, the text line's and the JSON
// line's: a reply of a megabyte is mostly bytes that go over as they are,
// and those are found sixteen or eight at a time and written straight into
// the line's own storage, without a capacity check or a call per piece. A
// byte that is not plain is handed to the escaper's own step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace comm_host {
namespace escape_runs {

// Plain bytes: printable ASCII but `"` and `\`, and DEL when `DelIsPlain`
// (a JSON string carries it as it is, the text line shows it escaped).
template <bool DelIsPlain>
bool isPlain(unsigned char c) {
    return c >= 0x20 && c < (DelIsPlain ? 0x80 : 0x7F) && c != '"' && c != '\\';
}

constexpr std::uint64_t ONES = 0x0101010101010101u;
constexpr std::uint64_t HIGH = 0x8080808080808080u;

// The high bit of every byte of the eight in `x` (in memory order, read as
// they lie) that is not plain, and possibly of bytes above the first such
// one (a borrow or carry goes on into the next byte), never of a byte below
// it. So whether one is marked is exact, and so is the first one marked:
// all that the loop below asks.
template <bool DelIsPlain>
std::uint64_t stops8(std::uint64_t x) {
    const auto zeroBytes = [](std::uint64_t y) { return (y - ONES) & ~y; };
    std::uint64_t marked = (x - ONES * 0x20) | x;  // below 0x20, or from 0x80 on
    if (!DelIsPlain) marked |= x + ONES;           // 0x7F
    marked |= zeroBytes(x ^ (ONES * '"')) | zeroBytes(x ^ (ONES * '\\'));
    return marked & HIGH;
}

// How many of the eight bytes at `eight` come before the first one that is
// not plain, `stops` being their stops8 (not 0).
template <bool DelIsPlain>
size_t plainBefore8(std::uint64_t stops, const unsigned char* eight) {
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    static_cast<void>(eight);
    return static_cast<size_t>(__builtin_ctzll(stops)) / 8;
#else
    static_cast<void>(stops);
    size_t n = 0;
    while (isPlain<DelIsPlain>(eight[n])) ++n;
    return n;
#endif
}

#if defined(__SSE2__)
// One bit a byte of the sixteen at `v`, set for those that are not plain:
// below 0x20 and from 0x80 on are the bytes below 0x20 read as signed.
template <bool DelIsPlain>
unsigned stops16(__m128i v) {
    __m128i marked = _mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)),
                                  _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')),
                                               _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))));
    if (!DelIsPlain) marked = _mm_or_si128(marked, _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)));
    return static_cast<unsigned>(_mm_movemask_epi8(marked));
}
#endif

// The most characters one step of an escaper writes.
constexpr size_t MOST_A_STEP = 8;

// Appends `size` bytes at `bytes` to `out`: plain bytes as they are, and
// for the others `step(at, to, wrote)`, which takes the bytes from index
// `at` (the first not plain), writes at most MOST_A_STEP characters at
// `to`, sets `wrote` to how many, and returns how many bytes it took (at
// least one).
template <bool DelIsPlain, class Step>
void appendEscapedRuns(std::string& out, const char* bytes, size_t size, Step&& step) {
    const size_t start = out.size();
    // Room for the plain case and a few escapes; grown when escapes need
    // more, so that one more step always fits with the rest written plain
    // (and so that a block of plain bytes can be stored whole).
    out.resize(start + size + size / 16 + 4 * MOST_A_STEP);
    char* to = &out[start];
    char* end = &out[0] + out.size();
    const auto* const in = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < size) {
        bool stopped = false;
#if defined(__SSE2__)
        while (!stopped && i + 16 <= size) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);  // the plain ones among them are kept
            const unsigned stops = stops16<DelIsPlain>(v);
            const size_t n = stops == 0 ? 16 : static_cast<size_t>(__builtin_ctz(stops));
            i += n;
            to += n;
            stopped = stops != 0;
        }
#endif
        while (!stopped && i + 8 <= size) {
            std::uint64_t x;
            std::memcpy(&x, in + i, sizeof x);
            std::memcpy(to, &x, sizeof x);  // the plain ones among them are kept
            const std::uint64_t stops = stops8<DelIsPlain>(x);
            const size_t n = stops == 0 ? 8 : plainBefore8<DelIsPlain>(stops, in + i);
            i += n;
            to += n;
            stopped = stops != 0;
        }
        // Fewer than eight left: byte by byte.
        if (!stopped)
            while (i < size && isPlain<DelIsPlain>(in[i])) *to++ = static_cast<char>(in[i++]);
        // The bytes that are not plain, as many as follow each other (a line
        // end is two), before the next block is looked at.
        while (i < size && !isPlain<DelIsPlain>(in[i])) {
            if (static_cast<size_t>(end - to) < size - i + 4 * MOST_A_STEP) {
                const size_t written = static_cast<size_t>(to - out.data());
                out.resize(written + (size - i) + (size - i) / 8 + 8 * MOST_A_STEP);
                to = &out[0] + written;
                end = &out[0] + out.size();
            }
            size_t wrote = 0;
            i += step(i, to, wrote);
            to += wrote;
        }
    }
    out.resize(static_cast<size_t>(to - out.data()));
}

}  // namespace escape_runs
}  // namespace comm_host
