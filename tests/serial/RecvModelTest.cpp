#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "serial/RecvModel.h"
#include "service/HexConvert.h"
#include "tests/support/Device.h"
#include "frame/DevCtrlTesting.h"

namespace {

using testing_support::Device;

TEST(RecvModel, ReceivesByTheConfiguredEndModeAndGivesTextByProtocol) {
    struct Case {
        const char* name;
        std::vector<int> settings;  // protocol, end mode, wait, stop char, stop length, start char
        std::vector<std::string> replies;
        int code;
        std::string text;
        const char* op;  // the port operation of every read; null: no read
        int calls;
    };
    const Case cases[] = {
        {"stop char, string protocol", {0, 0, 700, 13, 8, 2}, {"AB\r"}, 0, "AB\r", "ReadDataByStopChar", 1},
        {"stop char, hex protocol", {1, 0, 700, 13, 8, 2}, {"AB\r"}, 0, "41420D", "ReadDataByStopChar", 1},
        {"only the stop char's low byte counts",
         {1, 0, 700, 269, 8, 2},
         {"AB\r"},
         0,
         "41420D",
         "ReadDataByStopChar",
         1},
        {"stop char 0 is unusable", {1, 0, 700, 256, 8, 2}, {"AB\r"}, -2, "", nullptr, 0},
        {"stop char missing", {0, 0, 700, 13, 8, 2}, {"AB"}, -5, "", "ReadDataByStopChar", 1},
        {"length", {1, 1, 700, 13, 3, 2}, {"ABC"}, 0, "414243", "ReadDataByLength", 1},
        {"length not reached", {1, 1, 700, 13, 4, 2}, {"ABC"}, -5, "", "ReadDataByLength", 1},
        {"negative stop length", {1, 1, 700, 13, -1, 2}, {"ABC"}, -2, "", nullptr, 0},
        {"stop length above the bound", {1, 1, 700, 13, 2000000, 2}, {"ABC"}, -2, "", nullptr, 0},
        {"time", {0, 2, 700, 13, 8, 2}, {"AB", "CD"}, 0, "ABCD", "ReadData", 2},
        {"time, nothing", {0, 2, 700, 13, 8, 2}, {}, -4, "", "ReadData", 1},
        {"stop char or length", {0, 3, 700, 13, 8, 2}, {"AB\r"}, 0, "AB\r", "ReadDataByStopChar", 1},
        {"start and stop char", {1, 4, 700, 3, 8, 2}, {"\x02\x41\x02\x42\x03"}, 0, "024203", "ReadDataByStopChar", 1},
        {"start char 0 is unusable", {1, 4, 700, 3, 8, 0}, {"\x02\x42\x03"}, -2, "", nullptr, 0},
        // Settings only a stored configuration holds: no read, so the reply
        // stays in the port, and a failure rather than success with nothing.
        {"unknown end mode reads nothing", {0, 7, 700, 13, 8, 2}, {"AB\r"}, -6, "", nullptr, 0},
        {"negative end mode reads nothing", {1, -1, 700, 13, 8, 2}, {"AB\r"}, -6, "", nullptr, 0},
        {"unknown protocol reads nothing", {2, 0, 700, 13, 8, 2}, {"AB\r"}, -6, "", nullptr, 0},
        {"negative protocol reads nothing", {-1, 1, 700, 13, 8, 2}, {"AB\r"}, -6, "", nullptr, 0},
        {"plain text ends at a zero byte",
         {0, 0, 700, 13, 8, 2},
         {std::string("A\0B\r", 4)},
         0,
         "A",
         "ReadDataByStopChar",
         1},
        {"hex text keeps every byte",
         {1, 0, 700, 13, 8, 2},
         {std::string("A\0B\r", 4)},
         0,
         "4100420D",
         "ReadDataByStopChar",
         1},
    };
    for (const Case& c : cases) {
        Device dev(c.settings);
        for (const std::string& r : c.replies) dev.port.queue(r);
        CString text("old");
        EXPECT_EQ(CDevBas::mfRecvModel(dev.data(), text), c.code) << c.name;
        EXPECT_EQ(std::string(text.GetString(), static_cast<size_t>(text.GetLength())), c.text) << c.name;
        ASSERT_EQ(static_cast<int>(dev.port.calls.size()), c.calls) << c.name;
        for (const auto& call : dev.port.calls) {
            EXPECT_EQ(call.op, c.op) << c.name;
            EXPECT_EQ(call.wait, 700u) << c.name;
        }
    }
}

TEST(RecvModel, WithoutPortTheTextIsEmpty) {
    for (int mode = 0; mode <= 4; ++mode) {
        Device dev({0, mode, 500, 13, 8, 2}, false);
        CString text("old");
        EXPECT_EQ(CDevBas::mfRecvModel(dev.data(), text), -4) << mode;
        EXPECT_TRUE(text.IsEmpty()) << mode;
    }
}

TEST(RecvModel, BeforeInitDeviceTheDefaultsApply) {
    testing_support::FakeHost host;
    testing_support::FakePort port;
    CDevCtrl ctrl("d", &host);
    ctrl.UpdataCommunication(&port);
    port.queue("ABCDEFGH");  // defaults: hex protocol, 8 bytes by length, wait 500
    CString text;
    EXPECT_EQ(CDevBas::mfRecvModel(DevCtrlTesting::context(ctrl), text), 0);
    EXPECT_STREQ(text.GetString(), "4142434445464748");
    ASSERT_EQ(port.calls.size(), 1u);
    EXPECT_EQ(port.calls[0].capacity, 8);
    EXPECT_EQ(port.calls[0].wait, 500u);
}

}  // namespace

namespace {

// Every byte value (zero at 0, 256, ...), and a zero wherever `zeroAt` says.
std::string patternBytes(int length, int zeroAt) {
    std::string bytes(static_cast<size_t>(length), '\0');
    for (int k = 0; k < length; ++k) bytes[static_cast<size_t>(k)] = static_cast<char>((k * 167) & 0xFF);
    if (zeroAt >= 0 && zeroAt < length) bytes[static_cast<size_t>(zeroAt)] = '\0';
    return bytes;
}

// The text the conversions of the general receive make of `bytes`.
std::string convertedText(const std::string& bytes, int protocol) {
    CByteArray array;
    array.SetSize(static_cast<int>(bytes.size()));
    for (size_t k = 0; k < bytes.size(); ++k) array[static_cast<int>(k)] = static_cast<unsigned char>(bytes[k]);
    CString text;
    if (protocol == 0) {
        CDevServer::SvrByte2Str(array, text);
    } else {
        CDevServer::SvrHByte2HStr(array, text);
    }
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

}  // namespace

// A reply by length of up to 256 bytes is received on the stack, a longer
// one into an array: both must give what the conversions give, whatever the
// bytes, and the same codes.
TEST(RecvModel, RepliesByLengthGiveTheSameTextOnEitherSideOfTheShortLimit) {
    for (int protocol : {0, 1}) {
        for (int length : {1, 2, 9, 255, 256, 257, 600}) {
            for (int zeroAt : {-1, 1, length - 1}) {
                const std::string name = "protocol " + std::to_string(protocol) + ", length " +
                                         std::to_string(length) + ", zero at " + std::to_string(zeroAt);
                // Byte 0 of the pattern is 0: start at 1 so that the plain
                // text is not empty unless a zero is placed early.
                std::string bytes = patternBytes(length + 1, zeroAt + 1).substr(1);
                Device dev({protocol, 1, 700, 13, length, 2});
                dev.port.queue(bytes + "more");  // the port places no more than asked
                CString text("old");
                EXPECT_EQ(CDevBas::mfRecvModel(dev.data(), text), 0) << name;
                EXPECT_EQ(std::string(text.GetString(), static_cast<size_t>(text.GetLength())),
                          convertedText(bytes, protocol))
                    << name;
                ASSERT_EQ(dev.port.calls.size(), 1u) << name;
                EXPECT_EQ(dev.port.calls[0].op, "ReadDataByLength") << name;
                EXPECT_EQ(dev.port.calls[0].capacity, length) << name;
            }
        }
    }
}

TEST(RecvModel, AReplyByLengthThatFallsShortOrClaimsTooMuch) {
    struct Case {
        const char* name;
        int length;
        std::string bytes;          // what the port places
        std::optional<int> result;  // what it claims instead of their count
        int code;
        std::string text;
    };
    const Case cases[] = {
        {"short", 4, "AB", {}, -5, ""},
        {"long, short", 300, std::string(299, 'A'), {}, -5, ""},
        {"nothing", 4, "", {}, -4, ""},
        {"a negative result", 4, "ABCD", -1, -4, ""},
        // A port that claims the whole length but placed two bytes: the rest
        // of the buffer it was handed is zero.
        {"claimed", 4, "AB", 4, 0, "41420000"},
        {"claimed, long", 258, "AB", 258, 0, "4142" + std::string(512, '0')},
        {"claims more than asked", 3, "ABC", 50, 0, "414243"},
        {"length 0", 0, "ABC", {}, -4, ""},
    };
    for (const Case& c : cases) {
        Device dev({1, 1, 700, 13, c.length, 2});
        dev.port.queue({c.bytes, c.result, {}, {}});
        CString text("old");
        EXPECT_EQ(CDevBas::mfRecvModel(dev.data(), text), c.code) << c.name;
        EXPECT_EQ(std::string(text.GetString(), static_cast<size_t>(text.GetLength())), c.text) << c.name;
        ASSERT_EQ(dev.port.calls.size(), 1u) << c.name;
        EXPECT_EQ(dev.port.calls[0].capacity, c.length) << c.name;
    }
}

// A longer reply by length under the string protocol is received straight
// into its text: the text must still end at the first zero byte, hold no
// byte the port did not place (what it claims but never wrote reads as a
// zero), and be empty after every failure, up to the size bound.
TEST(RecvModel, ALongTextReplyByLengthEndsAtItsFirstZeroAndHoldsOnlyPlacedBytes) {
    struct Case {
        const char* name;
        int length;
        std::string bytes;          // what the port has; it places no more than asked
        std::optional<int> result;  // what it claims instead of the count placed
        int code;
        std::string text;
    };
    const std::string big(1048576, 'x');
    const Case cases[] = {
        {"whole", 300, std::string(300, 'A') + "more", {}, 0, std::string(300, 'A')},
        {"a zero inside", 300, "AB" + std::string(1, '\0') + std::string(297, 'C'), {}, 0, "AB"},
        {"a zero first", 300, std::string(1, '\0') + std::string(299, 'C'), {}, 0, ""},
        {"a zero last", 257, std::string(256, 'D') + std::string(1, '\0'), {}, 0, std::string(256, 'D')},
        {"short", 300, std::string(299, 'A'), {}, -5, ""},
        {"nothing", 300, "", {}, -4, ""},
        {"a negative result", 300, std::string(300, 'A'), -1, -4, ""},
        {"claimed", 300, "AB", 300, 0, "AB"},
        {"claimed, more placed", 300, std::string(40, 'F'), 300, 0, std::string(40, 'F')},
        {"claims more than asked", 300, std::string(300, 'E') + "more", 5000, 0, std::string(300, 'E')},
        {"at the size bound", 1048576, big + "more", {}, 0, big},
        {"at the size bound, a zero last", 1048576, big.substr(1) + std::string(1, '\0'), {}, 0, big.substr(1)},
        {"above the size bound", 1048577, big + "y", {}, -2, ""},
    };
    for (const Case& c : cases) {
        Device dev({0, 1, 700, 13, c.length, 2});
        dev.port.queue({c.bytes, c.result, {}, {}});
        CString text("old");
        {
            // A block of the reply's size that held other bytes, for the
            // receive to be given again: a claimed byte must not show them
            // (the first few of a freed block the heap keeps for itself).
            const std::string stale(static_cast<size_t>(c.length), 'Z');
            CString held(stale.c_str());
        }
        EXPECT_EQ(CDevBas::mfRecvModel(dev.data(), text), c.code) << c.name;
        EXPECT_EQ(std::string(text.GetString(), static_cast<size_t>(text.GetLength())), c.text) << c.name;
        EXPECT_EQ(std::strlen(text.GetString()), static_cast<size_t>(text.GetLength())) << c.name;
        const size_t calls = c.code == -2 ? 0u : 1u;
        ASSERT_EQ(dev.port.calls.size(), calls) << c.name;
        if (calls == 1) {
            EXPECT_EQ(dev.port.calls[0].capacity, c.length) << c.name;
        }
    }
}
