#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "checks/BaseCrc.h"

namespace {

// The presets as a datasheet states them: each byte (reflected for refIn)
// shifted in MSB first, eight conditional XORs a byte, then the optional
// reflection and complement of the register.
unsigned reflectBits(unsigned v, int width) {
    unsigned r = 0;
    for (int k = 0; k < width; ++k) {
        if ((v >> k) & 1u) r |= 1u << (width - 1 - k);
    }
    return r;
}

std::string bitwisePreset(const BASE_CRC_ROW& preset, const std::vector<unsigned char>& bytes) {
    unsigned c = preset.init;
    for (unsigned char byte : bytes) {
        const unsigned b = preset.refIn == 1 ? reflectBits(byte, 8) : byte;
        c ^= b << 8;
        for (int step = 0; step < 8; ++step) c = (c & 0x8000u) ? ((c << 1) ^ preset.poly) & 0xFFFFu : (c << 1) & 0xFFFFu;
    }
    if (preset.refOut == 1) c = reflectBits(c, 16);
    if (preset.invert == 1) c ^= 0xFFFFu;
    char text[8];
    std::snprintf(text, sizeof text, "%04X", c);
    return text;
}

std::string tableDriven(int row, const std::vector<unsigned char>& bytes) {
    CByteArray array;
    array.SetSize(static_cast<int>(bytes.size()));
    for (size_t k = 0; k < bytes.size(); ++k) array[static_cast<int>(k)] = bytes[k];
    CString out;
    CDevBas::mfBaseCrcCheck(array, row, out);
    return out.GetString();
}

// Every length up to three blocks of eight (each tail of the eight-byte
// steps), longer runs, and the bytes that stress the table: all zeros, all
// ones, each single byte value.
TEST(PresetCrc, EveryPresetGivesWhatTheBitwiseModelGives) {
    std::mt19937 random(20261224);
    std::vector<std::vector<unsigned char>> inputs;
    for (size_t length : {0, 1, 2, 3, 7, 8, 9, 15, 16, 17, 23, 24, 25, 64, 255, 4099}) {
        std::vector<unsigned char> bytes(length);
        for (auto& b : bytes) b = static_cast<unsigned char>(random());
        inputs.push_back(bytes);
    }
    inputs.push_back(std::vector<unsigned char>(40, 0x00));
    inputs.push_back(std::vector<unsigned char>(40, 0xFF));
    for (int v = 0; v < 256; ++v) inputs.push_back({static_cast<unsigned char>(v)});
    for (int row = 0; row < BASE_CRC_COUNT; ++row) {
        for (const auto& bytes : inputs) {
            EXPECT_EQ(tableDriven(row, bytes), bitwisePreset(BASE_CRC_INFO[row], bytes))
                << "preset " << row + 1 << ", " << bytes.size() << " bytes";
        }
    }
}

// The catalogue's check values over "123456789", as the comments beside the
// rows name them.
TEST(PresetCrc, PresetsGiveTheirCatalogueCheckValues) {
    const std::vector<unsigned char> nine = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    const char* const checks[BASE_CRC_COUNT] = {"2189", "29B1", "31C3", "906E", "4B37", "BB3D", "44C2", "B4C8"};
    for (int row = 0; row < BASE_CRC_COUNT; ++row) EXPECT_EQ(tableDriven(row, nine), checks[row]) << row + 1;
}

}  // namespace
