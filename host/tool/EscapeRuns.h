// The loop under both of the tool's escapers, the text line's and the JSON
// line's: a reply of a megabyte is mostly bytes that go over as they are,
// and those are found thirty-two, sixteen or eight at a time and written
// straight into the line's own storage, without a call per piece. An ASCII
// byte that is not plain is written from the escaper's table, any other
// handed to the escaper's own step.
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

// What an escaper writes for every ASCII byte, a plain one being itself:
// looked up, so that the bytes which end a run (a line end, a quote) cost
// no branch of their own.
struct AsciiEscapes {
    unsigned char length[0x80];
    char text[0x80][MOST_A_STEP];

    constexpr void keep(unsigned char c) {
        text[c][0] = static_cast<char>(c);
        length[c] = 1;
    }
    constexpr void set(unsigned char c, const char* escape) {
        unsigned char n = 0;
        for (; escape[n] != '\0'; ++n) text[c][n] = escape[n];
        length[c] = n;
    }
};

// Stores bytes from `in` at `to` as they are, a block of them (as many as
// `left` allows, nothing when fewer than eight are left), and returns how
// many of them, from the first, are plain: the whole block when all are.
template <bool DelIsPlain>
size_t storePlainBlock(const unsigned char* in, size_t left, char* to) {
#if defined(__SSE2__)
    if (left >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
        return static_cast<size_t>(__builtin_ctz(stops16<DelIsPlain>(v) | 1u << 16));
    }
#endif
    if (left < 8) return 0;
    std::uint64_t x;
    std::memcpy(&x, in, sizeof x);
    std::memcpy(to, &x, sizeof x);
    const std::uint64_t stops = stops8<DelIsPlain>(x);
    return stops == 0 ? 8 : plainBefore8<DelIsPlain>(stops, in);
}

// Appends `size` bytes at `bytes` to `out`: plain bytes as they are, the
// other ASCII bytes as `ascii` says, and for a byte from 0x80 on
// `step(at, to, wrote)`, which takes the bytes from index `at`, writes at
// most MOST_A_STEP characters at `to`, sets `wrote` to how many, and
// returns how many bytes it took (at least one).
template <bool DelIsPlain, class Step>
void appendEscapedRuns(std::string& out, const char* bytes, size_t size, const AsciiEscapes& ascii, Step&& step) {
    const size_t start = out.size();
    // Room for the plain case and a few escapes; grown when escapes need
    // more, so that a block or a byte, its escapes, and the rest written
    // plain always fit.
    constexpr size_t SPARE = 4 * MOST_A_STEP + 16;
    out.resize(start + size + size / 16 + SPARE);
    char* to = &out[start];
    char* end = &out[0] + out.size();
    const auto grow = [&](size_t spare) {
        const size_t written = static_cast<size_t>(to - out.data());
        out.resize(written + spare + spare / 8 + 2 * SPARE);
        to = &out[0] + written;
        end = &out[0] + out.size();
    };
    const auto* const in = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
#if defined(__SSE2__)
    // A long text, 32 bytes a turn: the turn's stops are taken one after
    // the other from its mask, each plain piece before one copied as a
    // whole, so that the next turn's bytes are known before this one's are
    // written, whatever its stops. A piece's copy may read up to 32 bytes
    // past the turn's and write up to 32 past the piece.
    constexpr size_t BLOCK = 32;
    constexpr size_t BLOCK_SPARE = BLOCK * MOST_A_STEP + 2 * BLOCK;
    while (size - i >= 2 * BLOCK) {
        if (static_cast<size_t>(end - to) < size - i + BLOCK_SPARE) grow(size - i + BLOCK_SPARE);
        const unsigned char* const block = in + i;
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16));
        std::uint64_t stops = stops16<DelIsPlain>(low) | std::uint64_t{stops16<DelIsPlain>(high)} << 16 |
                              std::uint64_t{1} << BLOCK;
        if (stops == std::uint64_t{1} << BLOCK) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), low);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), high);
            to += BLOCK;
            i += BLOCK;
            continue;
        }
        size_t from = 0;  // the first byte of the block not written yet
        for (;;) {
            const size_t at = static_cast<size_t>(__builtin_ctzll(stops));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + from)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + from + 16)));
            to += at - from;
            if (at == BLOCK) {
                i += BLOCK;
                break;
            }
            const unsigned char c = block[at];
            if (c >= 0x80) {
                // The step may take bytes past this one: the next turn
                // starts after what it took.
                size_t wrote = 0;
                i += at + step(i + at, to, wrote);
                to += wrote;
                break;
            }
            std::memcpy(to, ascii.text[c], MOST_A_STEP);
            to += ascii.length[c];
            from = at + 1;
            stops &= stops - 1;
        }
    }
#endif
    // A short text, or the end of a long one: a block and the byte after
    // its plain ones a turn.
    while (i < size) {
        if (static_cast<size_t>(end - to) < size - i + SPARE) grow(size - i + SPARE);
        const size_t plain = storePlainBlock<DelIsPlain>(in + i, size - i, to);
        i += plain;
        to += plain;
        if (i == size) break;
        const unsigned char c = in[i];
        if (c < 0x80) {
            std::memcpy(to, ascii.text[c], MOST_A_STEP);
            to += ascii.length[c];
            ++i;
        } else {
            size_t wrote = 0;
            i += step(i, to, wrote);
            to += wrote;
        }
    }
    out.resize(static_cast<size_t>(to - out.data()));
}

}  // namespace escape_runs
}  // namespace comm_host
