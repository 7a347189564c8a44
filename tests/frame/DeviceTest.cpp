/*
 * Drives CDevCtrl through a fake host and a fake port and looks at the context and the channel
 * arrays it leaves behind. Slot 0 is not a channel and channels start at slot 1, so a channel
 * count of n needs n + 1 slots; the arrays grow to that size and keep it when a smaller count
 * follows. The other tests cover port kinds and null or faulty arguments, which must end in a
 * defined result.
 */
#include <gtest/gtest.h>

#include <climits>

#include "IDeviceCtrl.h"
#include "tests/support/Device.h"
#include "frame/DevCtrlTesting.h"

namespace {

using testing_support::Device;
using testing_support::FakeHost;
using testing_support::FakePort;

TEST(DeviceObject, CreateSetsTheContext) {
    FakeHost host;
    IDeviceCtrl* ctrl = new CDevCtrl("scale", &host);
    ASSERT_NE(ctrl, nullptr);
    auto* dev = dynamic_cast<CDevCtrl*>(ctrl);
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(static_cast<void*>(ctrl), static_cast<void*>(dev));  // the interface shares the object's address
    QOLT_DATA& d = DevCtrlTesting::context(*dev);
    EXPECT_STREQ(d.strDevName.GetString(), "scale");
    EXPECT_EQ(d.pHost, &host);
    EXPECT_EQ(d.pComm, nullptr);
    EXPECT_EQ(d.pArchive, nullptr);
    EXPECT_EQ(d.pConfig, nullptr);
    EXPECT_EQ(d.pfnGetParamType, &CDevCtrl::GetParamType_Fun);
    // -1 means that no channel has been counted yet; the first command raises it to 0 and so gives
    // one slot.
    EXPECT_EQ(DevCtrlTesting::channelCount(*dev), -1);
    EXPECT_EQ(DevCtrlTesting::values(*dev).GetSize(), 0);
    delete ctrl;  // through the interface, as DestroyDeviceCtrl does
}

TEST(DeviceObject, ArraysGrowButNeverDropKnownChannels) {
    Device dev;
    struct Step {
        int count, slots;
    };
    dev.ctrl->ChannelRefChange(nullptr, 2);
    EXPECT_EQ(DevCtrlTesting::values(*dev.ctrl).GetSize(), 3);
    // A recognisable value in slot 2, checked after the steps below to show that growing keeps the
    // old contents.
    DevCtrlTesting::values(*dev.ctrl)[2] = 9.0;
    // Counts 0 and -4 would need fewer slots, so the 3 that exist stay; count 3 needs 3 + 1 = 4.
    for (Step s : {Step{0, 3}, Step{-4, 3}, Step{3, 4}}) {
        dev.ctrl->ChannelRefChange(nullptr, s.count);
        EXPECT_EQ(DevCtrlTesting::values(*dev.ctrl).GetSize(), s.slots) << s.count;
        EXPECT_EQ(DevCtrlTesting::strings(*dev.ctrl).GetSize(), s.slots) << s.count;
        EXPECT_EQ(DevCtrlTesting::channelStates(*dev.ctrl).GetSize(), s.slots) << s.count;
    }
    EXPECT_EQ(DevCtrlTesting::values(*dev.ctrl)[2], 9.0);
    dev.run("FOO(x)");
    EXPECT_EQ(DevCtrlTesting::values(*dev.ctrl).GetSize(), 4);
    // A count whose count + 1 would overflow is capped instead.
    EXPECT_EQ(dev.ctrl->ChannelRefChange(nullptr, INT_MAX), 0);
    EXPECT_EQ(DevCtrlTesting::values(*dev.ctrl).GetSize(), MAX_CHANNEL_FLAGS + 1);
}

TEST(DeviceObject, FirstCommandGivesOneSlot) {
    FakeHost host;
    CDevCtrl dev("d", &host);
    EXPECT_EQ(dev.DevIOCtrl("FOO(1)"), 2);
    EXPECT_EQ(DevCtrlTesting::values(dev).GetSize(), 1);
    EXPECT_EQ(DevCtrlTesting::channelCount(dev), 0);
}

TEST(DeviceObject, PortKinds) {
    Device dev({1, 1, 500, 13, 8, 2}, false);
    struct Case {
        int kind;
        unsigned result;
        int commType;
    };
    // The order matters: kind 3 is refused with 0x80000001, and the 1 expected in nCommType is
    // what kind 2 left. The result is compared as unsigned because that code is negative as an
    // int.
    for (Case c : {Case{1, 0, 2}, Case{2, 0, 1}, Case{3, 0x80000001u, 1}}) {
        dev.port.commType = c.kind;
        EXPECT_EQ(static_cast<unsigned>(dev.ctrl->UpdataCommunication(&dev.port)), c.result) << c.kind;
        EXPECT_EQ(dev.data().nCommType, c.commType) << c.kind;
        EXPECT_EQ(dev.data().pComm, &dev.port);  // kept even when refused
    }
    EXPECT_EQ(dev.ctrl->UpdataCommunication(nullptr), 0);
    EXPECT_EQ(dev.data().pComm, nullptr);
}

TEST(DeviceObject, EveryOperationNamesTheDeviceFirst) {
    Device dev;
    const int flags[2] = {0, 0};
    dev.ctrl->CollectDevData(flags, 2);
    dev.run("FOO(1)");
    int v = 1;
    dev.ctrl->WriteChannel(0, DATATYPE_INT, &v);
    // Each of the three calls adds the device name once, so a second naming inside one operation
    // would fail too.
    EXPECT_EQ(dev.port.devices, (std::vector<std::string>{"dev", "dev", "dev"}));
}

TEST(Poll, WithoutHostReturnsMinusThreeAfterSizing) {
    FakePort port;
    CDevCtrl dev("d", nullptr);
    dev.UpdataCommunication(&port);
    const int flags[2] = {1, 1};
    // The arrays are sized (2 flags + 1 = 3 slots) and the device is named before the call gives
    // up, but no read reaches the port.
    EXPECT_EQ(dev.CollectDevData(flags, 2), -3);
    EXPECT_EQ(DevCtrlTesting::values(dev).GetSize(), 3);
    EXPECT_TRUE(port.calls.empty());
    EXPECT_EQ(port.devices.size(), 1u);
}

TEST(Poll, NoWantedChannelReceivesNothing) {
    Device dev;
    const int flags[2] = {0, 0};
    EXPECT_EQ(dev.ctrl->CollectDevData(flags, 2), 0);
    EXPECT_TRUE(dev.port.calls.empty());
    // State 4 marks a channel with nothing new; slot 0 is no channel and shows 1.
    EXPECT_EQ(DevCtrlTesting::channelStates(*dev.ctrl)[0], 1);
    EXPECT_EQ(DevCtrlTesting::channelStates(*dev.ctrl)[1], 4);
    EXPECT_EQ(DevCtrlTesting::channelStates(*dev.ctrl)[2], 4);
    EXPECT_TRUE(dev.host.deliveries.empty());
}

TEST(Poll, FaultyFlagArraysAreTreatedAsNoFlags) {
    Device dev;
    EXPECT_EQ(dev.ctrl->CollectDevData(nullptr, 5), 0);
    EXPECT_EQ(dev.ctrl->CollectDevData(nullptr, -1), 0);
    // Fewer than two flags: the receive step still has slots for channels 1 and 2.
    const int one[1] = {0};
    EXPECT_EQ(dev.ctrl->CollectDevData(one, 1), 0);
    EXPECT_GE(DevCtrlTesting::channelStates(*dev.ctrl).GetSize(), 3);
    EXPECT_TRUE(dev.host.deliveries.empty());
}

TEST(WriteChannel, UnknownTypeOrNullValueIsTheEmptyCommand) {
    Device dev;
    int v = 1;
    EXPECT_EQ(dev.ctrl->WriteChannel(0, static_cast<DATATYPE>(0), &v), 4);
    EXPECT_EQ(dev.ctrl->WriteChannel(0, DATATYPE_STRING, nullptr), 4);
    // The result of a write also lands in value slot 0, here as 4.0.
    EXPECT_EQ(DevCtrlTesting::values(*dev.ctrl)[0], 4.0);
    EXPECT_TRUE(dev.port.writes.empty());
}

TEST(DevIOCtrl, NullCommandIsTheEmptyCommand) {
    Device dev;
    EXPECT_EQ(dev.ctrl->DevIOCtrl(nullptr), 4);
}

}  // namespace
