/*
 * Checks sending through the port, by direct calls to mf_SendData and by running ClearRecvBuff as
 * command text. Each case builds a new Device, whose host holds the script variables and whose
 * port records clears, writes and waits. A send reports its code twice, as the return value and in
 * the variable named by the third argument.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serial/SendCommands.h"
#include "tests/support/Device.h"

namespace {

using testing_support::Device;

// Differs from every code expected here, so finding it in s afterwards shows that no status was
// stored.
constexpr int UNTOUCHED = 99;

TEST(SendData, WritesHexBytesOrTextAfterClearingTheInput) {
    struct Case {
        const char* args;
        int code;
        int status;
        const char* sent;  // null: nothing written
        int clears;
    };
    // Format 0 decodes hex pairs, while 1 and 7 send the text as it stands. Refused data still
    // costs one clear, but two or four arguments give -1 with neither a clear nor a status.
    const Case cases[] = {
        {"0,01 02 03,s", 0, 0, "\x01\x02\x03", 1},
        {"0,0a1B,s", 0, 0, "\x0A\x1B", 1},
        {"0,hex,s", 0, 0, "\xAB\xCD", 1},  // a text variable's value
        {"0,123,s", -2, -2, nullptr, 1},   // odd: cleared all the same
        {"0,4G,s", -2, -2, nullptr, 1},    // not a hex digit: never sent as 04
        {"0,-4,s", -2, -2, nullptr, 1},
        {"0,,s", -2, -2, nullptr, 1},
        {"0,n,s", -2, -2, nullptr, 1},  // a numeric variable gives the empty text
        {"1,a b,s", 0, 0, "a b", 1},    // text goes as it stands, spaces included
        {"7,4G,s", 0, 0, "4G", 1},
        {"1,,s", -3, -3, nullptr, 1},
        {"f,01,s", 0, 0, "\x01", 1},  // a numeric variable holding 0 as the format
        {"0,01", -1, UNTOUCHED, nullptr, 0},
        {"0,01,s,s", -1, UNTOUCHED, nullptr, 0},
    };
    for (const Case& c : cases) {
        Device dev({0, 1, 800, 13, 8, 2});
        dev.host.intVar("s", UNTOUCHED).stringVar("hex", "AB CD").intVar("n", 5).intVar("f", 0);
        CString args(c.args);
        EXPECT_EQ(CDevBas::mf_SendData(dev.data(), args), c.code) << c.args;
        EXPECT_EQ(dev.host.getInt("s"), c.status) << c.args;
        EXPECT_EQ(dev.port.clears, c.clears) << c.args;
        if (c.sent == nullptr) {
            EXPECT_TRUE(dev.port.writes.empty()) << c.args;
        } else {
            ASSERT_EQ(dev.port.writes.size(), 1u) << c.args;
            EXPECT_EQ(dev.port.writes[0], c.sent) << c.args;
            // The wait of the write is the third setting, 800 here.
            EXPECT_EQ(dev.port.writeWaits[0], 800u) << c.args;
        }
    }
}

TEST(SendData, AnyNonZeroWriteResultIsSuccess) {
    struct Case {
        bool port;
        int writeResult;
        int code;
    };
    // A result of -1 still counts as sent; a missing port gives the same -3 as a write that
    // returns 0.
    for (Case c : {Case{true, -1, 0}, Case{true, 0, -3}, Case{false, 0, -3}}) {
        Device dev({0, 1, 500, 13, 8, 2}, c.port);
        dev.host.intVar("s", UNTOUCHED);
        dev.port.writeResult = c.writeResult;
        CString args("1,hello,s");
        EXPECT_EQ(CDevBas::mf_SendData(dev.data(), args), c.code) << c.port << c.writeResult;
        EXPECT_EQ(dev.host.getInt("s"), c.code);
    }
}

TEST(ClearRecvBuff, ClearsAndIgnoresItsArguments) {
    for (int clearResult : {0, 1}) {
        Device dev;
        dev.port.clearResult = clearResult;
        EXPECT_EQ(dev.run("ClearRecvBuff(anything, at all)"), 0);
        EXPECT_EQ(dev.port.clears, 1);
    }
    // Having no port to clear is still a success, and the lower-case name reaches the command too.
    Device portless({1, 1, 500, 13, 8, 2}, false);
    EXPECT_EQ(portless.run("clearrecvbuff()"), 0);
}

}  // namespace
