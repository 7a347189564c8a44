// The fields of a CRC engine as the tests read them, kept out of its
// production header.
#pragma once

#include <cstdint>

#include "checks/CrcCalculator.h"

struct CrcCalculatorTesting {
    static uint8_t widthBits(const CrcCalculator& engine) noexcept { return engine.widthBits; }
    static uint64_t mask(const CrcCalculator& engine) noexcept { return engine.mask; }
    static uint64_t tableEntry(const CrcCalculator& engine, int index) noexcept { return engine.table[index]; }
    static const CrcSlices* slices(const CrcCalculator& engine) noexcept { return engine.slices; }
};
