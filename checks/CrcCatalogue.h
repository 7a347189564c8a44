// The 42 named CRC algorithms of the published catalogue: names (each also a
// command keyword) and parameters, row i of one table belonging to entry i of
// the other.
#pragma once

#include "checks/CrcCalculator.h"
#include "compat/CString.h"

constexpr int STD_CRC_COUNT = 42;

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
