#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/checks/CrcModel.h"
#include "tests/support/Device.h"

// Data of several kilobytes reaches the CRC and check commands in pieces:
// every piece boundary, and a refused character in a later piece, must give
// what the whole data gives at once.
namespace {

using testing_support::Device;

const crc_model::Params MODBUS{16, 0x8005, 0xFFFF, true, true, 0};  // CHECKCRC1 check type 5

struct LongData : ::testing::Test {
    LongData() { dev.host.stringVar("R", "old").intVar("S", 99); }
    std::string stored(const std::string& command) {
        dev.host.vars["R"].s = "old";
        dev.host.vars["S"].i = 99;
        dev.run(command);
        return dev.host.getString("R");
    }
    Device dev;
};

TEST_F(LongData, CrcOverManyPiecesAgreesWithTheModel) {
    std::mt19937 rng(17);
    for (size_t length : {4095, 4096, 4097, 8192, 10001}) {
        const auto bytes = crc_model::randomBytes(rng, length);
        const std::string hex = crc_model::hex(bytes);
        SCOPED_TRACE(length);
        EXPECT_EQ(stored("CRC-32(" + hex + ",R)"),
                  crc_model::printed(crc_model::crc({32, 0x04C11DB7, 0xFFFFFFFF, true, true, 0xFFFFFFFF}, bytes)));
        EXPECT_EQ(stored("CRC16(" + hex + ",1021,FFFF,0,R)"),
                  crc_model::printed(crc_model::crc({16, 0x1021, 0xFFFF, false, false, 0}, bytes)));
        char preset[8];  // the presets print four digits
        std::snprintf(preset, sizeof preset, "%04X", static_cast<unsigned>(crc_model::crc(MODBUS, bytes)));
        EXPECT_EQ(stored("CHECKCRC1(" + hex + ",0,5,R,S)"), preset);
        EXPECT_EQ(dev.host.getInt("S"), 0);
        unsigned sum = 0;
        for (uint8_t b : bytes) sum += b;
        char code[8];
        std::snprintf(code, sizeof code, "%02X", (256u - (sum & 0xFFu)) & 0xFFu);
        EXPECT_EQ(stored("CheckSum(" + hex + ",R,S)"), code);
    }
}

// The same engine kept for one set of parameters must not answer for another.
TEST_F(LongData, FreeParametersAreNeverMixedUp) {
    std::mt19937 rng(5);
    const auto bytes = crc_model::randomBytes(rng, 300);
    const std::string hex = crc_model::hex(bytes);
    const struct {
        const char* args;
        crc_model::Params params;
    } cases[] = {
        {",1021,FFFF,0,R)", {16, 0x1021, 0xFFFF, false, false, 0}}, {",1021,0,0,R)", {16, 0x1021, 0, false, false, 0}},
        {",8005,FFFF,0,R)", {16, 0x8005, 0xFFFF, false, false, 0}}, {",1021,FFFF,FFFF,R)", {16, 0x1021, 0xFFFF, false, false, 0xFFFF}},
        {",3D65,0,0,R)", {16, 0x3D65, 0, false, false, 0}},         {",1021,FFFF,0,R)", {16, 0x1021, 0xFFFF, false, false, 0}},
    };
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) EXPECT_EQ(stored("CRC16(" + hex + c.args), crc_model::printed(crc_model::crc(c.params, bytes))) << c.args;
    }
}

// A character that is no digit refuses the whole data, in whichever piece.
TEST_F(LongData, CheckCrc1RefusesABadDigitInAnyPiece) {
    std::mt19937 rng(9);
    const std::string good = crc_model::hex(crc_model::randomBytes(rng, 10000));
    for (size_t at : {0, 1, 8191, 8192, 8193, 19999}) {
        std::string bad = good;
        bad[at] = 'G';
        EXPECT_EQ(stored("CHECKCRC1(" + bad + ",0,5,R,S)"), "") << at;
        EXPECT_EQ(dev.host.getInt("S"), -2) << at;
    }
}

}  // namespace
