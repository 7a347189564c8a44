#include "checks/CrcCalculator.h"

#include <new>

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

CrcCalculator::CrcCalculator(const AlgoParams& algo, const CrcCalculator& kept) noexcept
    : params(algo), widthBits(kept.widthBits), mask(kept.mask), slices(kept.slices) {
    for (unsigned i = 0; i < 256; ++i) table[i] = kept.table[i];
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

uint64_t CrcCalculator::start() const noexcept {
    return params.refOut ? reflect(params.init, widthBits) : uint64_t{params.init};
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
// further tables (callgrind counts of the free-parameter commands).
constexpr size_t TWO_TABLES_FROM = 48;
constexpr size_t FOUR_TABLES_FROM = 160;
constexpr size_t EIGHT_TABLES_FROM = 1024;

// `Bytes` data bytes a step against `tables` tables of entries after a byte
// and k zero bytes. Normal form: the register's top bytes meet the first
// data bytes; a register wider than the step (Wide) keeps its low bytes,
// moved up. Reflected form: the same at the bottom of the register.
template <int Bytes, bool Wide, bool Reflected, class Entry>
uint32_t steps(const Entry (*t)[256], uint32_t c, unsigned width, uint32_t mask, const unsigned char* p,
               int blocks) noexcept {
    constexpr unsigned bits = 8 * Bytes;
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
                first = loadBig(p) ^ (c << (32 - width));
                second = loadBig(p + 4);
            }
            c = t[7][first >> 24] ^ t[6][(first >> 16) & 0xFF] ^ t[5][(first >> 8) & 0xFF] ^ t[4][first & 0xFF] ^
                t[3][second >> 24] ^ t[2][(second >> 16) & 0xFF] ^ t[1][(second >> 8) & 0xFF] ^ t[0][second & 0xFF];
        }
        return c;
    }
    for (int b = 0; b < blocks; ++b, p += Bytes) {
        uint32_t x = 0;
        uint32_t rest = 0;
        if constexpr (Reflected) {
            for (int j = Bytes - 1; j >= 0; --j) x = x << 8 | p[j];
            if constexpr (Wide) {
                x ^= c & ((uint32_t{1} << bits) - 1);
                rest = c >> bits;
            } else {
                x ^= c;
            }
            for (int k = 0; k < Bytes; ++k) rest ^= t[Bytes - 1 - k][(x >> (8 * k)) & 0xFF];
        } else {
            for (int j = 0; j < Bytes; ++j) x = x << 8 | p[j];
            if constexpr (Wide) {
                x ^= c >> (width - bits);
                rest = (c << bits) & mask;
            } else {
                x ^= c << (bits - width);
            }
            for (int k = 0; k < Bytes; ++k) rest ^= t[k][(x >> (8 * k)) & 0xFF];
        }
        c = rest;
    }
    return c;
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
    if (heap_ != nullptr) {
        build<uint32_t>();
    } else if (width_ == 8) {
        build<uint8_t>();
    } else if (width_ == 16) {
        build<uint16_t>();
    } else {
        build<uint32_t>();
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

template <class Entry>
void LengthFittedCrc::build() noexcept {
    Entry(*t)[256] = tablesOf<Entry>();
    // The entry of a single bit is the one of the bit before it after one
    // division step (the bit's weight doubles), starting from the polynomial
    // itself; the rest follow by linearity, as in CrcCalculator. Each
    // further table is the one before it after a zero byte, which is linear
    // too: eight entries are updated, the rest filled.
    t[0][0] = 0;
    if (reflected_) {
        const auto rpoly = static_cast<uint32_t>(reflect(poly_, width_));
        uint32_t r = rpoly;
        for (unsigned j = 0; j < 8; ++j) {
            t[0][0x80u >> j] = static_cast<Entry>(r);
            r = (r >> 1) ^ (rpoly & (0u - (r & 1u)));
        }
    } else {
        const unsigned down = width_ - 1;
        uint32_t r = poly_;
        for (unsigned j = 0; j < 8; ++j) {
            t[0][1u << j] = static_cast<Entry>(r);
            r = ((r << 1) ^ (poly_ & (0u - ((r >> down) & 1u)))) & mask_;
        }
    }
    fillFromSingleBits(t[0]);
    for (int k = 1; k < tables_; ++k) {
        t[k][0] = 0;
        for (unsigned bit = 0; bit < 8; ++bit) {
            const uint32_t c = t[k - 1][1u << bit];
            const uint32_t next = reflected_ ? t[0][c & 0xFF] ^ (c >> 8) : (t[0][(c >> (width_ - 8)) & 0xFF] ^ (c << 8)) & mask_;
            t[k][1u << bit] = static_cast<Entry>(next);
        }
        fillFromSingleBits(t[k]);
    }
}

uint64_t LengthFittedCrc::start() const noexcept { return init_; }

template <class Entry, bool Reflected>
uint32_t LengthFittedCrc::run(uint32_t c, const unsigned char* bytes, int length) const noexcept {
    const Entry(*t)[256] = tablesOf<Entry>();
    int k = 0;
    if (tables_ >= 2) {
        const int blocks = length / tables_;
        if (tables_ == 2) {
            c = width_ > 16 ? steps<2, true, Reflected>(t, c, width_, mask_, bytes, blocks)
                            : steps<2, false, Reflected>(t, c, width_, mask_, bytes, blocks);
        } else if (tables_ == 4) {
            c = steps<4, false, Reflected>(t, c, width_, mask_, bytes, blocks);
        } else {
            c = steps<8, false, Reflected>(t, c, width_, mask_, bytes, blocks);
        }
        k = blocks * tables_;
    }
    if constexpr (Reflected) {
        for (; k < length; ++k) c = t[0][(c ^ bytes[k]) & 0xFF] ^ (c >> 8);
    } else {
        const unsigned down = width_ - 8;
        for (; k < length; ++k) c = (t[0][((c >> down) ^ bytes[k]) & 0xFF] ^ (c << 8)) & mask_;
    }
    return c;
}

template <class Entry>
uint32_t LengthFittedCrc::runIn(uint32_t c, const unsigned char* bytes, int length) const noexcept {
    return reflected_ ? run<Entry, true>(c, bytes, length) : run<Entry, false>(c, bytes, length);
}

uint64_t LengthFittedCrc::update(uint64_t reg, const unsigned char* bytes, int length) const noexcept {
    if (length <= 0 || tables_ == 0) return reg;
    const auto c = static_cast<uint32_t>(reg);
    if (heap_ != nullptr) return runIn<uint32_t>(c, bytes, length);
    if (width_ == 8) return runIn<uint8_t>(c, bytes, length);
    if (width_ == 16) return runIn<uint16_t>(c, bytes, length);
    return runIn<uint32_t>(c, bytes, length);
}
