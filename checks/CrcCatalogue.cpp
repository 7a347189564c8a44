#include "checks/CrcCatalogue.h"

#include <array>
#include <utility>

const CString IOCTRL_STR_STDCRC[STD_CRC_COUNT] = {COMM_STD_CRC_NAMES};

// width, poly, init, refIn, refOut, xorOut
const AlgoParams stdCrcPar[STD_CRC_COUNT] = {
    {8, 0x07, 0x00, false, false, 0x00},                     // CRC-8
    {8, 0x9B, 0xFF, false, false, 0x00},                     // CRC-8/CDMA2000
    {8, 0x39, 0x00, true, true, 0x00},                       // CRC-8/DARC
    {8, 0xD5, 0x00, false, false, 0x00},                     // CRC-8/DVB-S2
    {8, 0x1D, 0xFF, true, true, 0x00},                       // CRC-8/EBU
    {8, 0x1D, 0xFD, false, false, 0x00},                     // CRC-8/I-CODE
    {8, 0x07, 0x00, false, false, 0x55},                     // CRC-8/ITU
    {8, 0x31, 0x00, true, true, 0x00},                       // CRC-8/MAXIM
    {8, 0x07, 0xFF, true, true, 0x00},                       // CRC-8/ROHC
    {8, 0x9B, 0x00, true, true, 0x00},                       // CRC-8/WCDMA
    {16, 0x1021, 0xFFFF, false, false, 0x0000},              // CRC-16/CCITT-FALSE
    {16, 0x8005, 0x0000, true, true, 0x0000},                // CRC-16/ARC
    {16, 0x1021, 0x1D0F, false, false, 0x0000},              // CRC-16/AUG-CCITT
    {16, 0x8005, 0x0000, false, false, 0x0000},              // CRC-16/BUYPASS
    {16, 0xC867, 0xFFFF, false, false, 0x0000},              // CRC-16/CDMA2000
    {16, 0x8005, 0x800D, false, false, 0x0000},              // CRC-16/DDS-110
    {16, 0x0589, 0x0000, false, false, 0x0001},              // CRC-16/DECT-R
    {16, 0x0589, 0x0000, false, false, 0x0000},              // CRC-16/DECT-X
    {16, 0x3D65, 0x0000, true, true, 0xFFFF},                // CRC-16/DNP
    {16, 0x3D65, 0x0000, false, false, 0xFFFF},              // CRC-16/EN-13757
    {16, 0x1021, 0xFFFF, false, false, 0xFFFF},              // CRC-16/GENIBUS
    {16, 0x8005, 0x0000, true, true, 0xFFFF},                // CRC-16/MAXIM
    {16, 0x1021, 0xFFFF, true, true, 0x0000},                // CRC-16/MCRF4XX
    {16, 0x1021, 0xB2AA, true, true, 0x0000},                // CRC-16/RIELLO
    {16, 0x8BB7, 0x0000, false, false, 0x0000},              // CRC-16/T10-DIF
    {16, 0xA097, 0x0000, false, false, 0x0000},              // CRC-16/TELEDISK
    {16, 0x1021, 0x89EC, true, true, 0x0000},                // CRC-16/TMS37157
    {16, 0x8005, 0xFFFF, true, true, 0xFFFF},                // CRC-16/USB
    {16, 0x1021, 0xC6C6, true, true, 0x0000},                // CRC-A
    {16, 0x1021, 0x0000, true, true, 0x0000},                // CRC-16/KERMIT
    {16, 0x8005, 0xFFFF, true, true, 0x0000},                // CRC-16/MODBUS
    {16, 0x1021, 0xFFFF, true, true, 0xFFFF},                // CRC-16/X-25
    {16, 0x1021, 0x0000, false, false, 0x0000},              // CRC-16/XMODEM
    {32, 0x04C11DB7, 0xFFFFFFFF, true, true, 0xFFFFFFFF},    // CRC-32
    {32, 0x04C11DB7, 0xFFFFFFFF, false, false, 0xFFFFFFFF},  // CRC-32/BZIP2
    {32, 0x1EDC6F41, 0xFFFFFFFF, true, true, 0xFFFFFFFF},    // CRC-32C
    {32, 0xA833982B, 0xFFFFFFFF, true, true, 0xFFFFFFFF},    // CRC-32D
    {32, 0x04C11DB7, 0xFFFFFFFF, true, true, 0x00000000},    // CRC-32/JAMCRC
    {32, 0x04C11DB7, 0xFFFFFFFF, false, false, 0x00000000},  // CRC-32/MPEG-2
    {32, 0x04C11DB7, 0x00000000, false, false, 0xFFFFFFFF},  // CRC-32/POSIX
    {32, 0x814141AB, 0x00000000, false, false, 0x00000000},  // CRC-32Q
    {32, 0x000000AF, 0x00000000, false, false, 0x00000000},  // CRC-32/XFER
};

namespace {
// A row's engine with its tables for eight bytes a step, built on the row's
// first use and kept for the run: rows a project never names cost nothing.
template <std::size_t Row>
const CrcCalculator& rowEngine() {
    static const SlicedCrc row(stdCrcPar[Row]);
    return row.engine;
}

using RowEngine = const CrcCalculator& (*)();

template <std::size_t... Row>
constexpr std::array<RowEngine, STD_CRC_COUNT> rowEngines(std::index_sequence<Row...>) {
    return {&rowEngine<Row>...};
}
}  // namespace

namespace comm {
const CrcCalculator& stdCrcEngine(int index) {
    static constexpr std::array<RowEngine, STD_CRC_COUNT> engines =
        rowEngines(std::make_index_sequence<STD_CRC_COUNT>{});
    return engines[static_cast<std::size_t>(index)]();
}

const CrcCalculator* stdCrcEngineWithTablesOf(const AlgoParams& params) {
    for (int index = 0; index < STD_CRC_COUNT; ++index) {
        if (CrcCalculator::sharesTables(stdCrcPar[index], params)) return &stdCrcEngine(index);
    }
    return nullptr;
}
}  // namespace comm
