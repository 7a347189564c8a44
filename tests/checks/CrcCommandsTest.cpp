#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "checks/CrcCalculator.h"
#include "checks/CrcCommands.h"
#include "tests/checks/CrcModel.h"
#include "tests/support/Device.h"

namespace {

using testing_support::Device;

const char* const NINE_DIGITS_HEX = "313233343536373839";  // "123456789"

struct CrcCommands : ::testing::Test {
    CrcCommands() { dev.host.stringVar("R", "old").intVar("S", 99); }

    // Runs a command and returns what it left in R.
    std::string result(const std::string& command) {
        dev.host.vars["R"].s = "old";
        dev.run(command);
        return dev.host.getString("R");
    }

    int call(int (*handler)(QOLT_DATA&, CString&), const std::string& args) {
        CString text(args.c_str());
        return handler(dev.data(), text);
    }

    Device dev;
};

TEST_F(CrcCommands, CatalogueNamesGiveTheirCheckValuesAndEmptyResults) {
    for (const auto& row : crc_model::catalogue()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(result(row.name + "(" + NINE_DIGITS_HEX + ",R)"), crc_model::printed(row.check));
        EXPECT_EQ(result(row.name + "(,R)"), crc_model::printed(crc_model::crc(row.params, {})));
    }
}

TEST_F(CrcCommands, PrintingAndDocumentedValues) {
    struct Case {
        const char* command;
        const char* stored;
    };
    const Case cases[] = {
        {"CRC-32(313233343536373839,R)", "CBF43926"},
        {"CRC-16/DECT-R(313233343536373839,R)", "7E"},  // 007E: leading zeros are not restored
        {"CRC-16/TELEDISK(313233343536373839,R)", "FB3"},
        {"CRC-32/MPEG-2(313233343536373839,R)", "376E6E7"},
        {"crc-16/modbus(313233343536373839,R)", "4B37"},
        {"CRC-16/MODBUS(,R)", "FFFF"},
        {"CRC-32(,R)", "00"},
        {"CRC-16/X-25(,R)", "00"},
        {"CRC-16/DECT-R(,R)", "01"},
        {"CRC-16/MODBUS(123,R)", "FFFF"},  // odd length: no bytes
        {"CRC16(313233343536373839,1021,0,0,R)", "31C3"},
        {"crc16(313233343536373839,8005,FFFF,0,R)", "AEE7"},  // never reflected
        {"CRC8(,7,0,0,R)", "00"},
        {"CRC32(ABC,4C11DB7,FFFFFFFF,FFFFFFFF,R)", "00"},
        {"CRC16(313233343536373839,0x1021,-0,0,R)", "31C3"},                     // "0x" prefix, ignored minus
        {"CRC16(313233343536373839,-1021,zz,0,R)", "31C3"},                      // unreadable parameter is 0
        {"CRC32(313233343536373839,4c11db7,ffffffff,1FFFFFFFF,R)", "FC891918"},  // low 32 bits
        {"CRC8(313233343536373839, 7,0,55,R)", "A1"},
    };
    for (const Case& c : cases) EXPECT_EQ(result(c.command), c.stored) << c.command;
}

// The result is printed without the C library: over no data a free CRC is
// its initial value XOR the final XOR, so every digit count can be asked for
// and compared with what the format conversion prints with two or four digits
// at least ("%02X" and "%04X" print as "%.2X" and "%.4X" do).
TEST_F(CrcCommands, ResultsPrintAsTheFormatConversionPrintsThem) {
    auto printed = [](int digits, unsigned value) {
        char text[16];
        std::snprintf(text, sizeof text, "%.*X", digits, value);
        return std::string(text);
    };
    struct Case {
        const char* keyword;
        unsigned mask;
    };
    const Case widths[] = {{"CRC8", 0xFFu}, {"CRC16", 0xFFFFu}, {"CRC32", 0xFFFFFFFFu}};
    const unsigned values[] = {0x0,     0x1,      0xF,       0x10,       0x7E,       0xFF,       0x100,
                               0xABC,   0xFFFF,   0x10000,   0x12345,    0x0FFFFFFF, 0x10000000, 0x80000001,
                               0xFFFFFFFF};
    for (const Case& w : widths) {
        for (unsigned v : values) {
            char args[64];
            std::snprintf(args, sizeof args, "(,7,0,%X,R)", v);
            EXPECT_EQ(result(std::string(w.keyword) + args), printed(2, v & w.mask)) << w.keyword << args;
        }
    }
    // CHECKCRC1 prints its presets with four digits and the XOR with two.
    dev.host.intVar("S", 0);
    EXPECT_EQ(result("CHECKCRC1(,0,5,R,S)"), printed(4, 0xFFFF));
    EXPECT_EQ(result("CHECKCRC1(,0,1,R,S)"), printed(4, 0));
    EXPECT_EQ(result("CHECKCRC1(0102,0,0,R,S)"), printed(2, 3));
    EXPECT_EQ(result("CHECKCRC1(,0,0,R,S)"), printed(2, 0));
}

TEST_F(CrcCommands, ArgumentsComeFromVariables) {
    dev.host.stringVar("data", NINE_DIGITS_HEX).stringVar("poly", "8005").stringVar("init", "FFFF");
    dev.host.intVar("number", 5);
    EXPECT_EQ(result("CRC16(data,poly,init,0,R)"), "AEE7");
    EXPECT_EQ(result("CRC-16/MODBUS(data,R)"), "4B37");
    EXPECT_EQ(result("CRC-16/MODBUS(number,R)"), "FFFF");  // a numeric variable is no data
}

TEST_F(CrcCommands, WrongArgumentCountsWriteNothing) {
    EXPECT_EQ(dev.run("CRC16(01,1021,0)"), 1);
    EXPECT_EQ(dev.run("CRC16(01,1021,0,0,R,S)"), 1);
    EXPECT_EQ(dev.run("CRC-32(01)"), 1);
    EXPECT_EQ(dev.run("CRC-32(01,R,S)"), 1);
    EXPECT_TRUE(dev.host.stores.empty());

    CString args("01,1021,0,0,R");
    EXPECT_EQ(CDevBas::mfCrcCheck(dev.data(), args, 3), -2);
    CString few("01,1021");
    EXPECT_EQ(CDevBas::mfCrcCheck(dev.data(), few, 3), -1);  // the count is tested first
    CString std("01,R");
    EXPECT_EQ(CDevBas::mfCrcCheckForStd(dev.data(), std, 42), -2);
    EXPECT_TRUE(dev.host.stores.empty());
}

TEST_F(CrcCommands, RandomDataAgreesWithTheBitwiseModel) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<uint32_t> any;
    const auto rows = crc_model::catalogue();
    for (int trial = 0; trial < 10; ++trial) {
        const auto bytes = crc_model::randomBytes(rng, static_cast<size_t>(1 + trial * 17));
        const std::string data = crc_model::hex(bytes);
        for (const auto& row : rows) {
            ASSERT_EQ(result(row.name + "(" + data + ",R)"), crc_model::printed(crc_model::crc(row.params, bytes)))
                << row.name << " " << data;
        }
        const char* names[] = {"CRC8", "CRC16", "CRC32"};
        const int widths[] = {8, 16, 32};
        for (int w = 0; w < 3; ++w) {
            const uint32_t poly = any(rng), init = any(rng), xorOut = any(rng);
            const uint64_t mask = (uint64_t{1} << widths[w]) - 1;
            const crc_model::Params params{widths[w], poly & mask, init & mask, false, false, xorOut & mask};
            char args[64];
            std::snprintf(args, sizeof args, ",%X,%X,%X,R)", poly, init, xorOut);
            ASSERT_EQ(result(std::string(names[w]) + "(" + data + args),
                      crc_model::printed(crc_model::crc(params, bytes)))
                << names[w] << args;
        }
    }
}

// Free parameters with a catalogue row's width and polynomial run on that
// row's kept tables, with their own initial value and final XOR; the free
// commands never reflect, so a reflected row with the same polynomial
// (CRC-16/ARC beside CRC-16/BUYPASS) must not lend its tables. Every such
// row, lengths around the eight-byte step and across decoding pieces.
TEST_F(CrcCommands, FreeParametersOfACatalogueRowGiveTheModelsResult) {
    std::mt19937 rng(21);
    std::uniform_int_distribution<uint32_t> any;
    const char* names[] = {"CRC8", "CRC16", "CRC32"};
    for (const auto& row : crc_model::catalogue()) {
        const int w = row.params.width == 8 ? 0 : row.params.width == 16 ? 1 : 2;
        const uint64_t mask = (uint64_t{1} << row.params.width) - 1;
        for (size_t length : {0, 1, 7, 8, 9, 64, 65, 1000, 4097}) {
            const auto bytes = crc_model::randomBytes(rng, length);
            const uint32_t init = any(rng), xorOut = any(rng);
            const crc_model::Params params{row.params.width, row.params.poly, init & mask, false, false, xorOut & mask};
            char args[64];
            std::snprintf(args, sizeof args, ",%X,%X,%X,R)", static_cast<unsigned>(row.params.poly), init, xorOut);
            ASSERT_EQ(result(std::string(names[w]) + "(" + crc_model::hex(bytes) + args),
                      crc_model::printed(crc_model::crc(params, bytes)))
                << row.name << " " << names[w] << args << " over " << length;
        }
    }
}

// Free parameters of no catalogue row build their own tables, as many as
// the data's length pays for: lengths on both sides of every step (and
// across decoding pieces), every width, random values with bits above the
// width, against the bit-by-bit model.
TEST_F(CrcCommands, FreeParametersOfNoCatalogueRowAtEveryLength) {
    std::mt19937 rng(1610);
    std::uniform_int_distribution<uint32_t> any;
    const char* names[] = {"CRC8", "CRC16", "CRC32"};
    const int widths[] = {8, 16, 32};
    const uint32_t ownPolys[] = {0x2F, 0x5935, 0x741B8CD7};
    std::vector<size_t> lengths{0, 1, 2, 3, 5, 9, 100000};
    for (size_t step = 1; step < 100000; ++step) {
        if (LengthFittedCrc::tablesFor(step) != LengthFittedCrc::tablesFor(step - 1)) {
            for (size_t near = step - 2; near <= step + 2; ++near) lengths.push_back(near);
        }
    }
    for (int w = 0; w < 3; ++w) {
        const uint64_t mask = (uint64_t{1} << widths[w]) - 1;
        for (size_t length : lengths) {
            const auto bytes = crc_model::randomBytes(rng, length);
            const uint32_t poly = length % 2 == 0 ? ownPolys[w] : any(rng), init = any(rng), xorOut = any(rng);
            const crc_model::Params params{widths[w], poly & mask, init & mask, false, false, xorOut & mask};
            char args[64];
            std::snprintf(args, sizeof args, ",%X,%X,%X,R)", poly, init, xorOut);
            ASSERT_EQ(result(std::string(names[w]) + "(" + crc_model::hex(bytes) + args),
                      crc_model::printed(crc_model::crc(params, bytes)))
                << names[w] << args << " over " << length;
        }
    }
}

TEST_F(CrcCommands, CheckCrcOverPlainText) {
    dev.host.intVar("number", 7).doubleVar("type", 4.6).stringVar("text", "123456789");
    struct Case {
        const char* args;
        const char* stored;
    };
    const Case cases[] = {
        {"123456789,5,R", "4B37"},
        {"123456789,0,R", "31"},
        {"123456789,9,R", ""},
        {"123456789,-1,R", ""},
        {"123456789,type,R", "4B37"},
        {"123456789,-0.4,R", "31"},
        {"text,1,R", "2189"},
        {",0,R", "00"},
        {"number,0,R", "00"},  // numeric variable: empty data, XOR of nothing
        {",1,R", "0000"},
        {",2,R", "FFFF"},
        {"123456789,R,R", "31"},  // unreadable type is 0
        {"123456789,8,R", "B4C8"},
    };
    for (const Case& c : cases) {
        dev.host.vars["R"].s = "old";
        EXPECT_EQ(call(CDevBas::mf_CheckCrc, c.args), 0) << c.args;
        EXPECT_EQ(dev.host.getString("R"), c.stored) << c.args;
    }
    dev.host.stores.clear();
    EXPECT_EQ(call(CDevBas::mf_CheckCrc, "1,2"), -5);
    EXPECT_EQ(call(CDevBas::mf_CheckCrc, "1,2,R,S"), -5);
    EXPECT_TRUE(dev.host.stores.empty());
    EXPECT_EQ(result("CHECKCRC(123456789,5,R)"), "4B37");
}

TEST_F(CrcCommands, CheckCrc1ValidatesItsData) {
    dev.host.intVar("number", 5).stringVar("text", "3a").doubleVar("type", 4.6);
    struct Case {
        const char* args;
        int code;
        const char* stored;
        int status;
    };
    const Case cases[] = {
        {"313233343536373839,0,5,R,S", 1, "4B37", 0},
        {"313233343536373839,1,5,R,S", 1, "7BD0", 0},  // the eighteen characters
        {"3a,0,1,R,S", 1, "9ED9", 0},                  // lower-case digits are accepted
        {"text,0,1,R,S", 1, "9ED9", 0},
        {"3A,number,type,R,S", 1, "70D5", 0},  // format 5 (plain), type 4.6 -> 5: over the text "3A"
        {",0,0,R,S", 1, "00", 0},              // no bytes: XOR of nothing
        {",0,2,R,S", 1, "FFFF", 0},
        {"3132,0,9,R,S", 1, "", 0},
        {"31323,0,5,R,S", 0, "", -2},  // odd length
        {"3G,0,5,R,S", 0, "", -2},     // not hexadecimal
        {"3 ,0,5,R,S", 0, "", -2},
        {"number,0,5,R,S", 0, "", -2},  // numeric variable as data
        {"31,text,5,R,S", 0, "", -2},   // string variable as format
        {"31,0,text,R,S", 0, "", -2},   // string variable as check type
    };
    for (const Case& c : cases) {
        dev.host.vars["R"].s = "old";
        dev.host.vars["S"].i = 99;
        EXPECT_EQ(call(CDevBas::mfCheckCRC1, c.args), c.code) << c.args;
        EXPECT_EQ(dev.host.getString("R"), c.stored) << c.args;
        EXPECT_EQ(dev.host.getInt("S"), c.status) << c.args;
    }
}

TEST_F(CrcCommands, CheckCrc1ArgumentCounts) {
    dev.host.stringVar("d").intVar("e", 99);
    dev.host.vars["d"].s = "old";
    EXPECT_EQ(call(CDevBas::mfCheckCRC1, "a,b,c,d,e,f"), -1);
    EXPECT_EQ(dev.host.getString("d"), "");
    EXPECT_EQ(dev.host.getInt("e"), -1);

    dev.host.stores.clear();
    EXPECT_EQ(call(CDevBas::mfCheckCRC1, "a,b"), -1);
    EXPECT_EQ(call(CDevBas::mfCheckCRC1, "a,b,c,d"), -1);
    EXPECT_TRUE(dev.host.stores.empty());

    // Through the dispatcher success is 1, which leaves 0 in the value slot.
    EXPECT_EQ(dev.run("CHECKCRC1(313233343536373839,0,5,R,S)"), 0);
    EXPECT_EQ(dev.host.getString("R"), "4B37");
}

}  // namespace
