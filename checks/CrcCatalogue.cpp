#include "checks/CrcCatalogue.h"

#include <array>
#include <cstdint>
#include <utility>

const CString IOCTRL_STR_STDCRC[STD_CRC_COUNT] = {COMM_STD_CRC_NAMES};

// width, poly, init, refIn, refOut, xorOut. Constant here, so that the
// look-up by tables below is sorted by the compiler.
constexpr AlgoParams stdCrcPar[STD_CRC_COUNT] = {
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

// What the tables depend on (CrcCalculator::sharesTables) in one number:
// the width's low byte, the polynomial and both reflections.
constexpr uint64_t tablesKey(const AlgoParams& p) noexcept {
    return uint64_t{static_cast<unsigned>(p.width) & 0xFFu} << 34 | uint64_t{p.poly} << 2 |
           uint64_t{p.refIn ? 1u : 0u} << 1 | uint64_t{p.refOut ? 1u : 0u};
}

struct KeyedRow {
    uint64_t key;
    int row;
};

// Every row's key, ordered by key and, among equal keys, by row, so that the
// first of them is the row that a scan from the top would find.
constexpr std::array<KeyedRow, STD_CRC_COUNT> rowsByKey() {
    std::array<KeyedRow, STD_CRC_COUNT> rows{};
    for (int i = 0; i < STD_CRC_COUNT; ++i) {
        KeyedRow next{tablesKey(stdCrcPar[i]), i};
        int at = i;
        for (; at > 0 && rows[static_cast<std::size_t>(at - 1)].key > next.key; --at) {
            rows[static_cast<std::size_t>(at)] = rows[static_cast<std::size_t>(at - 1)];
        }
        rows[static_cast<std::size_t>(at)] = next;
    }
    return rows;
}

constexpr std::array<KeyedRow, STD_CRC_COUNT> ROWS_BY_KEY = rowsByKey();

// Among the `Left` rows from `first`, the first whose key is not below `key`,
// or the last of them: each step halves the rows by one choice, without a
// jump, and the steps are as many as the compiler counts for 42 rows.
template <std::size_t Left>
const KeyedRow* searchFrom(const KeyedRow* first, uint64_t key) noexcept {
    if constexpr (Left <= 1) {
        return first;
    } else {
        constexpr std::size_t HALF = Left / 2;
        return searchFrom<Left - HALF>(first[HALF - 1].key < key ? first + HALF : first, key);
    }
}
}  // namespace

namespace comm {
const CrcCalculator& stdCrcEngine(int index) {
    static constexpr std::array<RowEngine, STD_CRC_COUNT> engines =
        rowEngines(std::make_index_sequence<STD_CRC_COUNT>{});
    return engines[static_cast<std::size_t>(index)]();
}

// Asked by every command with free parameters, most of which name no row: a
// search of the sorted keys settles it in six steps where comparing the rows
// in turn took 42.
const CrcCalculator* stdCrcEngineWithTablesOf(const AlgoParams& params) {
    const uint64_t key = tablesKey(params);
    const KeyedRow* found = searchFrom<STD_CRC_COUNT>(ROWS_BY_KEY.data(), key);
    if (found->key != key) return nullptr;
    return &stdCrcEngine(found->row);
}
}  // namespace comm
