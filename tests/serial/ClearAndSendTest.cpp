#include <gtest/gtest.h>

#include <string>

#include "serial/ClearAndSend.h"
#include "tests/support/Device.h"

namespace {

using testing_support::Device;

// Hex text of `count` bytes, every byte value in turn, in mixed case.
std::string hexOf(int count, std::string& bytes) {
    static const char DIGITS[] = "0123456789abcdefABCDEF";
    bytes.clear();
    std::string text;
    for (int k = 0; k < count; ++k) {
        const int value = (k * 73 + 5) & 0xFF;
        bytes += static_cast<char>(value);
        const int high = value >> 4, low = value & 0x0F;
        text += high >= 10 && k % 2 == 0 ? DIGITS[high + 6] : DIGITS[high];
        text += low >= 10 && k % 3 == 0 ? DIGITS[low + 6] : DIGITS[low];
    }
    return text;
}

// A request of up to 256 bytes is checked as it is decoded on the stack, a
// longer one checked first and decoded apart: the two ways must send the same
// bytes and refuse the same texts, and clear the input first either way.
TEST(ClearAndSend, HexRequestsOnEitherSideOfTheShortLimit) {
    for (int count : {1, 8, 255, 256, 257, 1000}) {
        std::string bytes;
        const std::string hex = hexOf(count, bytes);
        struct Case {
            std::string text;
            int code;
            bool sent;
        };
        const Case cases[] = {
            {hex, 0, true},
            {hex.substr(0, 1) + " " + hex.substr(1), 0, true},  // a space is dropped, as the joined text shows
            {hex + "0", -2, false},                             // odd
            {hex.substr(0, hex.size() - 1) + "G", -2, false},   // the last digit is none
            {"G" + hex.substr(1), -2, false},                   // nor the first
            {hex.substr(0, hex.size() - 1) + "-", -2, false},
        };
        for (const Case& c : cases) {
            const std::string name = std::to_string(count) + " bytes: " + c.text.substr(0, 12);
            Device dev({1, 1, 777, 13, 8, 2});
            EXPECT_EQ(comm::clearAndSend(dev.data(), 1, std::string_view(c.text)), c.code) << name;
            EXPECT_EQ(dev.port.clears, 1) << name;
            if (c.sent) {
                ASSERT_EQ(dev.port.writes.size(), 1u) << name;
                EXPECT_EQ(dev.port.writes[0], bytes) << name;
                EXPECT_EQ(dev.port.writeWaits[0], 777u) << name;
            } else {
                EXPECT_TRUE(dev.port.writes.empty()) << name;
            }
        }
    }
}

TEST(ClearAndSend, AShortRequestWithoutPortOrRefusedByThePort) {
    std::string bytes;
    const std::string hex = hexOf(4, bytes);
    Device noPort({1, 1, 500, 13, 8, 2}, false);
    EXPECT_EQ(comm::clearAndSend(noPort.data(), 1, std::string_view(hex)), -3);
    EXPECT_EQ(comm::clearAndSend(noPort.data(), 1, std::string_view("0G")), -2);  // refused before the port is asked
    Device refusing({1, 1, 500, 13, 8, 2});
    refusing.port.writeResult = 0;
    EXPECT_EQ(comm::clearAndSend(refusing.data(), 1, std::string_view(hex)), -3);
    ASSERT_EQ(refusing.port.writes.size(), 1u);
    EXPECT_EQ(refusing.port.writes[0], bytes);
}

}  // namespace
