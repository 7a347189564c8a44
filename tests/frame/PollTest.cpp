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
    const Case cases[] = {
        {"string protocol", 0, {1, 0}, "ABC", {1, 3, 4}, "ABC", "", {0}, 1},
        {"hex protocol", 1, {1, 0}, "ABC", {1, 4, 3}, "", "414243", {1}, 1},
        {"either flag asks for a receive", 0, {0, 1}, "ABC", {1, 3, 4}, "ABC", "", {0}, 1},
        {"no flag, no receive", 0, {0, 0}, "ABC", {1, 4, 4}, "", "", {}, 0},
        {"an empty receive is no error", 0, {1, 1}, nullptr, {1, 4, 4}, "", "", {}, 1},
    };
    for (const Case& c : cases) {
        Device dev({c.protocol, 2, 500, 13, 8, 2});  // end mode 2: everything that comes
        dev.host.channelTypes = {{0, DATATYPE_STRING}, {1, DATATYPE_STRING}};
        if (c.reply != nullptr) dev.port.queue(testing_support::ReadReply{c.reply, {}, 0, {}});
        EXPECT_EQ(dev.ctrl->CollectDevData(c.flags.data(), static_cast<int>(c.flags.size())), 0) << c.name;
        const auto& states = DevCtrlTesting::channelStates(*dev.ctrl);
        EXPECT_EQ((std::vector<int>{states[0], states[1], states[2]}), c.states) << c.name;
        EXPECT_STREQ(DevCtrlTesting::strings(*dev.ctrl).GetData()[1].GetString(), c.slot1.c_str()) << c.name;
        EXPECT_STREQ(DevCtrlTesting::strings(*dev.ctrl).GetData()[2].GetString(), c.slot2.c_str()) << c.name;
        EXPECT_EQ(dev.host.channelTypeQueries, c.queried) << c.name;
        ASSERT_EQ(dev.host.deliveries.size(), c.queried.size()) << c.name;
        if (!c.queried.empty()) {
            EXPECT_EQ(dev.host.deliveries[0].channelIndex, c.queried[0]) << c.name;
            EXPECT_EQ(dev.host.deliveries[0].value, c.protocol == 0 ? c.slot1 : c.slot2) << c.name;
        }
        EXPECT_EQ(static_cast<int>(dev.port.calls.size()), c.calls) << c.name;
        EXPECT_EQ(DevCtrlTesting::values(*dev.ctrl)[0], 0.0) << c.name;
    }
}

TEST(PollReceive, DeliveryFollowsTheTypeTheHostReports) {
    struct Case {
        int type;  // reported for channel index 0; 0: GetChannelType fails
        std::vector<Delivery> deliveries;
    };
    const Case cases[] = {
        {DATATYPE_STRING, {{0, DATATYPE_STRING, "ABC"}}},
        {DATATYPE_DOUBLE, {{0, DATATYPE_DOUBLE, "0"}}},  // the value slot, never written
        {DATATYPE_INT, {{0, DATATYPE_INT, "0"}}},
        {9, {}},
        {0, {}},
    };
    for (const Case& c : cases) {
        Device dev({0, 2, 500, 13, 8, 2});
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
    EXPECT_EQ(dev.ctrl->CollectDevData(flags, 2), 0);
    EXPECT_EQ(DevCtrlTesting::channelStates(*dev.ctrl)[1], 4);
    EXPECT_EQ(DevCtrlTesting::channelStates(*dev.ctrl)[2], 4);
    EXPECT_TRUE(dev.host.deliveries.empty());
}

}  // namespace
