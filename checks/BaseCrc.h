// Eight fixed CRC-16 presets, table-driven; "CHECKCRC" and
// "CHECKCRC1" number them 1 to 8 (check type t is row t - 1).
#pragma once

#include <cstdint>

#include "compat/CByteArray.h"
#include "compat/CString.h"

class CrcCalculator;

struct BASE_CRC_ROW {
    uint16_t init;
    uint16_t poly;
    int refIn;   // 1: reflect each input byte
    int refOut;  // 1: reflect the 16-bit result
    int invert;  // 1: complement the 16-bit result
};

constexpr int BASE_CRC_COUNT = 8;
extern const BASE_CRC_ROW BASE_CRC_INFO[BASE_CRC_COUNT];

namespace comm {
// The preset of row 0 to 7 as an engine, built at its first use and kept.
const CrcCalculator& presetCrcEngine(int row);
}  // namespace comm

namespace CDevBas {
// out = the preset CRC-16 of all bytes as exactly four upper-case digits.
// `row` must be 0 to 7 (callers check the check type first).
void mfBaseCrcCheck(CByteArray& data, int row, CString& out);
}  // namespace CDevBas
