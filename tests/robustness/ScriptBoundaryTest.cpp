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

// Each row runs on a fresh device and must leave r alone and put the code in st. A refused length
// gives -2 with no port call. The nan row is the exception: it becomes a length of 0, which is
// allowed, so the port is asked once, nothing arrives and the status is -4.
TEST(ScriptBoundary, ReceiveLengthsOutsideTheBoundAreUnusable) {
    struct Case {
        const char* command;
        double status;
        // This count separates a refusal made before the port is touched from a read that brought
        // nothing.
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
        // No row expects 99 as a status or leaves r changed, so these starting values show whether
        // each variable was written.
        dev.host.stringVar("r", "old").doubleVar("st", 99);
        // Bytes are waiting in every case, so a failure status cannot be put down to an empty
        // port.
        dev.port.queue("ABCD");
        dev.run(c.command);
        EXPECT_EQ(dev.host.getDouble("st"), c.status) << c.command;
        EXPECT_EQ(dev.host.getString("r"), "old") << c.command;
        EXPECT_EQ(static_cast<int>(dev.port.calls.size()), c.portCalls) << c.command;
    }
}

// SETPARAM stores any of these lengths and reports 0; the bound is applied only when data is
// collected. A change that moves the check into SETPARAM would break the first expectation here.
TEST(ScriptBoundary, StopLengthSettingOutsideTheBoundReceivesNothing) {
    for (const char* length : {"2147483647", "1048577", "-1", "-2147483648"}) {
        for (int endMode : {1, 3}) {
            // The six values are the settings by index, 0 to 5: protocol, end mode, wait, stop
            // character, stop length and start character. The SETPARAM below replaces the 8 at
            // index 4.
            Device dev({1, endMode, 100, 13, 8, 2});
            dev.host.channelTypes[1] = DATATYPE_STRING;
            EXPECT_EQ(dev.run("SETPARAM(4=" + std::string(length) + ")"), 0) << length;
            dev.port.queue("ABCDEFGH");
            // Both flags are set, so entries 1 and 2 of the channel states must each end at 4,
            // while the call itself still returns 0 and the host gets no delivery.
            const int flags[2] = {1, 1};
            EXPECT_EQ(dev.ctrl->CollectDevData(flags, 2), 0) << length;
            EXPECT_TRUE(dev.port.calls.empty()) << length << " mode " << endMode;
            EXPECT_EQ(DevCtrlTesting::channelStates(*dev.ctrl)[1], 4) << length;
            EXPECT_EQ(DevCtrlTesting::channelStates(*dev.ctrl)[2], 4) << length;
            EXPECT_TRUE(dev.host.deliveries.empty()) << length;
        }
    }
}

// Values are rounded before the range check, with halves going away from zero: -0.4 becomes 0 and
// is stored, -0.5 becomes -1 and is refused. A wait above 600000 is cut to 600000, whereas a
// character keeps only its low byte, so 2147483647 and -1 both give 255.
TEST(ScriptBoundary, SetParamIndicesAndValuesAtTheEnds) {
    struct Case {
        const char* items;
        int result;  // as DevIOCtrl reports it
        // For a refused item this names a setting that must still hold its starting value. Items
        // with an index that does not exist look at the protocol.
        int index;
        int stored;
    };
    const Case cases[] = {
        {"2147483647=1", 2, SETTING_PROTOCOL, 1},  {"-1=0", 2, SETTING_PROTOCOL, 1},
        {"6=0", 2, SETTING_PROTOCOL, 1},           {"0=2147483647", 2, SETTING_PROTOCOL, 1},
        {"1=-2147483648", 2, SETTING_END_MODE, 1}, {"3=2147483647", 0, SETTING_STOP_CHAR, 255},
        {"5=-1", 0, SETTING_START_CHAR, 255},      {"2=1e300", 0, SETTING_WAIT, 600000},
        {"2=-1e300", 2, SETTING_WAIT, 500},        {"4=nan", 0, SETTING_STOP_LENGTH, 0},
        {"2=3000000000", 0, SETTING_WAIT, 600000}, {"2=600000.4", 0, SETTING_WAIT, 600000},
        {"2=599999.5", 0, SETTING_WAIT, 600000},   {"2=-0.4", 0, SETTING_WAIT, 0},
        {"2=-0.5", 2, SETTING_WAIT, 500},          {"2=nan", 0, SETTING_WAIT, 0},
        {"4=1e300", 0, SETTING_STOP_LENGTH, -1},   {"4=-1e300", 0, SETTING_STOP_LENGTH, INT_MIN},
    };
    for (const Case& c : cases) {
        // The default device starts with protocol 1, end mode 1 and a wait of 500, which are the
        // values the refused rows expect to find again.
        Device dev;
        EXPECT_EQ(dev.run("SETPARAM(" + std::string(c.items) + ")"), c.result) << c.items;
        EXPECT_EQ(dev.setting(c.index), c.stored) << c.items;
    }
}

TEST(ScriptBoundary, WaitArgumentsReachThePortWithinTenMinutes) {
    // A port call cannot be interrupted: its wait is all that bounds it. A
    // negative wait is refused rather than handed over as 4294967295 ms.
    struct Case {
        const char* wait;
        int status;
        unsigned int handed;  // of the one read, when there is one
    };
    // The upper end is clamped and the lower end refused: 600001 is handed over as 600000 with
    // status 0, while -0.5 rounds to -1 and gives -2.
    for (Case c : {Case{"2147483647", 0, 600000u}, Case{"600001", 0, 600000u}, Case{"600000", 0, 600000u},
                   Case{"599999", 0, 599999u}, Case{"1e300", 0, 600000u}, Case{"3000000000", 0, 600000u},
                   Case{"0", 0, 0u}, Case{"-1", -2, 0u}, Case{"-1e300", -2, 0u}, Case{"-0.5", -2, 0u}}) {
        Device dev;
        dev.host.stringVar("r", "old").doubleVar("st", 99);
        // The reply ends with character 13, so an accepted wait finishes in a single read with
        // status 0.
        dev.port.queue("AB\r");
        dev.run("RecvDataByStopChar(1," + std::string(c.wait) + ",13,r,st)");
        EXPECT_EQ(dev.host.getDouble("st"), c.status) << c.wait;
        if (c.status != 0) {
            EXPECT_TRUE(dev.port.calls.empty()) << c.wait;
            EXPECT_EQ(dev.host.getString("r"), "old") << c.wait;
            // A refused wait made no port call, so there is no first call to inspect.
            continue;
        }
        ASSERT_EQ(dev.port.calls.size(), 1u) << c.wait;
        EXPECT_EQ(dev.port.calls[0].wait, c.handed) << c.wait;
    }
}

TEST(ScriptBoundary, EveryReceiveCommandRefusesANegativeWait) {
    const char* const commands[] = {
        "RecvDataByLength(1,WAIT,2,r,st)",
        "RecvDataByStopChar(1,WAIT,13,r,st)",
        "RecvDataByTime(1,WAIT,r,st)",
        "RecvDataByStopCharOrLength(1,WAIT,8,13,r,st)",
        "RecvDataByStartCharAndStopChar(1,WAIT,2,13,r,st)",
    };
    for (const char* command : commands) {
        for (const char* wait : {"-1", "w", "9e9"}) {  // w: an int variable holding -5
            std::string text = command;
            // Every command must contain WAIT: without it find returns npos and replace throws.
            text.replace(text.find("WAIT"), 4, wait);
            Device dev;
            dev.host.stringVar("r", "old").doubleVar("st", 99).intVar("w", -5);
            // The literal is split because a hex escape takes as many hex digits as follow;
            // unsplit, the A and B would become part of it.
            dev.port.queue("\x02" "AB\r");
            dev.run(text);
            // 9e9 is the counter-example: too long a wait is shortened, not refused. Only the
            // first call is checked, since the read by time may make more than one.
            if (std::string(wait) == "9e9") {
                ASSERT_FALSE(dev.port.calls.empty()) << text;
                EXPECT_EQ(dev.port.calls[0].wait, 600000u) << text;
                continue;
            }
            EXPECT_EQ(dev.host.getDouble("st"), -2) << text;
            EXPECT_EQ(dev.host.getString("r"), "old") << text;
            EXPECT_TRUE(dev.port.calls.empty()) << text;
        }
    }
}

}  // namespace
