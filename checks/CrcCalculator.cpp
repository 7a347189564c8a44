#include "checks/CrcCalculator.h"

#include <cstring>
#include <new>
#include <utility>

namespace {
// All 64 bits in reverse order.
uint64_t reverseBits(uint64_t v) noexcept {
    v = ((v >> 1) & 0x5555555555555555u) | ((v & 0x5555555555555555u) << 1);
    v = ((v >> 2) & 0x3333333333333333u) | ((v & 0x3333333333333333u) << 2);
    v = ((v >> 4) & 0x0F0F0F0F0F0F0F0Fu) | ((v & 0x0F0F0F0F0F0F0F0Fu) << 4);
    v = ((v >> 8) & 0x00FF00FF00FF00FFu) | ((v & 0x00FF00FF00FF00FFu) << 8);
    v = ((v >> 16) & 0x0000FFFF0000FFFFu) | ((v & 0x0000FFFF0000FFFFu) << 16);
    return (v >> 32) | (v << 32);
}

// Bit k of v moves to bit width - 1 - k; bits at width and above are dropped.
uint64_t reflect(uint64_t v, unsigned width) noexcept {
    if (width == 0) return 0;
    if (width <= 64) return reverseBits(v) >> (64 - width);
    // Widths nobody asks for: bit by bit, keeping what lands below bit 64.
    uint64_t r = 0;
    for (unsigned k = 0; k < 64; ++k) {
        const unsigned to = width - 1 - k;
        if (((v >> k) & 1u) != 0 && to < 64) r |= uint64_t{1} << to;
    }
    return r;
}

// Shifts by any count, negative meaning the other way; counts of 64 or more
// lose every bit. Widths nobody asks for (below 8, above 64) thus compute
// something harmless instead of shifting out of range.
uint64_t shiftLeft(uint64_t v, int n) noexcept {
    if (n < 0) return n <= -64 ? 0 : v >> -n;
    return n >= 64 ? 0 : v << n;
}
uint64_t shiftRight(uint64_t v, int n) noexcept { return shiftLeft(v, -n); }

bool bitSet(uint64_t v, int bit) noexcept { return bit >= 0 && bit < 64 && ((v >> bit) & 1u) != 0; }

uint32_t loadLittle(const unsigned char* p) noexcept {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint32_t loadBig(const unsigned char* p) noexcept {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// A table that is linear in its index (entry i ^ j = entry i ^ entry j) from
// its entries 0 (zero) and 1, 2, 4 ... 128: the entries below 2^j, each with
// bit j added, give those from 2^j to 2^(j+1) - 1. The first sixteen are
// made one by one; from 16 on, the runs go in whole blocks of 16 entries
// read into a local block first, so that the compiler makes each block a few
// vector XORs with no remainder and no check of overlap: an engine built per
// command pays for this fill.
template <class Entry>
void fillFromSingleBits(Entry (&t)[256]) noexcept {
    const Entry e1 = t[1], e2 = t[2], e4 = t[4], e8 = t[8];
    const Entry e3 = static_cast<Entry>(e1 ^ e2);
    t[3] = e3;
    t[5] = static_cast<Entry>(e4 ^ e1);
    t[6] = static_cast<Entry>(e4 ^ e2);
    t[7] = static_cast<Entry>(e4 ^ e3);
    for (unsigned m = 1; m < 8; ++m) t[8 + m] = static_cast<Entry>(e8 ^ t[m]);
    constexpr unsigned BLOCK = 16;
    for (unsigned top = 16; top < 256; top <<= 1) {
        const Entry high = t[top];
        for (unsigned m = 0; m < top; m += BLOCK) {
            Entry block[BLOCK];
            for (unsigned j = 0; j < BLOCK; ++j) block[j] = t[m + j];
            for (unsigned j = 0; j < BLOCK; ++j) t[top + m + j] = static_cast<Entry>(high ^ block[j]);
        }
    }
}

// fillFromSingleBits for a table built per command: written with explicit
// 16-byte vectors, so that each vector of entries costs one XOR and one
// store (16, 8 or 4 entries), with the single bit's entry broadcast once.
// The vectors are moved in and out by memcpy, which asks for no alignment:
// a heap block aligned to 16 bytes would take the library's aligned
// operator new, which a panel's runtime need not have. Only where the
// target has a vector unit: the panel's processor has none, and the compiler
// made calls to memcpy of the vectors there (four to twenty times the time
// of fillFromSingleBits), so it keeps that.
#if defined(__GNUC__) && (defined(__SSE2__) || defined(__ARM_NEON) || defined(__aarch64__))
template <class Entry>
struct VectorOf;
template <>
struct VectorOf<uint8_t> {
    typedef uint8_t type __attribute__((vector_size(16)));
};
template <>
struct VectorOf<uint16_t> {
    typedef uint16_t type __attribute__((vector_size(16)));
};
template <>
struct VectorOf<uint32_t> {
    typedef uint32_t type __attribute__((vector_size(16)));
};

template <class Entry, class Vector = typename VectorOf<Entry>::type>
inline Vector loadVector(const Entry* t, size_t index) noexcept {
    Vector v;
    std::memcpy(&v, t + index * (16 / sizeof(Entry)), 16);
    return v;
}

template <class Entry, class Vector>
inline void storeVector(Entry* t, size_t index, Vector v) noexcept {
    std::memcpy(t + index * (16 / sizeof(Entry)), &v, 16);
}

// Vector i of the table is vector 0 with the entries of i's set bits (as a
// vector index) added to every lane. Taken in the order of a Gray code, each
// vector differs from the one before by one such entry: one XOR into a
// register kept from vector to vector and one store, written out in full
// (a loop costs more than the XOR and store it steps).
constexpr unsigned lowestSetBit(size_t k) noexcept {
    unsigned bit = 0;
    while (((k >> bit) & 1u) == 0) ++bit;
    return bit;
}

template <class Entry, class Vector, size_t... K>
inline void grayRun(Entry* t, Vector v, const Vector* single, std::index_sequence<K...>) noexcept {
    ((v ^= single[lowestSetBit(K + 1)], storeVector(t, (K + 1) ^ ((K + 1) >> 1), v)), ...);
}

// The entries below 8 / sizeof(Entry), packed in a 64-bit word as memory
// holds them: each single bit's entry, multiplied by a word with a one in
// every lane whose index has that bit, lands in those lanes and no other
// (an entry is below its lane's weight).
template <class Entry, unsigned Bit = 1>
inline uint64_t firstWord(const Entry* t) noexcept {
    constexpr unsigned LANES = 8 / sizeof(Entry);
    if constexpr (Bit >= LANES) {
        return 0;
    } else {
        uint64_t lanes = 0;
        for (unsigned i = 0; i < LANES; ++i) {
            if ((i & Bit) != 0) lanes |= uint64_t{1} << (8 * sizeof(Entry) * i);
        }
        return uint64_t{t[Bit]} * lanes ^ firstWord<Entry, 2 * Bit>(t);
    }
}

template <class Entry>
void fillByVectors(Entry* t) noexcept {
    using Vector = typename VectorOf<Entry>::type;
    constexpr unsigned HALF = 8 / sizeof(Entry);
    Vector first;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // The first vector from two words: the second half is the first with
    // the entry of its top bit added to every lane. Made in registers: read
    // back from two stores of half its size, it would wait for both.
    constexpr uint64_t ONES = ~uint64_t{0} / ((uint64_t{1} << (8 * sizeof(Entry))) - 1);
    const uint64_t low = firstWord(t);
    typedef uint64_t Words __attribute__((vector_size(16)));
    const Words words = {low, low ^ static_cast<uint64_t>(t[HALF]) * ONES};
    std::memcpy(&first, &words, 16);
    storeVector(t, 0, first);
#else
    for (unsigned top = 2; top < 2 * HALF; top <<= 1) {
        const Entry high = t[top];
        for (unsigned m = 1; m < top; ++m) t[top + m] = static_cast<Entry>(high ^ t[m]);
    }
    first = loadVector(t, 0);
#endif
    constexpr unsigned VECTORS = 128 / HALF;
    constexpr unsigned BITS = lowestSetBit(VECTORS);
    Vector single[BITS];
    for (unsigned bit = 0; bit < BITS; ++bit) {
        single[bit] = Vector{};
        single[bit] += t[(2 * HALF) << bit];
    }
    grayRun(t, first, single, std::make_index_sequence<VECTORS - 1>{});
}
#else
template <class Entry>
void fillByVectors(Entry* t) noexcept {
    fillFromSingleBits(*reinterpret_cast<Entry(*)[256]>(t));
}
#endif

// Eight bytes a step, reflected update: the register's bytes meet the first
// data bytes, and each byte's share after the rest is read from its table.
uint32_t slicedReflected(const CrcSlices& s, uint32_t c, const unsigned char* p, int blocks) noexcept {
    const auto& t = s.byteThenZeros;
    for (int b = 0; b < blocks; ++b, p += 8) {
        const uint32_t first = loadLittle(p) ^ c;
        const uint32_t second = loadLittle(p + 4);
        c = t[7][first & 0xFF] ^ t[6][(first >> 8) & 0xFF] ^ t[5][(first >> 16) & 0xFF] ^ t[4][first >> 24] ^
            t[3][second & 0xFF] ^ t[2][(second >> 8) & 0xFF] ^ t[1][(second >> 16) & 0xFF] ^ t[0][second >> 24];
    }
    return c;
}

// The same for the normal update, where the register's top byte meets the
// first data byte.
uint32_t slicedNormal(const CrcSlices& s, uint32_t c, unsigned width, const unsigned char* p, int blocks) noexcept {
    const auto& t = s.byteThenZeros;
    for (int b = 0; b < blocks; ++b, p += 8) {
        const uint32_t first = loadBig(p) ^ (c << (32 - width));
        const uint32_t second = loadBig(p + 4);
        c = t[7][first >> 24] ^ t[6][(first >> 16) & 0xFF] ^ t[5][(first >> 8) & 0xFF] ^ t[4][first & 0xFF] ^
            t[3][second >> 24] ^ t[2][(second >> 16) & 0xFF] ^ t[1][(second >> 8) & 0xFF] ^ t[0][second & 0xFF];
    }
    return c;
}
}  // namespace

CrcCalculator::CrcCalculator(const AlgoParams& algo) noexcept
    : params(algo), widthBits(static_cast<uint8_t>(algo.width & 0xFF)), mask(~uint64_t{0}) {
    if (widthBits <= 63) mask = (uint64_t{1} << widthBits) - 1;
    const int width = widthBits;
    // Every step of an entry (reflection, shifts, the conditional XOR of the
    // polynomial, the mask) is linear over the bits of i, so the entry of i
    // is the XOR of the entries of its set bits: eight entries are computed
    // step by step, the other 247 follow with one XOR each.
    table[0] = 0;
    for (unsigned bit = 0; bit < 8; ++bit) {
        const unsigned i = 1u << bit;
        uint64_t r = params.refIn ? reflect(i, widthBits) : (width > 8 ? shiftLeft(i, width - 8) : uint64_t{i});
        for (int step = 0; step < 8; ++step) r = bitSet(r, width - 1) ? (r << 1) ^ params.poly : r << 1;
        if (params.refOut) r = reflect(r, widthBits);
        table[i] = r & mask;
    }
    fillFromSingleBits(table);
}

void CrcCalculator::attachSlices(CrcSlices& s) noexcept {
    if (widthBits < 8 || widthBits > 32 || widthBits % 8 != 0) return;
    auto& t = s.byteThenZeros;
    for (unsigned b = 0; b < 256; ++b) t[0][b] = static_cast<uint32_t>(table[b]);
    // Each further table is one update with a zero byte. That update is
    // linear too, so it is made for the eight single bits only and the rest
    // filled by XOR, as the table itself is: an engine built for one command
    // (free parameters) pays a tenth of what 1,792 updates cost.
    for (int k = 1; k < 8; ++k) {
        t[k][0] = 0;
        for (unsigned bit = 0; bit < 8; ++bit) {
            const uint64_t c = t[k - 1][1u << bit];
            const uint64_t next = params.refOut ? table[c & 0xFF] ^ (c >> 8)
                                                : (table[(c >> (widthBits - 8)) & 0xFF] ^ (c << 8)) & mask;
            t[k][1u << bit] = static_cast<uint32_t>(next);
        }
        fillFromSingleBits(t[k]);
    }
    slices = &s;
}

uint64_t CrcCalculator::Calc(const char* data, int offset, int length) const noexcept {
    return finish(update(start(), reinterpret_cast<const unsigned char*>(data) + offset, length));
}

uint64_t CrcCalculator::start() const noexcept { return startFor(params); }

uint64_t CrcCalculator::startFor(const AlgoParams& algo) const noexcept {
    return algo.refOut ? reflect(algo.init, widthBits) : uint64_t{algo.init};
}

uint64_t CrcCalculator::update(uint64_t c, const unsigned char* bytes, int length) const noexcept {
    const int width = widthBits;
    int k = 0;
    if (slices != nullptr && length >= 8) {
        const int blocks = length / 8;
        c = params.refOut ? slicedReflected(*slices, static_cast<uint32_t>(c), bytes, blocks)
                          : slicedNormal(*slices, static_cast<uint32_t>(c), widthBits, bytes, blocks);
        k = blocks * 8;
    }
    // The update form is settled once, not per byte; the general shift is
    // for widths nobody asks for.
    if (params.refOut) {
        for (; k < length; ++k) c = (table[(c ^ bytes[k]) & 0xFF] ^ (c >> 8)) & mask;
    } else if (width >= 8 && width <= 64) {
        const int down = width - 8;
        for (; k < length; ++k) c = (table[((c >> down) ^ bytes[k]) & 0xFF] ^ (c << 8)) & mask;
    } else {
        for (; k < length; ++k) c = (table[(shiftRight(c, width - 8) ^ bytes[k]) & 0xFF] ^ (c << 8)) & mask;
    }
    return c;
}

namespace {
// The lengths from which two, four and eight bytes a step pay for their
// further tables. One table costs the fewest instructions up to a few
// hundred bytes, but each of its steps waits for the one before: from about
// 80 bytes two or four take less time, eight from a kilobyte (callgrind
// counts and times of the engine alone, widths 8, 16 and 32).
constexpr size_t TWO_TABLES_FROM = 80;
constexpr size_t FOUR_TABLES_FROM = 128;
constexpr size_t EIGHT_TABLES_FROM = 1024;

template <unsigned Width>
constexpr uint32_t WIDTH_MASK = Width >= 32 ? 0xFFFFFFFFu : (uint32_t{1} << Width) - 1;

// One byte against the table of single bytes, the width known to the
// compiler: a register of eight bits is all index, and the shifts and masks
// of the others are constants.
template <unsigned Width, bool Reflected, class Entry>
inline uint32_t byteStep(const Entry* t, uint32_t c, unsigned char b) noexcept {
    if constexpr (Width == 8) {
        return t[(c ^ b) & 0xFF];
    } else if constexpr (Reflected) {
        return t[(c ^ b) & 0xFF] ^ (c >> 8);
    } else {
        // Bits shifted above the width never come back down into an index:
        // they are cut once, after the last byte.
        return t[((c >> (Width - 8)) ^ b) & 0xFF] ^ (c << 8);
    }
}

// Hands `v` on as a value the compiler cannot see through, held in a
// machine register, and costs no instruction. The register of an unrolled
// chain of steps then stays in one machine register (GCC otherwise moves it
// between two from step to step and pays a copy for each, a third of a
// one-table step's instructions), and an address or a byte so held is not
// folded into the look-ups that use it.
template <class Value>
inline void keepInRegister(Value& v) noexcept {
#if defined(__GNUC__)
    __asm__("" : "+r"(v));
#else
    (void)v;
#endif
}

// The register's bytes in reverse order. With one table, the normal form
// keeps its register and the table's entries so: the byte that meets the
// data is then the low one, as in the reflected form, and a step no longer
// shifts it down first (one operation less on the path from byte to byte).
template <unsigned Width>
inline uint32_t swapBytes(uint32_t c) noexcept {
    if constexpr (Width == 16) return (c << 8 & 0xFF00u) | (c >> 8 & 0xFFu);
    const uint32_t all = (c >> 24) | (c >> 8 & 0xFF00u) | (c << 8 & 0xFF0000u) | (c << 24);
    return all >> (32 - Width);
}

// `Bytes` data bytes a step against as many tables of entries after a byte
// and k zero bytes. Normal form: the register's top bytes meet the first
// data bytes; a register wider than the step keeps its low bytes, moved up.
// Reflected form: the same at the bottom of the register.
template <int Bytes, unsigned Width, bool Reflected, class Entry>
uint32_t steps(const Entry (*t)[256], uint32_t c, const unsigned char* p, int blocks) noexcept {
    constexpr unsigned bits = 8 * Bytes;
    constexpr bool wide = Width > bits;
    if constexpr (Bytes == 8) {
        // Two words, as the kept engines' steps take them (slicedReflected,
        // slicedNormal, left as they are): one word of 64 bits cut into
        // bytes ran 5 % slower over a megabyte.
        for (int b = 0; b < blocks; ++b, p += 8) {
            uint32_t first = 0;
            uint32_t second = 0;
            if constexpr (Reflected) {
                first = loadLittle(p) ^ c;
                second = loadLittle(p + 4);
                first = (first >> 24) | (first >> 8 & 0xFF00u) | (first << 8 & 0xFF0000u) | (first << 24);
                second = (second >> 24) | (second >> 8 & 0xFF00u) | (second << 8 & 0xFF0000u) | (second << 24);
            } else {
                first = loadBig(p) ^ (c << (32 - Width));
                second = loadBig(p + 4);
            }
            c = t[7][first >> 24] ^ t[6][(first >> 16) & 0xFF] ^ t[5][(first >> 8) & 0xFF] ^ t[4][first & 0xFF] ^
                t[3][second >> 24] ^ t[2][(second >> 16) & 0xFF] ^ t[1][(second >> 8) & 0xFF] ^ t[0][second & 0xFF];
        }
        return c;
    } else {
        for (int b = 0; b < blocks; ++b, p += Bytes) {
            uint32_t x = 0;
            uint32_t rest = 0;
            if constexpr (Reflected) {
                for (int j = Bytes - 1; j >= 0; --j) x = x << 8 | p[j];
                if constexpr (wide) {
                    x ^= c & ((uint32_t{1} << bits) - 1);
                    rest = c >> bits;
                } else {
                    x ^= c;
                }
                for (int k = 0; k < Bytes; ++k) rest ^= t[Bytes - 1 - k][(x >> (8 * k)) & 0xFF];
            } else {
                for (int j = 0; j < Bytes; ++j) x = x << 8 | p[j];
                if constexpr (wide) {
                    x ^= c >> (Width - bits);
                    rest = (c << bits) & WIDTH_MASK<Width>;
                } else {
                    x ^= c << (bits - Width);
                }
                for (int k = 0; k < Bytes; ++k) rest ^= t[k][(x >> (8 * k)) & 0xFF];
            }
            c = rest;
        }
        return c;
    }
}

// The register after a byte when it held only the bit `0x80 >> j`
// (reflected) or `1 << j` (normal) of that byte's share: the polynomial
// itself for the first, each further one a division step of the one before.
// Normal form: the register is kept at the top of 32 bits, so that its top
// bit is the sign.
template <class Entry, unsigned Width, bool Reflected, bool Swapped>
void singleBitEntries(Entry* t, uint32_t poly) noexcept {
    if constexpr (Reflected) {
        const auto rpoly = static_cast<uint32_t>(reverseBits(poly) >> (64 - Width));
        uint32_t r = rpoly;
        for (unsigned j = 0; j < 8; ++j) {
            t[0x80u >> j] = static_cast<Entry>(r);
            r = (r >> 1) ^ (rpoly & (0u - (r & 1u)));
        }
    } else {
        constexpr unsigned up = 32 - Width;
        const uint32_t top = poly << up;
        uint32_t r = top;
        for (unsigned j = 0; j < 8; ++j) {
            const uint32_t entry = r >> up;
            t[1u << j] = static_cast<Entry>(Swapped ? swapBytes<Width>(entry) : entry);
            r = (r << 1) ^ (top & (0u - (r >> 31)));
        }
    }
}
}  // namespace

bool LengthFittedCrc::fits(const AlgoParams& algo) noexcept {
    const int width = algo.width & 0xFF;
    return algo.refIn == algo.refOut && width >= 8 && width <= 32 && width % 8 == 0;
}

int LengthFittedCrc::tablesFor(size_t length) noexcept {
    if (length == 0) return 0;
    if (length < TWO_TABLES_FROM) return 1;
    if (length < FOUR_TABLES_FROM) return 2;
    return length < EIGHT_TABLES_FROM ? 4 : 8;
}

LengthFittedCrc::LengthFittedCrc(const AlgoParams& algo, size_t length) noexcept
    : width_(static_cast<unsigned>(algo.width & 0xFF)),
      reflected_(algo.refOut),
      mask_(width_ >= 32 ? 0xFFFFFFFFu : (uint32_t{1} << width_) - 1),
      tables_(tablesFor(length)) {
    poly_ = algo.poly & mask_;
    // The register starts as CrcCalculator's does; bits above the width
    // never reach the result there, so they are dropped here at once.
    init_ = static_cast<uint32_t>(reflected_ ? reflect(algo.init, width_) : algo.init & mask_);
    xorOut_ = algo.xorOut;
    if (tables_ == 8) {
        heap_.reset(new (std::nothrow) uint32_t[8][256]);
        if (heap_ == nullptr) tables_ = 4;
    }
    if (tables_ == 0) return;
    if (width_ == 8) {
        reflected_ ? build<8, true>() : build<8, false>();
    } else if (width_ == 16) {
        reflected_ ? build<16, true>() : build<16, false>();
    } else if (width_ == 24) {
        reflected_ ? build<24, true>() : build<24, false>();
    } else {
        reflected_ ? build<32, true>() : build<32, false>();
    }
}

template <class Entry>
Entry (*LengthFittedCrc::tablesOf() const noexcept)[256] {
    auto* self = const_cast<LengthFittedCrc*>(this);
    if constexpr (sizeof(Entry) == 1) {
        return self->room_.narrow;
    } else if constexpr (sizeof(Entry) == 2) {
        return self->room_.half;
    } else {
        return heap_ != nullptr ? heap_.get() : self->room_.wide;
    }
}

// The form is settled here, once: the engine keeps the runner for its
// width, reflection and number of tables, and an update is one call of it.
template <unsigned Width, bool Reflected>
void LengthFittedCrc::build() noexcept {
    using Narrow = EntryOf<Width>;
    switch (tables_) {
        case 1:
            buildIn<Narrow, Width, Reflected>();
            run_ = &LengthFittedCrc::run<Narrow, Width, Reflected, 1>;
            break;
        case 2:
            buildIn<Narrow, Width, Reflected>();
            run_ = &LengthFittedCrc::run<Narrow, Width, Reflected, 2>;
            break;
        case 4:
            buildIn<Narrow, Width, Reflected>();
            run_ = &LengthFittedCrc::run<Narrow, Width, Reflected, 4>;
            break;
        default:
            buildIn<uint32_t, Width, Reflected>();
            run_ = &LengthFittedCrc::run<uint32_t, Width, Reflected, 8>;
            break;
    }
}

template <class Entry, unsigned Width, bool Reflected>
void LengthFittedCrc::buildIn() noexcept {
    Entry(*t)[256] = tablesOf<Entry>();
    // The single bits' entries are computed, the rest follow by linearity,
    // as in CrcCalculator. Each further table is the one before it after a
    // zero byte, which is linear too: eight entries are updated, the rest
    // filled. One table of the normal form holds its entries with their
    // bytes reversed (see run).
    t[0][0] = 0;
    if (!Reflected && Width > 8 && tables_ == 1) {
        singleBitEntries<Entry, Width, Reflected, true>(t[0], poly_);
    } else {
        singleBitEntries<Entry, Width, Reflected, false>(t[0], poly_);
    }
    fillByVectors(t[0]);
    for (int k = 1; k < tables_; ++k) {
        t[k][0] = 0;
        for (unsigned bit = 0; bit < 8; ++bit) {
            const uint32_t next = byteStep<Width, Reflected>(t[0], t[k - 1][1u << bit], 0);
            t[k][1u << bit] = static_cast<Entry>(next & WIDTH_MASK<Width>);
        }
        fillByVectors(t[k]);
    }
}

uint64_t LengthFittedCrc::start() const noexcept { return init_; }

template <class Entry, unsigned Width, bool Reflected, int Tables>
uint32_t LengthFittedCrc::run(const LengthFittedCrc& self, uint32_t c, const unsigned char* bytes,
                              int length) noexcept {
    const Entry(*t)[256] = self.tablesOf<Entry>();
    if constexpr (Tables == 1) {
        // The table's address in a register of its own: folded into every
        // look-up as an offset from the engine, it made each look-up one of
        // three parts, which the processor takes a cycle longer to load,
        // and each step waits for its look-up.
        keepInRegister(t);
        // Eight bytes a turn of the loop, so that its count and jump are paid
        // once for eight steps. The normal form's register and entries have
        // their bytes reversed (built so), which makes its step the
        // reflected one: the byte that meets the data is the low one, and
        // no shift stands between one byte's look-up and the next.
        constexpr bool swapped = !Reflected && Width > 8;
        constexpr bool asReflected = Reflected || swapped;
        if constexpr (swapped) c = swapBytes<Width>(c);
        if constexpr (Width == 8) c &= 0xFF;
        int k = 0;
        for (; k + 8 <= length; k += 8) {
            if constexpr (Width == 8) {
                // The register is all index: a step is a byte's XOR and a
                // look-up. Both are below 256 as they stand (the register is
                // cut to eight bits before the loop, and every entry is a
                // byte), so no step cuts the index first. The data byte is
                // read whole into a register of its own: XORed into the
                // register from memory as a byte, it took a cut of the
                // result on the path from one look-up to the next.
                for (int j = 0; j < 8; ++j) {
                    uint32_t b = bytes[k + j];
                    keepInRegister(b);
                    c = t[0][c ^ b];
                }
            } else {
                // Four data bytes met at once: XORed into the register (bytes
                // beyond the width lie above it), each step then takes the
                // low byte as its index and moves the rest down, so the data
                // is read a word at a time and no step XORs a byte of its own.
                for (int half = 0; half < 2; ++half) {
                    c ^= loadLittle(bytes + k + 4 * half);
                    for (int j = 0; j < 4; ++j) {
                        c = (c >> 8) ^ t[0][c & 0xFF];
                        keepInRegister(c);
                    }
                }
            }
        }
        for (; k < length; ++k) c = byteStep<Width, asReflected>(t[0], c, bytes[k]);
        if constexpr (swapped) c = swapBytes<Width>(c);
        return c;
    } else {
        const int k = length & ~(Tables - 1);
        c = steps<Tables, Width, Reflected>(t, c, bytes, length / Tables);
        for (int rest = k; rest < length; ++rest) c = byteStep<Width, Reflected>(t[0], c, bytes[rest]);
        return c & WIDTH_MASK<Width>;
    }
}

uint64_t LengthFittedCrc::update(uint64_t reg, const unsigned char* bytes, int length) const noexcept {
    if (length <= 0 || tables_ == 0) return reg;
    return run_(*this, static_cast<uint32_t>(reg), bytes, length);
}
