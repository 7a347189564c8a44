// The 42 named CRC algorithms of the published catalogue: names (each also a
// command keyword) and parameters, row i of one table belonging to entry i of
// the other.
#pragma once

#include "checks/CrcCalculator.h"
#include "compat/CString.h"

constexpr int STD_CRC_COUNT = 42;

// The names in row order, as string literals: the one list that both
// IOCTRL_STR_STDCRC and the keyword look-up, which the compiler builds from
// its names, are initialised from.
#define COMM_STD_CRC_NAMES \
    "CRC-8", "CRC-8/CDMA2000", "CRC-8/DARC", "CRC-8/DVB-S2", "CRC-8/EBU", "CRC-8/I-CODE", \
    "CRC-8/ITU", "CRC-8/MAXIM", "CRC-8/ROHC", "CRC-8/WCDMA", "CRC-16/CCITT-FALSE", "CRC-16/ARC", \
    "CRC-16/AUG-CCITT", "CRC-16/BUYPASS", "CRC-16/CDMA2000", "CRC-16/DDS-110", "CRC-16/DECT-R", \
    "CRC-16/DECT-X", "CRC-16/DNP", "CRC-16/EN-13757", "CRC-16/GENIBUS", "CRC-16/MAXIM", \
    "CRC-16/MCRF4XX", "CRC-16/RIELLO", "CRC-16/T10-DIF", "CRC-16/TELEDISK", "CRC-16/TMS37157", \
    "CRC-16/USB", "CRC-A", "CRC-16/KERMIT", "CRC-16/MODBUS", "CRC-16/X-25", "CRC-16/XMODEM", \
    "CRC-32", "CRC-32/BZIP2", "CRC-32C", "CRC-32D", "CRC-32/JAMCRC", "CRC-32/MPEG-2", \
    "CRC-32/POSIX", "CRC-32Q", "CRC-32/XFER"

extern const CString IOCTRL_STR_STDCRC[STD_CRC_COUNT];
extern const AlgoParams stdCrcPar[STD_CRC_COUNT];

// The engine of row `index` (0 to 41). The parameters never change, so each
// row's tables, those for eight bytes a step included, are built once, at the
// row's first use, instead of per command; the result is the same as that of
// an engine built afresh from stdCrcPar[index].
namespace comm {
const CrcCalculator& stdCrcEngine(int index);
// The engine of the first row whose tables an engine for `params` would
// build (CrcCalculator::sharesTables), or none.
const CrcCalculator* stdCrcEngineWithTablesOf(const AlgoParams& params);
}  // namespace comm
