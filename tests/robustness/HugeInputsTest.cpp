// Scripts far larger than any real project writes: a million chained
// commands, a 16 MiB command string, a hundred thousand SETPARAM items. Each
// must end with its documented result, in time linear in its size and with
// memory proportional to it (the interpreter's own test proves the constant
// stack depth with a seam; here the real keyword table and handlers run).
#include <gtest/gtest.h>

#include <string>

#include "service/DeviceConfig.h"
#include "tests/support/Device.h"

namespace {

using testing_support::Device;

constexpr size_t SIXTEEN_MIB = size_t{16} << 20;

TEST(HugeInputs, MillionCommandChainRunsEveryCommandOnce) {
    Device dev;
    const int n = 1000000;
    std::string chain = "NOSUCH(1)";
    chain.reserve(chain.size() + static_cast<size_t>(n) * 16);
    for (int i = 1; i < n; ++i) chain += "ClearRecvBuff()";
    // Only the first command's code counts; all the others still ran.
    EXPECT_EQ(dev.run(chain), 2);
    EXPECT_EQ(dev.port.clears, n - 1);
}

TEST(HugeInputs, SixteenMiBCommandStrings) {
    const std::string hexPairs = [] {
        std::string s;
        s.reserve(SIXTEEN_MIB);
        while (s.size() < SIXTEEN_MIB) s += "0A";
        return s;
    }();
    struct Case {
        const char* name;
        std::string command;
        int result;
        size_t written;  // bytes that reached the port
    };
    const Case cases[] = {
        {"unknown keyword", "FOO(" + std::string(SIXTEEN_MIB, 'x') + ")", 2, 0},
        {"no parentheses at all", std::string(SIXTEEN_MIB, 'x'), 4, 0},
        {"blanks around a name", std::string(SIXTEEN_MIB / 2, ' ') + "FOO" + std::string(SIXTEEN_MIB / 2, ' ') + "(1)",
         2, 0},
        {"write of 8 MiB of bytes", "WRITE(" + hexPairs + ")", 0, SIXTEEN_MIB / 2},
    };
    for (const Case& c : cases) {
        Device dev;  // hexadecimal protocol
        EXPECT_EQ(dev.run(c.command), c.result) << c.name;
        size_t written = 0;
        for (const std::string& w : dev.port.writes) written += w.size();
        EXPECT_EQ(written, c.written) << c.name;
    }
}

TEST(HugeInputs, CheckOverSixteenMiBLeavesItsCode) {
    // 8 Mi bytes of 0A: an even count, so the XOR code is 00.
    Device dev;
    dev.host.stringVar("R").doubleVar("S", -9);
    std::string command = "CheckXor(";
    for (size_t i = 0; i < SIXTEEN_MIB / 2; ++i) command += "0A";
    EXPECT_EQ(dev.run(command + ",R,S)"), 0);
    EXPECT_EQ(dev.host.getString("R"), "00");
    EXPECT_EQ(dev.host.getDouble("S"), 0.0);
}

TEST(HugeInputs, SetParamWithHundredThousandItems) {
    struct Case {
        const char* name;
        std::string last;  // the item after 99,999 items "2=<i>"
        int result;
        int wait;
    };
    const Case cases[] = {
        {"all applied", "2=777", 0, 777},
        {"a bad last item keeps every one before it", "9=1", 2, 99999},
    };
    for (const Case& c : cases) {
        Device dev;
        std::string command = "SETPARAM(";
        for (int i = 1; i < 100000; ++i) command += "2=" + std::to_string(i) + ",";
        EXPECT_EQ(dev.run(command + c.last + ")"), c.result) << c.name;
        EXPECT_EQ(dev.setting(SETTING_WAIT), c.wait) << c.name;
    }
}

TEST(HugeInputs, SixteenMiBVariablesThroughTheConversions) {
    // Variable contents are outside input as much as command strings: 16 MiB
    // of text ("中A©" over and over) and of hexadecimal text (4E pairs).
    std::string text;
    while (text.size() < SIXTEEN_MIB)
        text +=
            "\xE4\xB8\xAD"
            "A\xC2\xA9";
    std::string hex;
    while (hex.size() < SIXTEEN_MIB) hex += "4E";
    const size_t units = text.size() / 6 * 3 + 1;  // UTF-16 units, the terminator included
    struct Case {
        const char* command;
        size_t stored;  // length of the text stored into R
    };
    const Case cases[] = {
        {"HEXSTRTOSTR(h,R,0,S)", SIXTEEN_MIB / 2},        // "N" per pair
        {"ASCIITOUTF8(h,R,0)", SIXTEEN_MIB / 2},          // GB18030 4E is "N"
        {"UNICODETOUTF8(h,R,1,S)", SIXTEEN_MIB / 4 * 6},  // U+4E4E: 3 bytes, as hexadecimal text
        {"UTF8TOUNICODE(t,R,1)", units * 4},              // 2 bytes per unit, as hexadecimal text
        {"CRC-32(h,R)", 8},
    };
    for (const Case& c : cases) {
        Device dev;
        dev.host.stringVar("t", text).stringVar("h", hex).stringVar("R").doubleVar("S", -9);
        EXPECT_EQ(dev.run(c.command), 0) << c.command;
        EXPECT_EQ(dev.host.getString("R").size(), c.stored) << c.command;
    }
}

TEST(HugeInputs, SixteenMiBChannelValueIsSentWhole) {
    Device dev;  // hexadecimal protocol: channel 2 (index 1) sends
    std::string hex;
    while (hex.size() < SIXTEEN_MIB) hex += "4E";
    EXPECT_EQ(dev.ctrl->WriteChannel(1, DATATYPE_STRING, hex.data()), 0);
    ASSERT_EQ(dev.port.writes.size(), 1u);
    EXPECT_EQ(dev.port.writes[0].size(), SIXTEEN_MIB / 2);
}

}  // namespace
