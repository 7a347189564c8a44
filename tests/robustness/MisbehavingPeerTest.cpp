// Peers that break the port's contract or never stop talking, met through
// the device object as the host drives it: polls and receive commands. The
// read routines' own tests prove the bounds call by call; these prove that
// every road from the host to a receive ends, with the documented result.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "serial/ReceiveBounds.h"
#include "tests/support/Device.h"
#include "tests/support/FakeClock.h"

namespace {

using testing_support::Device;
using testing_support::FakeClock;
using testing_support::ReadReply;

constexpr int BLOCK = 512;
const std::string FULL_BLOCK(BLOCK, 'x');  // never the stop character 13, no start 2

ReadReply claiming(const std::string& bytes, int result) { return ReadReply{bytes, result, {}, {}}; }

// settings: protocol 0 (plain text), the given end mode, wait 100, stop 13,
// stop length 8, start 2.
std::vector<int> plain(int endMode) { return {0, endMode, 100, 13, 8, 2}; }

TEST(NeverPausingPeer, EveryPollEndsWithinTheSizeBound) {
    const FakeClock frozen;  // only the size bound can end these receives
    struct Case {
        int endMode;
        size_t delivered;  // characters delivered to channel 1 (0: nothing)
    };
    // Modes 1 and 3 make one call for the stop length; 0 and 4 never see the
    // stop character (-5); 2 takes 1 MiB and reports it as a reply.
    for (Case c : {Case{0, 0}, Case{1, 8}, Case{2, MAX_RECEIVE_BYTES}, Case{3, 8}, Case{4, 0}}) {
        Device dev(plain(c.endMode));
        dev.host.channelTypes[0] = DATATYPE_STRING;
        dev.port.endless = ReadReply{FULL_BLOCK, {}, 1, {}};
        const int flags[2] = {1, 0};
        EXPECT_EQ(dev.ctrl->CollectDevData(flags, 2), 0) << c.endMode;
        const size_t got = dev.host.deliveries.empty() ? 0 : dev.host.deliveries[0].value.size();
        EXPECT_EQ(got, c.delivered) << c.endMode;
        EXPECT_LE(dev.port.calls.size(), static_cast<size_t>(MAX_RECEIVE_BYTES / BLOCK)) << c.endMode;
    }
}

TEST(NeverPausingPeer, ReceiveCommandsEndWithTheirCodes) {
    const FakeClock frozen;
    // A length read is one call: its peer offers more than the largest
    // length a script may ask for.
    const std::string moreThanTheBound(MAX_RECEIVE_BYTES + 100, 'x');
    struct Case {
        const char* command;
        const std::string& offered;  // what every port call offers
        double status;
        size_t received;  // length of the text stored into r
    };
    const Case cases[] = {
        {"RecvDataByTime(1,100,r,st)", FULL_BLOCK, 0, MAX_RECEIVE_BYTES},
        {"RecvDataByStopChar(1,100,13,r,st)", FULL_BLOCK, -5, 0},
        {"RecvDataByStartCharAndStopChar(1,100,2,13,r,st)", FULL_BLOCK, -5, 0},
        {"RecvDataByStartStrAndStopStr(1,AB,END,r,st)", FULL_BLOCK, -5, 0},
        {"RecvDataByLength(1,100,1048576,r,st)", moreThanTheBound, 0, MAX_RECEIVE_BYTES},
        {"RecvDataByStopCharOrLength(1,100,1048576,13,r,st)", moreThanTheBound, 0, MAX_RECEIVE_BYTES},
    };
    for (const Case& c : cases) {
        Device dev(plain(2));
        dev.host.stringVar("r").doubleVar("st", 99);
        dev.port.endless = ReadReply{c.offered, {}, 1, {}};
        dev.run(c.command);
        EXPECT_EQ(dev.host.getDouble("st"), c.status) << c.command;
        EXPECT_EQ(dev.host.getString("r").size(), c.received) << c.command;
    }
}

TEST(NeverPausingPeer, TheTimeBoundEndsAPeerThatTricklesForever) {
    // A hundred bytes per call and a clock that moves a second per reading:
    // the larger of 10 s and 20 waits ends it long before the size bound. The
    // longest wait a port is handed (ten minutes) makes the time bound longer
    // than the size bound takes to reach.
    struct Case {
        const char* command;
        size_t atMost;
    };
    for (Case c : {Case{"RecvDataByTime(1,100,r,st)", 1200}, Case{"RecvDataByTime(1,600000,r,st)", MAX_RECEIVE_BYTES},
                   Case{"RecvDataByTime(1,2147483647,r,st)", MAX_RECEIVE_BYTES}}) {
        const FakeClock oneSecondPerReading(std::chrono::seconds{1});
        Device dev(plain(2));
        dev.host.stringVar("r").doubleVar("st", 99);
        dev.port.endless = ReadReply{std::string(100, 'y'), {}, 1, {}};
        dev.run(c.command);
        EXPECT_EQ(dev.host.getDouble("st"), 0.0) << c.command;
        EXPECT_GE(dev.host.getString("r").size(), 1u) << c.command;
        EXPECT_LE(dev.host.getString("r").size(), c.atMost) << c.command;
    }
}

TEST(LyingPeer, ClaimsMoreBytesThanItsBufferHolds) {
    // The port places a few bytes and claims far more: the driver takes at
    // most the buffer it handed over (the rest of it zero bytes).
    struct Case {
        const char* command;
        ReadReply reply;
        double status;
        std::string text;
    };
    const Case cases[] = {
        {"RecvDataByLength(0,100,4,r,st)", claiming("ABCDEFGH", 100000), 0, "41424344"},
        {"RecvDataByLength(0,100,4,r,st)", claiming("AB", INT_MAX), 0, "41420000"},
        {"RecvDataByStopCharOrLength(0,100,4,13,r,st)", claiming("A\r", INT_MAX), 0, "410D0000"},
        {"RecvDataByTime(1,100,r,st)", ReadReply{"AB", INT_MAX, 0, {}}, 0, "AB"},
        // A claimed full block of zeros after the stop: the last byte is 0, not 13.
        {"RecvDataByStopChar(1,100,13,r,st)", claiming("AB\r", INT_MAX), -5, "old"},
        {"RecvDataByStartStrAndStopStr(0,,0D,r,st)", ReadReply{"AB\r", INT_MAX, {}, INT_MAX}, 0, "41420D"},
    };
    for (const Case& c : cases) {
        Device dev(plain(2));
        dev.host.stringVar("r", "old").doubleVar("st", 99);
        dev.port.queue(c.reply);
        dev.run(c.command);
        EXPECT_EQ(dev.host.getDouble("st"), c.status) << c.command;
        EXPECT_EQ(dev.host.getString("r"), c.text) << c.command;
    }
}

TEST(LyingPeer, NegativeResultsAndCountsMeanNothingCame) {
    struct Case {
        const char* command;
        ReadReply reply;
        double status;
    };
    const Case cases[] = {
        {"RecvDataByLength(1,100,4,r,st)", claiming("ABCD", -5), -4},
        {"RecvDataByLength(1,100,4,r,st)", claiming("ABCD", INT_MIN), -4},
        {"RecvDataByStopChar(1,100,13,r,st)", claiming("AB\r", -1), -4},
        {"RecvDataByTime(1,100,r,st)", claiming("AB", -1), -4},
        {"RecvDataByStopCharOrLength(1,100,4,13,r,st)", claiming("A\r", INT_MIN), -4},
        // Data, then a negative in/out count: the receive ends with what came.
        {"RecvDataByTime(1,100,r,st)", ReadReply{"AB", {}, -1, {}}, 0},
        // A full block and a negative stop count: the stop bytes are not compared.
        {"RecvDataByStartStrAndStopStr(1,,END,r,st)", ReadReply{FULL_BLOCK, {}, {}, -7}, -5},
    };
    for (const Case& c : cases) {
        Device dev(plain(2));
        dev.host.stringVar("r", "old").doubleVar("st", 99);
        dev.port.queue(c.reply);
        dev.port.queue("late\r");  // must not be needed to end the receive
        dev.run(c.command);
        EXPECT_EQ(dev.host.getDouble("st"), c.status) << c.command;
        EXPECT_EQ(dev.port.replies.size(), 1u) << c.command;
    }
}

TEST(LyingPeer, AlternatingEmptyAndFullBlocksGiveOneBlockPerPoll) {
    // Under the time mode an empty read ends a receive; the next poll takes
    // the next block. Nothing is lost between polls and nothing is joined.
    Device dev({1, 2, 100, 13, 8, 2});  // hexadecimal protocol: channel 2
    dev.host.channelTypes[1] = DATATYPE_STRING;
    for (char fill : {'A', 'B', 'C'}) {
        dev.port.queue(ReadReply{std::string(BLOCK, fill), {}, 1, {}});
        dev.port.queue(claiming("", 0));
    }
    const int flags[2] = {0, 1};
    for (int poll = 0; poll < 4; ++poll) EXPECT_EQ(dev.ctrl->CollectDevData(flags, 2), 0) << poll;
    ASSERT_EQ(dev.host.deliveries.size(), 3u);
    for (const auto& delivery : dev.host.deliveries) {
        EXPECT_EQ(delivery.channelIndex, 1);
        EXPECT_EQ(delivery.value.size(), static_cast<size_t>(2 * BLOCK));
    }
    EXPECT_EQ(dev.host.deliveries[2].value.substr(0, 2), "43");
    EXPECT_TRUE(dev.port.replies.empty());
}

}  // namespace
