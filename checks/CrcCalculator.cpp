#include "checks/CrcCalculator.h"

namespace {
// Bit k of v moves to bit width - 1 - k; bits at width and above are dropped.
uint64_t reflect(uint64_t v, unsigned width) noexcept {
    uint64_t r = 0;
    for (unsigned k = 0; k < width && k < 64; ++k) {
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
}  // namespace

CrcCalculator::CrcCalculator(const AlgoParams& algo) noexcept
    : params(algo), widthBits(static_cast<uint8_t>(algo.width & 0xFF)), mask(~uint64_t{0}), table{} {
    if (widthBits <= 63) mask = (uint64_t{1} << widthBits) - 1;
    const int width = widthBits;
    for (unsigned i = 0; i < 256; ++i) {
        uint64_t r = params.refIn ? reflect(i, widthBits) : (width > 8 ? shiftLeft(i, width - 8) : uint64_t{i});
        for (int step = 0; step < 8; ++step) r = bitSet(r, width - 1) ? (r << 1) ^ params.poly : r << 1;
        if (params.refOut) r = reflect(r, widthBits);
        table[i] = r & mask;
    }
}

uint64_t CrcCalculator::Calc(const char* data, int offset, int length) const noexcept {
    const int width = widthBits;
    uint64_t c = params.refOut ? reflect(params.init, widthBits) : uint64_t{params.init};
    for (int k = 0; k < length; ++k) {
        const uint64_t b = static_cast<unsigned char>(data[offset + k]);
        if (params.refOut) {
            c = (table[(c ^ b) & 0xFF] ^ (c >> 8)) & mask;
        } else {
            c = (table[(shiftRight(c, width - 8) ^ b) & 0xFF] ^ (c << 8)) & mask;
        }
    }
    return (c ^ params.xorOut) & mask;
}
