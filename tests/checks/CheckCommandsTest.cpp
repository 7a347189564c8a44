/*
 * Runs the sum and XOR check commands over hexadecimal text and compares the return code, the
 * stored check code and the status variable. Handlers are called directly through the fixture,
 * then through the dispatcher, which finds them by name. Rejected data must leave the check-code
 * variable as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "checks/CheckCommands.h"
#include "tests/support/Device.h"

namespace {

using testing_support::Device;

struct CheckCommands : ::testing::Test {
    // "data" stands for its text when named as an argument; the numeric "n" is refused as data.
    CheckCommands() { dev.host.stringVar("C", "old").intVar("S", 99).stringVar("data", "01 02 03").intVar("n", 1); }

    // Presets both results before each call, so a surviving "old" shows that nothing was stored.
    int call(int (*handler)(QOLT_DATA&, CString&), const std::string& args) {
        dev.host.vars["C"].s = "old";
        dev.host.vars["S"].i = 99;
        CString text(args.c_str());
        return handler(dev.data(), text);
    }
    Device dev;
};

struct Case {
    const char* args;
    int code;
    const char* stored;  // the check-code variable afterwards
    int status;
};

TEST_F(CheckCommands, CheckSum) {
    // The sum is negated modulo 256: 01+02+03 = 06 gives FA, and 80+80 = 100 gives 00.
    const Case cases[] = {
        {"01 02 03,C,S", 0, "FA", 0},     {"010203,C,S", 0, "FA", 0}, {"8080,C,S", 0, "00", 0},
        {"ff,C,S", 0, "01", 0},           {"00,C,S", 0, "00", 0},     {"data,C,S", 0, "FA", 0},
        {"01 \t02 03,C,S", 0, "FA", 0},    // blanks after a space go with it
        {"01 02\t03,C,S", -2, "old", -2},  // but a tab alone is no space: seven characters
        {",C,S", -2, "old", -2},          {"ABC,C,S", -2, "old", -2}, {"n,C,S", -2, "old", -2},
        {"   ,C,S", -2, "old", -2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call(CDevBas::mf_CheckSum, c.args), c.code) << c.args;
        EXPECT_EQ(dev.host.getString("C"), c.stored) << c.args;
        EXPECT_EQ(dev.host.getInt("S"), c.status) << c.args;
    }
}

TEST_F(CheckCommands, CheckXor) {
    // 5A XOR 0F = 55; 01 XOR 02 XOR 03 cancels to 00.
    const Case cases[] = {
        {"01 02 03,C,S", 0, "00", 0}, {"5A,C,S", 0, "5A", 0},     {"5a 0F,C,S", 0, "55", 0},
        {"data,C,S", 0, "00", 0},     {"ABC,C,S", -2, "old", -2}, {",C,S", -2, "old", -2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call(CDevBas::mf_CheckXor, c.args), c.code) << c.args;
        EXPECT_EQ(dev.host.getString("C"), c.stored) << c.args;
        EXPECT_EQ(dev.host.getInt("S"), c.status) << c.args;
    }
}

TEST_F(CheckCommands, WrongArgumentCountWritesNothing) {
    for (auto handler : {CDevBas::mf_CheckSum, CDevBas::mf_CheckXor}) {
        dev.host.stores.clear();
        EXPECT_EQ(call(handler, "01,C"), -1);
        EXPECT_EQ(call(handler, "01,C,S,T"), -1);
        EXPECT_TRUE(dev.host.stores.empty());
    }
}

TEST_F(CheckCommands, ThroughTheDispatcher) {
    EXPECT_EQ(dev.run("CheckSum(01 02 03,C,S)"), 0);
    EXPECT_EQ(dev.host.getString("C"), "FA");
    // The handler's -2 comes back from the dispatcher as 2, while S keeps the sign.
    EXPECT_EQ(dev.run("checkxor(ABC,C,S)"), 2);
    EXPECT_EQ(dev.host.getInt("S"), -2);
}

// Called directly because the command refuses empty data with -2.
TEST(XorCheck, NoBytesGiveZero) {
    CByteArray none;
    CString out("old");
    CDevBas::mfBaseXorCheck(none, out);
    EXPECT_STREQ(out.GetString(), "00");
}

}  // namespace
