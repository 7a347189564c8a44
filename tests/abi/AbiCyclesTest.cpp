// Whole device lifetimes and whole library loads, many times over, through
// the built plug-in. Run under valgrind memcheck (scripts/memcheck) this is
// the proof that nothing leaks or touches freed memory across a host's long
// life: a panel creates and destroys devices and reloads drivers for weeks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IDeviceCtrl.h"
#include "tests/support/FakeHost.h"
#include "tests/support/FakePort.h"
#include "tests/support/Plugin.h"

namespace {

using testing_support::FakeHost;
using testing_support::FakePort;
using testing_support::Plugin;
using testing_support::ReadReply;

const unsigned char COUNTED_HEX[] = {0x20, 0x4E, 6, 0,  0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0xF4,
                                     1,    0,    0, 13, 0, 0, 0, 8, 0, 0, 0, 2, 0, 0, 0};
const unsigned char PLAIN_TEXT_BY_CR[] = {0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0, 13, 0, 0, 0};

// Commands that allocate on every layer: the interpreter's pieces, argument
// lists, variables, byte arrays, receive buffers, CRC engines, conversions.
const char* const COMMANDS[] = {
    "SENDANDRECV(0102,r,st)",
    "READ(r) SETPARAM(1=2)",
    "WRITE(0A0B0C)",
    "CRC-16/MODBUS(0103,crc)",
    "CHECKCRC(123456789,5,crc)",
    "UTF8TOUNICODE(a,r,0,st)",
    "ASCIITOUTF8(D6D0,r,0)",
    "RecvDataByStopChar(1,r,13,500,st)",
    "NOSUCHCOMMAND(1)",
    "",
};

void queueReplies(FakePort& port) {
    port.replies.clear();
    port.queue("\x01\x02\x03\r");
    port.queue(ReadReply{std::string(512, 'x'), {}, 1, {}});
    port.queue("tail\r");
}

// One device from creation to destruction; the variant decides what a host
// of that kind does on the way (cleanup or not, a second InitDevice, no
// port, no host).
void deviceLife(Plugin& lib, int variant) {
    FakeHost host;
    host.stringVar("r").doubleVar("st").doubleVar("crc").stringVar("a", "A\xE4\xB8\xAD");
    host.channelTypes = {{0, DATATYPE_STRING}, {1, DATATYPE_STRING}};
    FakePort port;
    queueReplies(port);

    IDeviceCtrl* dev = lib.create("cycle", variant == 3 ? nullptr : &host);
    ASSERT_NE(dev, nullptr);
    if (variant != 2) {
        EXPECT_EQ(dev->UpdataCommunication(&port), 0);
    }
    const bool hex = variant % 2 == 0;
    EXPECT_EQ(dev->InitDevice(hex ? COUNTED_HEX : PLAIN_TEXT_BY_CR,
                              hex ? static_cast<int>(sizeof COUNTED_HEX) : static_cast<int>(sizeof PLAIN_TEXT_BY_CR)),
              0);
    if (variant == 2) {
        EXPECT_EQ(dev->InitDevice(PLAIN_TEXT_BY_CR, sizeof PLAIN_TEXT_BY_CR), 0);
    }
    for (const char* command : COMMANDS) EXPECT_GE(dev->DevIOCtrl(command), 0) << command;
    const int flags[3] = {1, 1, 1};
    queueReplies(port);
    EXPECT_EQ(dev->CollectDevData(flags, 3), variant == 3 ? -3 : 0);
    int value = 7;
    EXPECT_GE(dev->WriteChannel(variant % 2, DATATYPE_INT, &value), 0);
    EXPECT_EQ(dev->ChannelRefChange(flags, 3), 0);
    if (variant != 1) {  // variant 1: the host forgets it
        EXPECT_EQ(dev->CleanupDevice(), 0);
    }
    EXPECT_EQ(lib.destroy(dev), 0);
}

TEST(AbiCycles, ManyDeviceLifetimes) {
    Plugin lib;
    ASSERT_TRUE(lib.open(COMM_LIBRARY_PATH)) << plugin::loadError();
    for (int i = 0; i < 400; ++i) {
        deviceLife(lib, i % 4);
        if (::testing::Test::HasFailure()) break;
    }
    lib.close();
}

TEST(AbiCycles, ManyLoadsAndUnloads) {
    for (int i = 0; i < 60; ++i) {
        Plugin lib;
        ASSERT_TRUE(lib.open(COMM_LIBRARY_PATH)) << plugin::loadError();
        deviceLife(lib, i % 4);
        lib.close();
        if (::testing::Test::HasFailure()) break;
    }
}

}  // namespace
