// What a faulty host may pass at the plug-in's boundary: channel numbers and
// counts at the ends of the int range, and a device used before InitDevice.
// Each case ends with a documented result and no undefined behaviour (the
// asan preset turns any into a failure).
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "frame/DevCtrl.h"
#include "frame/DeviceConfig.h"
#include "tests/support/Device.h"

namespace {

using testing_support::Device;
using testing_support::FakeHost;
using testing_support::FakePort;

TEST(HostBoundary, ChannelNumbersAtTheEndsOfTheIntRange) {
    // Channel index + 1 must not overflow; such channels suit no protocol
    // (the hexadecimal protocol takes every channel but 1, so the value goes out).
    struct Case {
        int channel;
        int result;
        size_t writes;
    };
    for (Case c : {Case{INT_MAX, 0, 1}, Case{INT_MIN, 0, 1}, Case{-1, 0, 1}, Case{0, 3, 0}}) {
        Device dev;  // hexadecimal protocol
        int value = 17;  // "17": one byte in hexadecimal
        EXPECT_EQ(dev.ctrl->WriteChannel(c.channel, DATATYPE_INT, &value), c.result) << c.channel;
        EXPECT_EQ(dev.port.writes.size(), c.writes) << c.channel;
    }
}

TEST(HostBoundary, FlagCountsAtTheEndsOfTheIntRange) {
    struct Case {
        const int* flags;
        int count;
        int slots;  // array size afterwards
    };
    static const int two[2] = {0, 0};
    for (Case c : {Case{nullptr, INT_MAX, 3}, Case{nullptr, INT_MIN, 3}, Case{two, -1, 3}, Case{two, 0, 3}}) {
        Device dev;
        EXPECT_EQ(dev.ctrl->CollectDevData(c.flags, c.count), 0) << c.count;
        EXPECT_EQ(dev.ctrl->values().GetSize(), c.slots) << c.count;
        EXPECT_TRUE(dev.host.deliveries.empty()) << c.count;
        EXPECT_EQ(dev.ctrl->ChannelRefChange(c.flags, c.count), 0) << c.count;
    }
}

}  // namespace
