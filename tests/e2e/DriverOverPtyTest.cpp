// The built plug-in as a host runs it: loaded by its exports, given the real
// serial port object on a pseudo-terminal, and talking to a simulated device.
// What the device receives and what lands in the variables is checked.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "IDeviceCtrl.h"
#include "port/SerialPort.h"
#include "sim/ModbusCrc.h"
#include "sim/Simulator.h"
#include "tests/support/SharedLibrary.h"
#include "tests/support/FakeHost.h"
#include "tests/support/HexText.h"

namespace {

using CreateFn = IDeviceCtrl* (*)(const char*, IDevHost*);
using DestroyFn = int (*)(void*);

struct DeviceSettings {
    int protocol;  // 0 string, 1 hexadecimal
    int endMode;   // 0 stop char, 1 length, 2 time, 3 stop char or length, 4 start and stop char
    int wait;
    int stopChar;
    int stopLength;
    int startChar;
};

// The counted form: marker 20000, the number of values, then the values, little-endian.
std::vector<unsigned char> countedBlob(const DeviceSettings& s) {
    std::vector<unsigned char> blob{0x20, 0x4E};
    auto put = [&blob](std::int32_t value) {
        for (int shift = 0; shift < 32; shift += 8) blob.push_back(static_cast<unsigned char>(static_cast<std::uint32_t>(value) >> shift));
    };
    put(6);
    for (int value : {s.protocol, s.endMode, s.wait, s.stopChar, s.stopLength, s.startChar}) put(value);
    return blob;
}

std::string withCrc(std::string body) {
    const unsigned int crc = comm_host::modbusCrc(reinterpret_cast<const unsigned char*>(body.data()), body.size());
    body += static_cast<char>(crc & 0xFF);
    body += static_cast<char>(crc >> 8);
    return body;
}

class DriverOverPty : public ::testing::Test {
protected:
    void SetUp() override {
        library = plugin::openLibrary(COMM_LIBRARY_PATH);
        ASSERT_NE(library, nullptr) << plugin::loadError();
        create = reinterpret_cast<CreateFn>(plugin::findSymbol(library, "CreateDeviceCtrl"));
        destroy = reinterpret_cast<DestroyFn>(plugin::findSymbol(library, "DestroyDeviceCtrl"));
        ASSERT_NE(create, nullptr);
        ASSERT_NE(destroy, nullptr);
        host.stringVar("reply", "untouched").intVar("st", 99);
    }

    void attach(const std::string& simulator, const DeviceSettings& settings) {
        std::string error;
        device = comm_host::startSimulator(simulator, lineSettings, error);
        ASSERT_TRUE(device) << error;
        port = comm_host::SerialPort::open(device->portPath(), lineSettings, error);
        ASSERT_TRUE(port) << error;
        driver = create("meter", &host);
        ASSERT_NE(driver, nullptr);
        ASSERT_EQ(driver->UpdataCommunication(port.get()), 0);
        const std::vector<unsigned char> blob = countedBlob(settings);
        ASSERT_EQ(driver->InitDevice(blob.data(), static_cast<int>(blob.size())), 0);
    }

    int command(const std::string& text) { return driver->DevIOCtrl(text.c_str()); }

    void TearDown() override {
        if (driver != nullptr) {
            driver->CleanupDevice();
            destroy(driver);
        }
        port.reset();
        device.reset();
        if (library != nullptr) plugin::closeLibrary(library);
    }

    comm_host::PortSettings lineSettings;
    testing_support::FakeHost host;
    std::unique_ptr<comm_host::SimulatedDevice> device;
    std::unique_ptr<comm_host::SerialPort> port;
    void* library = nullptr;
    CreateFn create = nullptr;
    DestroyFn destroy = nullptr;
    IDeviceCtrl* driver = nullptr;
};

TEST_F(DriverOverPty, HexRequestGetsAFixedLengthReplyFromTheModbusSlave) {
    attach("modbus", {1, 1, 500, 13, 7, 2});
    EXPECT_EQ(command("SENDANDRECV(01 03 00 00 00 01 84 0A,reply,st)"), 0);
    EXPECT_EQ(host.getInt("st"), 0);
    EXPECT_EQ(host.getString("reply"), testing_support::hexText(withCrc(std::string("\x01\x03\x02\x00\x64", 5))));
    EXPECT_EQ(port->currentDevice(), "meter");
}

TEST_F(DriverOverPty, TextReplyEndsAtTheCarriageReturn) {
    attach("text", {0, 0, 500, 13, 8, 2});
    const struct {
        std::string request, reply;
    } cases[] = {
        {"ID\r", "COMM-SIM 1.0\r"},
        {"TEMP?\r", "23.5\r"},
        {"NAME?\r", "\xCE\xC2\xB6\xC8\xB4\xAB\xB8\xD0\xC6\xF7\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        host.stringVar("req", c.request);
        EXPECT_EQ(command("SENDANDRECV(req,reply,st)"), 0);
        EXPECT_EQ(host.getInt("st"), 0);
        EXPECT_EQ(host.getString("reply"), c.reply);
    }
}

// The text device answers "PARTS?" in three writes with pauses between them.
TEST_F(DriverOverPty, ReplySplitAcrossSeveralWritesIsReceivedWhole) {
    attach("text", {0, 0, 1000, 13, 8, 2});
    host.stringVar("req", "PARTS?\r");
    const struct {
        const char* settings;
        std::string reply;
    } cases[] = {
        {"SETPARAM(1=0)", "ONE,TWO,THREE\r"},             // up to the stop character
        {"SETPARAM(1=1,4=14)", "ONE,TWO,THREE\r"},        // a length of 14
        {"SETPARAM(1=3,4=64)", "ONE,TWO,THREE\r"},        // stop character before the length
        {"SETPARAM(1=3,4=6)", "ONE,TW"},                  // length before the stop character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        ASSERT_EQ(command(c.settings), 0);
        EXPECT_EQ(command("SENDANDRECV(req,reply,st)"), 0);
        EXPECT_EQ(host.getInt("st"), 0);
        EXPECT_EQ(host.getString("reply"), c.reply);
    }
}

TEST_F(DriverOverPty, StxFrameIsCutOutOfTheNoise) {
    attach("stx", {0, 4, 500, 3, 8, 2});
    host.stringVar("req", "\x02hello\x03");
    EXPECT_EQ(command("SENDANDRECV(req,reply,st)"), 0);
    EXPECT_EQ(host.getInt("st"), 0);
    EXPECT_EQ(host.getString("reply"), "\x02HELLO\x03");
}

TEST_F(DriverOverPty, StartAndStopStringsCutTheFrameOutOfATextReply) {
    attach("text", {0, 0, 500, 13, 8, 2});
    host.stringVar("req", "ID\r");
    EXPECT_EQ(command("WRITE(req)"), 0);
    EXPECT_EQ(command("RecvDataByStartStrAndStopStr(1,SIM,1.0,reply,st)"), 0);
    EXPECT_EQ(host.getInt("st"), 0);
    EXPECT_EQ(host.getString("reply"), "SIM 1.0");
}

TEST_F(DriverOverPty, StartAndStopBytesCutTheFrameOutOfAHexReply) {
    attach("stx", {1, 0, 500, 13, 8, 2});
    EXPECT_EQ(command("WRITE(02 61 62 03)"), 0);
    EXPECT_EQ(command("RecvDataByStartStrAndStopStr(0,02,03,reply,st)"), 0);
    EXPECT_EQ(host.getInt("st"), 0);
    EXPECT_EQ(host.getString("reply"), "02414203");
}

// As the HMI runs a device: a channel write sends, the next poll receives
// and delivers to the channel of the protocol (hexadecimal: channel index 1).
TEST_F(DriverOverPty, ChannelWriteThenPollDeliversTheEchoedBytes) {
    attach("echo", {1, 1, 500, 13, 3, 2});
    host.channelTypes[1] = DATATYPE_STRING;
    char value[] = "0A0B0C";
    EXPECT_EQ(driver->WriteChannel(1, DATATYPE_STRING, value), 0);
    const int refs[2] = {0, 1};
    EXPECT_EQ(driver->CollectDevData(refs, 2), 0);
    ASSERT_EQ(host.deliveries.size(), 1u);
    EXPECT_EQ(host.deliveries[0].channelIndex, 1);
    EXPECT_EQ(host.deliveries[0].value, "0A0B0C");
}

// The stream device never goes quiet: a receive that reads for as long as
// data keeps coming must still end, with what it took.
TEST_F(DriverOverPty, NeverPausingPeerEndsTheReceiveInBoundedTime) {
    attach("stream", {1, 2, 100, 13, 8, 2});
    EXPECT_EQ(command("SENDANDRECV(00,reply,st)"), 0);
    EXPECT_EQ(host.getInt("st"), 0);
    const std::string& reply = host.getString("reply");
    ASSERT_FALSE(reply.empty());
    EXPECT_EQ(reply.size() % 2, 0u);
    EXPECT_LE(reply.size(), 2u * 1048576u);
    for (size_t i = 2; i + 2 <= reply.size() && i < 4096; i += 2) {
        const unsigned long previous = std::stoul(reply.substr(i - 2, 2), nullptr, 16);
        ASSERT_EQ(std::stoul(reply.substr(i, 2), nullptr, 16), (previous + 1) % 256) << "at " << i / 2;
    }
}

TEST_F(DriverOverPty, NeverPausingPeerWithoutTheStopBytesEndsAsNotFound) {
    attach("stream", {1, 0, 100, 13, 8, 2});
    // FF FF never occurs in a counter that wraps from FF to 00.
    EXPECT_EQ(command("RecvDataByStartStrAndStopStr(0,,FFFF,reply,st)"), 5);
    EXPECT_EQ(host.getInt("st"), -5);
    EXPECT_EQ(host.getString("reply"), "untouched");
}

}  // namespace
