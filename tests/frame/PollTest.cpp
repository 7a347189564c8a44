/*
 * Runs CollectDevData against queued replies and checks where the text ends up. The configured
 * protocol and end mode decide how a reply is read and whether it is stored in slot 1 as text or
 * in slot 2 as hex digits. The state of that slot becomes 3, the host is asked for the channel's
 * type, and a known type leads to a delivery; state 4 means nothing new. Channel slots count from
 * 1, but the host and the flag array count from 0, so slot k belongs to index k - 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Device.h"
#include "frame/DevCtrlTesting.h"

namespace {

using testing_support::Delivery;
using testing_support::Device;

// The poll's receive step: a reply by the configured end mode goes to
// channel 1 (string protocol) or 2 (hex protocol) and is delivered by the
// type the host reports for that channel.
TEST(PollReceive, TheReplyGoesToTheChannelOfTheProtocol) {
    struct Case {
        const char* name;
        int protocol;
        std::vector<int> flags;
        const char* reply;  // null: nothing arrives
        std::vector<int> states;
        std::string slot1, slot2;
        std::vector<int> queried;  // channel indexes whose type the host is asked
        int calls;
    };
    // Reply ABC under the hex protocol is stored as 414243, two digits a byte, in slot 2 and
    // reaches the host under index 1, although only the flag of index 0 was set. The protocol
    // picks the channel; the flags of these two only decide whether to receive.
    const Case cases[] = {
        {"string protocol", 0, {1, 0}, "ABC", {1, 3, 4}, "ABC", "", {0}, 1},
        {"hex protocol", 1, {1, 0}, "ABC", {1, 4, 3}, "", "414243", {1}, 1},
        {"either flag asks for a receive", 0, {0, 1}, "ABC", {1, 3, 4}, "ABC", "", {0}, 1},
        {"no flag, no receive", 0, {0, 0}, "ABC", {1, 4, 4}, "", "", {}, 0},
        {"an empty receive is no error", 0, {1, 1}, nullptr, {1, 4, 4}, "", "", {}, 1},
    };
    for (const Case& c : cases) {
        Device dev({c.protocol, 2, 500, 13, 8, 2});  // end mode 2: everything that comes
        // Both channels take strings, so a reply sent to the wrong one would still be delivered
        // and be caught by its index.
        dev.host.channelTypes = {{0, DATATYPE_STRING}, {1, DATATYPE_STRING}};
        if (c.reply != nullptr) dev.port.queue(testing_support::ReadReply{c.reply, {}, 0, {}});
        EXPECT_EQ(dev.ctrl->CollectDevData(c.flags.data(), static_cast<int>(c.flags.size())), 0) << c.name;
        const auto& states = DevCtrlTesting::channelStates(*dev.ctrl);
        EXPECT_EQ((std::vector<int>{states[0], states[1], states[2]}), c.states) << c.name;
        EXPECT_STREQ(DevCtrlTesting::strings(*dev.ctrl).GetData()[1].GetString(), c.slot1.c_str()) << c.name;
        EXPECT_STREQ(DevCtrlTesting::strings(*dev.ctrl).GetData()[2].GetString(), c.slot2.c_str()) << c.name;
        EXPECT_EQ(dev.host.channelTypeQueries, c.queried) << c.name;
        // ASSERT, not EXPECT, because deliveries[0] is read next and would be out of range if
        // nothing had been delivered.
        ASSERT_EQ(dev.host.deliveries.size(), c.queried.size()) << c.name;
        if (!c.queried.empty()) {
            EXPECT_EQ(dev.host.deliveries[0].channelIndex, c.queried[0]) << c.name;
            EXPECT_EQ(dev.host.deliveries[0].value, c.protocol == 0 ? c.slot1 : c.slot2) << c.name;
        }
        EXPECT_EQ(static_cast<int>(dev.port.calls.size()), c.calls) << c.name;
        // A poll leaves value slot 0 alone, unlike WriteChannel, which puts its result there.
        EXPECT_EQ(DevCtrlTesting::values(*dev.ctrl)[0], 0.0) << c.name;
    }
}

TEST(PollReceive, DeliveryFollowsTheTypeTheHostReports) {
    struct Case {
        int type;  // reported for channel index 0; 0: GetChannelType fails
        std::vector<Delivery> deliveries;
    };
    // A numeric type takes the value slot, not the text, so reply ABC is delivered as "0". Type 9
    // is none the device delivers, and the poll still returns 0.
    const Case cases[] = {
        {DATATYPE_STRING, {{0, DATATYPE_STRING, "ABC"}}},
        {DATATYPE_DOUBLE, {{0, DATATYPE_DOUBLE, "0"}}},  // the value slot, never written
        {DATATYPE_INT, {{0, DATATYPE_INT, "0"}}},
        {9, {}},
        {0, {}},
    };
    for (const Case& c : cases) {
        Device dev({0, 2, 500, 13, 8, 2});
        // Left without an entry, the fake host refuses the question.
        if (c.type != 0) dev.host.channelTypes[0] = c.type;
        dev.port.queue(testing_support::ReadReply{"ABC", {}, 0, {}});
        const int flags[2] = {1, 0};
        EXPECT_EQ(dev.ctrl->CollectDevData(flags, 2), 0) << c.type;
        ASSERT_EQ(dev.host.deliveries.size(), c.deliveries.size()) << c.type;
        for (size_t i = 0; i < c.deliveries.size(); ++i) {
            EXPECT_EQ(dev.host.deliveries[i].channelIndex, c.deliveries[i].channelIndex) << c.type;
            EXPECT_EQ(dev.host.deliveries[i].type, c.deliveries[i].type) << c.type;
            EXPECT_EQ(dev.host.deliveries[i].value, c.deliveries[i].value) << c.type;
        }
    }
}

TEST(PollReceive, ChannelsAboveTwoKeepTheHostsFlag) {
    // Only channels 1 and 2 receive. A higher channel keeps the flag the host
    // gave: 3 (a new value) is delivered with the slots it holds, 1 is not.
    struct Case {
        const char* name;
        std::vector<int> flags;
        std::vector<int> states;
        std::vector<int> queried;
    };
    // Flags {0, 0, 3, 1, 4} become states {1, 4, 4, 3, 1, 4}: slot 0 shows 1, slots 1 and 2 have
    // received nothing, and from slot 3 on the flags are copied. Only the 3 at index 2 makes the
    // device ask the host.
    const Case cases[] = {
        {"no receive", {0, 0, 3, 1, 4}, {1, 4, 4, 3, 1, 4}, {2}},
        {"with a receive", {1, 0, 3, 1}, {1, 3, 4, 3, 1}, {0, 2}},
        {"flag 1 above two asks for nothing", {0, 0, 1, 1}, {1, 4, 4, 1, 1}, {}},
    };
    for (const Case& c : cases) {
        Device dev({0, 2, 500, 13, 8, 2});
        // Index 3 has a type as well, so if the host is not asked about it, that is due to its
        // flag and not to a missing type.
        dev.host.channelTypes = {{0, DATATYPE_STRING}, {2, DATATYPE_STRING}, {3, DATATYPE_DOUBLE}};
        dev.port.queue(testing_support::ReadReply{"ABC", {}, 0, {}});
        EXPECT_EQ(dev.ctrl->CollectDevData(c.flags.data(), static_cast<int>(c.flags.size())), 0) << c.name;
        const auto& states = DevCtrlTesting::channelStates(*dev.ctrl);
        ASSERT_EQ(states.GetSize(), static_cast<int>(c.states.size())) << c.name;
        for (int k = 0; k < states.GetSize(); ++k) EXPECT_EQ(states[k], c.states[static_cast<size_t>(k)]) << c.name << k;
        EXPECT_EQ(dev.host.channelTypeQueries, c.queried) << c.name;
        ASSERT_EQ(dev.host.deliveries.size(), c.queried.size()) << c.name;
        // The conditional yields a temporary copy, which the const reference keeps alive to the
        // end of the loop body. The placeholder avoids calling back() on an empty vector, as in
        // the third case.
        const Delivery& last = dev.host.deliveries.empty() ? Delivery{-1, DATATYPE_INT, ""} : dev.host.deliveries.back();
        if (!c.queried.empty()) {
            EXPECT_EQ(last.channelIndex, 2) << c.name;
            EXPECT_EQ(last.value, "") << c.name;  // string slot 3 was never written
        }
    }
}

TEST(PollReceive, TheChannelTypeIsPresetToZeroAndAFailedAnswerIgnored) {
    struct Case {
        const char* name;
        bool declared;     // channel index 0 has a type
        bool writesAnyway; // a failing answer writes a type all the same
        size_t deliveries;
    };
    const Case cases[] = {
        {"answered", true, false, 1},
        {"refused", false, false, 0},
        {"refused with a type written", false, true, 0},
    };
    for (const Case& c : cases) {
        Device dev({0, 2, 500, 13, 8, 2});
        if (c.declared) dev.host.channelTypes[0] = DATATYPE_STRING;
        if (c.writesAnyway) dev.host.typeWrittenOnFailure = DATATYPE_STRING;
        dev.port.queue(testing_support::ReadReply{"ABC", {}, 0, {}});
        const int flags[2] = {1, 0};
        EXPECT_EQ(dev.ctrl->CollectDevData(flags, 2), 0) << c.name;
        // The variable handed to the host holds 0 at the call, and the list shows one question per
        // poll. In the third case the host writes a type but fails, and the failure wins: no
        // delivery.
        EXPECT_EQ(dev.host.channelTypePresets, std::vector<int>{0}) << c.name;
        EXPECT_EQ(dev.host.deliveries.size(), c.deliveries) << c.name;
    }
}

TEST(PollReceive, SettingsOnlyAStoredConfigurationHolds) {
    // SETPARAM refuses these values; a stored blob may hold them, and the
    // device keeps them. A poll never reports success for a reply that no
    // setting can keep, and no port call waits longer than ten minutes.
    struct Case {
        const char* name;
        std::vector<int> settings;
        const char* reply;
        int result;
        const char* op;  // the one read; null: none
        unsigned int wait;
        const char* delivered;  // to channel 1 or 2 by the protocol; null: nothing
    };
    // A protocol or end mode out of range gives -6 before any read. Start and stop characters
    // count by their low byte: 269 = 256 + 13 ends at \r, 258 = 256 + 2 starts at 0x02. A wait
    // below 0 becomes 500 and one above 600000 is cut to that. The start character is a literal of
    // its own, since "\x02AB" would be taken as one long escape.
    const Case cases[] = {
        {"protocol type 5", {5, 2, 500, 13, 8, 2}, "ABC", -6, nullptr, 0, nullptr},
        {"protocol type -1", {-1, 2, 500, 13, 8, 2}, "ABC", -6, nullptr, 0, nullptr},
        {"read end mode 7", {0, 7, 500, 13, 8, 2}, "ABC", -6, nullptr, 0, nullptr},
        {"read end mode -1", {1, -1, 500, 13, 8, 2}, "ABC", -6, nullptr, 0, nullptr},
        {"negative wait", {0, 2, -1, 13, 8, 2}, "ABC", 0, "ReadData", 500, "ABC"},
        {"wait above ten minutes", {0, 2, 700000, 13, 8, 2}, "ABC", 0, "ReadData", 600000, "ABC"},
        {"largest wait", {0, 2, 2147483647, 13, 8, 2}, "ABC", 0, "ReadData", 600000, "ABC"},
        {"stop character above 255", {0, 0, 500, 269, 8, 2}, "AB\r", 0, "ReadDataByStopChar", 500, "AB\r"},
        {"start character above 255", {1, 4, 500, 3, 8, 258}, "\x02" "AB\x03", 0, "ReadDataByStopChar", 500, "02414203"},
        {"negative stop length", {1, 1, 500, 13, -1, 2}, "ABC", 0, nullptr, 0, nullptr},
        {"stop length above 1 MiB", {1, 1, 500, 13, 2000000, 2}, "ABC", 0, nullptr, 0, nullptr},
    };
    for (const Case& c : cases) {
        Device dev(c.settings);
        dev.host.channelTypes = {{0, DATATYPE_STRING}, {1, DATATYPE_STRING}};
        dev.port.queue(testing_support::ReadReply{c.reply, {}, 0, {}});
        const int flags[2] = {1, 1};
        EXPECT_EQ(dev.ctrl->CollectDevData(flags, 2), c.result) << c.name;
        if (c.op == nullptr) {
            EXPECT_TRUE(dev.port.calls.empty()) << c.name;
            // Nothing was read, so the reply must still be queued and not thrown away.
            EXPECT_EQ(dev.port.replies.size(), 1u) << c.name << ": the reply stays in the port";
        } else {
            ASSERT_EQ(dev.port.calls.size(), 1u) << c.name;
            EXPECT_EQ(dev.port.calls[0].op, c.op) << c.name;
            EXPECT_EQ(dev.port.calls[0].wait, c.wait) << c.name;
        }
        if (c.delivered == nullptr) {
            EXPECT_TRUE(dev.host.deliveries.empty()) << c.name;
        } else {
            ASSERT_EQ(dev.host.deliveries.size(), 1u) << c.name;
            EXPECT_EQ(dev.host.deliveries[0].value, c.delivered) << c.name;
        }
    }
}

// Three polls with stop character 13. TWO lacks it, so slot 1 keeps ONE and its state falls to 4;
// only the first and third polls deliver.
TEST(PollReceive, ATextStaysUntilTheNextTextReplacesIt) {
    Device dev({0, 0, 500, 13, 8, 2});
    dev.host.channelTypes[0] = DATATYPE_STRING;
    const int flags[2] = {1, 1};
    dev.port.queue("ONE\r");
    dev.ctrl->CollectDevData(flags, 2);
    dev.port.queue("TWO");  // no stop character: not a valid reply
    dev.ctrl->CollectDevData(flags, 2);
    EXPECT_STREQ(DevCtrlTesting::strings(*dev.ctrl).GetData()[1].GetString(), "ONE\r");
    EXPECT_EQ(DevCtrlTesting::channelStates(*dev.ctrl)[1], 4);
    dev.port.queue("THREE\r");
    dev.ctrl->CollectDevData(flags, 2);
    EXPECT_STREQ(DevCtrlTesting::strings(*dev.ctrl).GetData()[1].GetString(), "THREE\r");
    ASSERT_EQ(dev.host.deliveries.size(), 2u);
    EXPECT_EQ(dev.host.deliveries[1].value, "THREE\r");
}

TEST(PollReceive, WithoutPortBothChannelsHaveNothingNew) {
    Device dev({0, 0, 500, 13, 8, 2}, false);
    dev.host.channelTypes[0] = DATATYPE_STRING;
    const int flags[2] = {1, 1};
    // A missing port is no error for a poll: it returns 0 and both channels are set to 4.
    EXPECT_EQ(dev.ctrl->CollectDevData(flags, 2), 0);
    EXPECT_EQ(DevCtrlTesting::channelStates(*dev.ctrl)[1], 4);
    EXPECT_EQ(DevCtrlTesting::channelStates(*dev.ctrl)[2], 4);
    EXPECT_TRUE(dev.host.deliveries.empty());
}

}  // namespace
