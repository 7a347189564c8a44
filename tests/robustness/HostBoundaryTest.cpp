// What a faulty host may pass at the plug-in's boundary: channel numbers and
// counts at the ends of the int range, and a device used before InitDevice.
// Each case ends with a documented result and no undefined behaviour (the
// asan preset turns any into a failure).
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "frame/DevCtrl.h"
#include "frame/DevCtrlTesting.h"
#include "service/DeviceConfig.h"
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
        Device dev;      // hexadecimal protocol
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
        EXPECT_EQ(DevCtrlTesting::values(*dev.ctrl).GetSize(), c.slots) << c.count;
        EXPECT_TRUE(dev.host.deliveries.empty()) << c.count;
        EXPECT_EQ(dev.ctrl->ChannelRefChange(c.flags, c.count), 0) << c.count;
    }
}

// A host that never calls InitDevice: every operation works with the
// defaults (hexadecimal protocol, 8-byte replies, wait 500) and none of them
// creates the configuration record, so a late InitDevice still reads its blob.
TEST(BeforeInitDevice, PollsWithZeroOneAndManyFlags) {
    struct Case {
        const char* name;
        std::vector<int> flags;
        bool noArray;
        int portReads;
        std::vector<int> deliveredTo;  // channel indices
    };
    const Case cases[] = {
        {"no array", {}, true, 0, {}},
        {"zero flags", {}, false, 0, {}},
        {"one flag: channel 2 exists for the receive but is not delivered", {1}, false, 1, {}},
        {"two flags", {0, 1}, false, 1, {1}},
        {"many flags", std::vector<int>(100, 1), false, 1, {1}},
    };
    for (const Case& c : cases) {
        FakeHost host;
        for (int i = 0; i < 100; ++i) host.channelTypes[i] = DATATYPE_STRING;
        FakePort port;
        port.queue("ABCDEFGH");
        CDevCtrl dev("d", &host);
        dev.UpdataCommunication(&port);
        const int count = static_cast<int>(c.flags.size());
        EXPECT_EQ(dev.CollectDevData(c.noArray ? nullptr : c.flags.data(), c.noArray ? 3 : count), 0) << c.name;
        EXPECT_EQ(static_cast<int>(port.calls.size()), c.portReads) << c.name;
        if (c.portReads > 0) {
            EXPECT_EQ(port.calls[0].op, "ReadDataByLength") << c.name;
            EXPECT_EQ(port.calls[0].capacity, 8) << c.name;
            EXPECT_EQ(port.calls[0].wait, 500u) << c.name;
        }
        std::vector<int> deliveredTo;
        for (const auto& d : host.deliveries) {
            deliveredTo.push_back(d.channelIndex);
            EXPECT_EQ(d.value, "4142434445464748") << c.name;
        }
        EXPECT_EQ(deliveredTo, c.deliveredTo) << c.name;
        EXPECT_EQ(DevCtrlTesting::context(dev).pConfig, nullptr) << c.name;
    }
}

TEST(BeforeInitDevice, CommandsUseTheDefaultsAndLeaveNoRecord) {
    struct Case {
        const char* command;
        int result;
        std::string written;
    };
    const Case cases[] = {
        {"SETPARAM(0=0)", 2, ""},  // nothing to change yet
        {"WRITE(0102)", 0, "\x01\x02"},
        {"READ(r,st)", 0, ""},
        {"SENDANDRECV(0A,r,st)", 0, "\x0A"},
    };
    for (const Case& c : cases) {
        FakeHost host;
        host.stringVar("r").doubleVar("st", 99);
        FakePort port;
        port.queue("ABCDEFGH");
        CDevCtrl dev("d", &host);
        dev.UpdataCommunication(&port);
        EXPECT_EQ(dev.DevIOCtrl(c.command), c.result) << c.command;
        std::string written;
        for (const std::string& w : port.writes) written += w;
        EXPECT_EQ(written, c.written) << c.command;
        for (unsigned int wait : port.writeWaits) EXPECT_EQ(wait, 500u) << c.command;
        if (c.result == 0 && !port.calls.empty()) {
            EXPECT_EQ(host.getString("r"), "4142434445464748") << c.command;
            EXPECT_EQ(host.getDouble("st"), 0.0) << c.command;
        }
        EXPECT_EQ(DevCtrlTesting::context(dev).pConfig, nullptr) << c.command;

        // The first InitDevice still reads its blob.
        const std::vector<unsigned char> blob = testing_support::countedBlob({0, 2, 1000, 10, 16, 3});
        dev.InitDevice(blob.data(), static_cast<int>(blob.size()));
        EXPECT_EQ(comm::readSetting(DevCtrlTesting::context(dev), SETTING_WAIT), 1000) << c.command;
        dev.CleanupDevice();
    }
}

}  // namespace
