#include "checks/BaseCrc.h"

// init, poly, refIn, refOut, invert; the comment names the catalogue
// algorithm each row computes.
const BASE_CRC_ROW BASE_CRC_INFO[BASE_CRC_COUNT] = {
    {0x0000, 0x1021, 1, 1, 0},  // CRC-16/KERMIT
    {0xFFFF, 0x1021, 0, 0, 0},  // CRC-16/CCITT-FALSE
    {0x0000, 0x1021, 0, 0, 0},  // CRC-16/XMODEM
    {0xFFFF, 0x1021, 1, 1, 1},  // CRC-16/X-25
    {0xFFFF, 0x8005, 1, 1, 0},  // CRC-16/MODBUS
    {0x0000, 0x8005, 1, 1, 0},  // CRC-16/ARC
    {0x0000, 0x8005, 1, 1, 1},  // CRC-16/MAXIM
    {0xFFFF, 0x8005, 1, 1, 1},  // CRC-16/USB
};

namespace {
unsigned reflectBits(unsigned v, int width) noexcept {
    unsigned r = 0;
    for (int k = 0; k < width; ++k) {
        if ((v >> k) & 1u) r |= 1u << (width - 1 - k);
    }
    return r;
}
}  // namespace

namespace CDevBas {
void mfBaseCrcCheck(CByteArray& data, int row, CString& out) {
    const BASE_CRC_ROW& preset = BASE_CRC_INFO[row];
    unsigned c = preset.init;
    for (int k = 0; k < data.GetSize(); ++k) {
        unsigned b = data[k];
        if (preset.refIn == 1) b = reflectBits(b, 8);
        c ^= b << 8;
        for (int step = 0; step < 8; ++step)
            c = (c & 0x8000u) ? ((c << 1) ^ preset.poly) & 0xFFFFu : (c << 1) & 0xFFFFu;
    }
    if (preset.refOut == 1) c = reflectBits(c, 16);
    if (preset.invert == 1) c ^= 0xFFFFu;
    out.Format("%04X", c);
}
}  // namespace CDevBas
