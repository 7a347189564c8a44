// Table-driven CRC engine for the parametrised (Rocksoft) model, computing in
// a 64-bit register. Widths 8 to 32 are meaningful; the driver uses 8, 16, 32.
#pragma once

#include <cstdint>

struct AlgoParams {
    int width;      // only the low 8 bits count, as an unsigned bit count
    uint32_t poly;  // normal form, without the x^width term
    uint32_t init;  // normal (unreflected) form
    bool refIn;
    bool refOut;
    uint32_t xorOut;
};

class CrcCalculator {
public:
    // Copies the parameters and fills the 256-entry table. The engine is
    // plain data (no heap), cheap enough to build per command on the stack.
    explicit CrcCalculator(const AlgoParams& algo) noexcept;

    // CRC of the `length` bytes from data + offset, bytes taken unsigned.
    // The result has no bits above widthBits. The update form follows refOut.
    uint64_t Calc(const char* data, int offset, int length) const noexcept;

    AlgoParams params;
    uint8_t widthBits;
    uint64_t mask;
    uint64_t table[256];
};
