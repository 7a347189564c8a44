#include "checks/BaseCrc.h"

#include "checks/CrcCalculator.h"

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
// Each preset is the parametrised model's CRC-16 with refIn = refOut and an
// inverted result as the final XOR, so the engine's tables give what eight
// shift steps a byte give (the presets' test holds both side by side).
AlgoParams presetParams(const BASE_CRC_ROW& row) {
    AlgoParams params{};
    params.width = 16;
    params.poly = row.poly;
    params.init = row.init;
    params.refIn = row.refIn == 1;
    params.refOut = row.refOut == 1;
    params.xorOut = row.invert == 1 ? 0xFFFFu : 0u;
    return params;
}

template <int Row>
const CrcCalculator& presetEngine() {
    static const SlicedCrc preset(presetParams(BASE_CRC_INFO[Row]));
    return preset.engine;
}

using PresetEngine = const CrcCalculator& (*)();
constexpr PresetEngine PRESET_ENGINES[BASE_CRC_COUNT] = {
    &presetEngine<0>, &presetEngine<1>, &presetEngine<2>, &presetEngine<3>,
    &presetEngine<4>, &presetEngine<5>, &presetEngine<6>, &presetEngine<7>,
};
}  // namespace

namespace comm {
const CrcCalculator& presetCrcEngine(int row) { return PRESET_ENGINES[row](); }
}  // namespace comm

namespace CDevBas {
void mfBaseCrcCheck(CByteArray& data, int row, CString& out) {
    const CrcCalculator& engine = comm::presetCrcEngine(row);
    const uint64_t crc = engine.finish(engine.update(engine.start(), data.GetData(), data.GetSize()));
    out.Format("%04X", static_cast<unsigned>(crc));
}
}  // namespace CDevBas
