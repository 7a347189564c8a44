#include "checks/CrcCalculator.h"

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
// its entries 0 and 1, 2, 4 ... 128: the entries below 2^j, each with bit j
// added, give those from 2^j to 2^(j+1) - 1. Written as plain runs, which
// the compiler turns into vector XORs.
template <class Entry>
void fillFromSingleBits(Entry (&t)[256]) noexcept {
    for (unsigned top = 2; top < 256; top <<= 1) {
        const Entry high = t[top];
        for (unsigned m = 1; m < top; ++m) t[top + m] = high ^ t[m];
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
