/*
 * Checks the two thin wrappers between the settings and the port: writing a text and discarding
 * pending input. A write turns the text into bytes according to the protocol, hands them over with
 * the configured wait and returns what the port returned. Both wrappers give 0 when there is no
 * port, so a caller of the write cannot tell that from a port that wrote nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "serial/PortPrimitives.h"
#include "tests/support/Device.h"

namespace {

using testing_support::Device;

TEST(WriteComm, SendsTextOrHexBytesWithTheConfiguredWait) {
    struct Case {
        int protocol;
        const char* text;
        int result;
        const char* sent;  // null: the port is not called
    };
    // Protocol 0 sends the characters as they are and protocol 1 decodes pairs of hex digits, so
    // "0A1B" gives four bytes or two. An odd digit count or another protocol sends nothing.
    const Case cases[] = {
        {0, "0A1B", 4, "0A1B"}, {1, "0A1B", 2, "\x0A\x1B"}, {1, "0a1b", 2, "\x0A\x1B"}, {0, "", 0, nullptr},
        {1, "", 0, nullptr},    {1, "123", 0, nullptr},     {2, "0A1B", 0, nullptr},    {-1, "AB", 0, nullptr},
    };
    for (const Case& c : cases) {
        Device dev({1, 1, 750, 13, 8, 2});
        CString text(c.text);
        EXPECT_EQ(CDevServer::SvrWriteComm(dev.data(), c.protocol, text), c.result) << c.protocol << c.text;
        if (c.sent == nullptr) {
            EXPECT_TRUE(dev.port.writes.empty()) << c.protocol << c.text;
        } else {
            ASSERT_EQ(dev.port.writes.size(), 1u) << c.text;
            // The comparison stops at the first zero byte of the expected text, so a new row
            // cannot contain one.
            EXPECT_EQ(dev.port.writes[0], c.sent);
            EXPECT_EQ(dev.port.writeWaits[0], 750u);
        }
    }
}

TEST(WriteComm, PassesThePortResultOnAndNeedsAPort) {
    Device dev;
    CString text("AB");
    dev.port.writeResult = -9;
    EXPECT_EQ(CDevServer::SvrWriteComm(dev.data(), 0, text), -9);
    dev.port.writeResult = 0;
    EXPECT_EQ(CDevServer::SvrWriteComm(dev.data(), 0, text), 0);

    Device portless({1, 1, 500, 13, 8, 2}, false);
    EXPECT_EQ(CDevServer::SvrWriteComm(portless.data(), 0, text), 0);
}

TEST(ClearCommInBuff, OneOnlyWhenThePortDiscardedItsInput) {
    Device dev;
    // The port reports success as 0, the reverse of the wrapper, which returns 1 for it.
    dev.port.clearResult = 0;
    EXPECT_EQ(CDevServer::SvrClearCommInBuff(dev.data()), 1);
    dev.port.clearResult = 5;
    EXPECT_EQ(CDevServer::SvrClearCommInBuff(dev.data()), 0);
    EXPECT_EQ(dev.port.clears, 2);

    Device portless({1, 1, 500, 13, 8, 2}, false);
    EXPECT_EQ(CDevServer::SvrClearCommInBuff(portless.data()), 0);
}

}  // namespace
