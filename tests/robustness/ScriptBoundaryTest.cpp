// Lengths, counts, indices and wait times from scripts and settings at the
// ends of the int range and below zero. None may turn into a huge
// allocation, a wrapped-around size or undefined behaviour; each has the
// documented outcome.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "service/DeviceConfig.h"
#include "tests/support/Device.h"
#include "frame/DevCtrlTesting.h"

namespace {

using testing_support::Device;

TEST(ScriptBoundary, ReceiveLengthsOutsideTheBoundAreUnusable) {
    struct Case {
        const char* command;
        double status;
        int portCalls;
    };
    const Case cases[] = {
        {"RecvDataByLength(1,100,2147483647,r,st)", -2, 0},
        {"RecvDataByLength(1,100,1048577,r,st)", -2, 0},
        {"RecvDataByLength(1,100,-1,r,st)", -2, 0},
        {"RecvDataByLength(1,100,-2147483648,r,st)", -2, 0},
        {"RecvDataByLength(1,100,2147483648,r,st)", -2, 0},  // wraps to INT_MIN
        {"RecvDataByLength(1,100,1e300,r,st)", -2, 0},       // saturates
        {"RecvDataByLength(1,100,nan,r,st)", -4, 1},         // NaN is 0: a length of 0 is asked for
        {"RecvDataByStopCharOrLength(1,100,2147483647,13,r,st)", -2, 0},
        {"RecvDataByStopCharOrLength(1,100,-1,13,r,st)", -2, 0},
        {"RecvDataByStopCharOrLength(1,100,0,13,r,st)", -2, 0},
    };
    for (const Case& c : cases) {
        Device dev;
        dev.host.stringVar("r", "old").doubleVar("st", 99);
        dev.port.queue("ABCD");
        dev.run(c.command);
        EXPECT_EQ(dev.host.getDouble("st"), c.status) << c.command;
        EXPECT_EQ(dev.host.getString("r"), "old") << c.command;
        EXPECT_EQ(static_cast<int>(dev.port.calls.size()), c.portCalls) << c.command;
    }
}

TEST(ScriptBoundary, StopLengthSettingOutsideTheBoundReceivesNothing) {
    for (const char* length : {"2147483647", "1048577", "-1", "-2147483648"}) {
        for (int endMode : {1, 3}) {
            Device dev({1, endMode, 100, 13, 8, 2});
            dev.host.channelTypes[1] = DATATYPE_STRING;
            EXPECT_EQ(dev.run("SETPARAM(4=" + std::string(length) + ")"), 0) << length;
            dev.port.queue("ABCDEFGH");
            const int flags[2] = {1, 1};
            EXPECT_EQ(dev.ctrl->CollectDevData(flags, 2), 0) << length;
            EXPECT_TRUE(dev.port.calls.empty()) << length << " mode " << endMode;
            EXPECT_EQ(DevCtrlTesting::channelStates(*dev.ctrl)[1], 4) << length;
            EXPECT_EQ(DevCtrlTesting::channelStates(*dev.ctrl)[2], 4) << length;
            EXPECT_TRUE(dev.host.deliveries.empty()) << length;
        }
    }
}

TEST(ScriptBoundary, SetParamIndicesAndValuesAtTheEnds) {
    struct Case {
        const char* items;
        int result;  // as DevIOCtrl reports it
        int index;
        int stored;
    };
    const Case cases[] = {
        {"2147483647=1", 2, SETTING_PROTOCOL, 1},  {"-1=0", 2, SETTING_PROTOCOL, 1},
        {"6=0", 2, SETTING_PROTOCOL, 1},           {"0=2147483647", 2, SETTING_PROTOCOL, 1},
        {"1=-2147483648", 2, SETTING_END_MODE, 1}, {"3=2147483647", 0, SETTING_STOP_CHAR, 255},
        {"5=-1", 0, SETTING_START_CHAR, 255},      {"2=1e300", 0, SETTING_WAIT, -1},
        {"2=-1e300", 0, SETTING_WAIT, INT_MIN},    {"4=nan", 0, SETTING_STOP_LENGTH, 0},
    };
    for (const Case& c : cases) {
        Device dev;
        EXPECT_EQ(dev.run("SETPARAM(" + std::string(c.items) + ")"), c.result) << c.items;
        EXPECT_EQ(dev.setting(c.index), c.stored) << c.items;
    }
}

TEST(ScriptBoundary, WaitTimesReachThePortAsUnsignedValues) {
    struct Case {
        const char* wait;
        unsigned int handed;
    };
    for (Case c : {Case{"2147483647", 2147483647u}, Case{"-1", 4294967295u}, Case{"1e300", 4294967295u},
                   Case{"-1e300", 2147483648u}, Case{"0", 0u}}) {
        Device dev;
        dev.host.stringVar("r").doubleVar("st");
        dev.port.queue("AB\r");
        dev.run("RecvDataByStopChar(1," + std::string(c.wait) + ",13,r,st)");
        ASSERT_EQ(dev.port.calls.size(), 1u) << c.wait;
        EXPECT_EQ(dev.port.calls[0].wait, c.handed) << c.wait;
        EXPECT_EQ(dev.host.getDouble("st"), 0.0) << c.wait;
    }
}

}  // namespace
