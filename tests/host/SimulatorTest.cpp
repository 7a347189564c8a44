// Each simulated device, driven through the real port as the driver drives it.
#include <gtest/gtest.h>

#include <algorithm>

#include "PortCalls.h"
#include "sim/Simulator.h"

namespace host_test {
namespace {

using comm_host::PortSettings;
using comm_host::SerialPort;
using comm_host::SimulatedDevice;

// Holds a simulated device and the real port opened on its pseudo-terminal. Both get the same
// settings, so a test that wants another rate changes them before it calls attach.
class Simulator : public ::testing::Test {
protected:
    void attach(const std::string& name) {
        std::string error;
        device = comm_host::startSimulator(name, settings, error);
        ASSERT_TRUE(device) << error;
        port = SerialPort::open(device->portPath(), settings, error);
        ASSERT_TRUE(port) << error;
    }
    // Closes the port before the device goes. A test that attached nothing passes through here
    // too, since resetting an empty pointer does nothing.
    void TearDown() override {
        port.reset();
        device.reset();
    }

    PortSettings settings;
    std::unique_ptr<SimulatedDevice> device;
    std::unique_ptr<SerialPort> port;
};

TEST_F(Simulator, UnknownNameIsRefusedWithTheKnownOnes) {
    std::string error;
    EXPECT_EQ(comm_host::startSimulator("toaster", settings, error), nullptr);
    EXPECT_NE(error.find("toaster"), std::string::npos) << error;
    for (const std::string& name : comm_host::simulatorNames()) EXPECT_NE(error.find(name), std::string::npos) << name;
}

TEST_F(Simulator, StopsOnceAndAgainWithoutHanging) {
    attach("echo");
    device->stop();
    device->stop();
    // The terminal still takes the byte after the stop, but nobody is left to echo it.
    EXPECT_EQ(write(*port, "x"), 1);
    EXPECT_EQ(readData(*port, 512, 50).bytes, "");
}

TEST_F(Simulator, EchoSendsBackEveryByte) {
    attach("echo");
    // All 256 values, control characters included, so any translation or flow control on the way
    // would show as a changed or missing byte.
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    EXPECT_EQ(write(*port, all), 256);
    EXPECT_EQ(readLength(*port, 256, 1000), all);
}

TEST_F(Simulator, TextAnswersEachLine) {
    attach("text");
    const struct {
        std::string request, reply;
    } cases[] = {
        {"ID\r", "COMM-SIM 1.0\r"},
        {"TEMP?\r", "23.5\r"},
        {"NAME?\r", "\xCE\xC2\xB6\xC8\xB4\xAB\xB8\xD0\xC6\xF7\r"},  // 温度传感器 in GB18030
        {"BOGUS\r", "ERR\r"},
        {"ID\r\n", "COMM-SIM 1.0\r"},  // the LF of a CR LF is no line of its own
        {"TE", ""},                    // no answer before the CR ...
        {"MP?\r", "23.5\r"},           // ... and the line continues where it was
    };
    // The rows share one device and their order counts: TE leaves a line open, and MP? with its CR
    // completes it to TEMP?.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        EXPECT_GT(write(*port, c.request), 0);
        EXPECT_EQ(readStopChar(*port, '\r', 512, c.reply.empty() ? 100 : 1000), c.reply);
    }
}

TEST_F(Simulator, TextSlowReplyComesInPiecesThatOnlyAStopCharacterReadJoins) {
    attach("text");
    EXPECT_GT(write(*port, "PARTS?\r"), 0);
    // ReadData ends at the pause behind the first piece; the read below bridges the pause between
    // the other two.
    const Received first = readData(*port, 512, 1000);
    EXPECT_EQ(first.bytes, "ONE,");
    EXPECT_EQ(first.countAfter, 0);
    EXPECT_EQ(readStopChar(*port, '\r', 512, 1000), "TWO,THREE\r");
}

TEST_F(Simulator, StxAnswersAFrameWithNoiseAndTheUpperCasedPayload) {
    attach("stx");
    // Literals are split where a hexadecimal digit follows the \x02: the escape takes in every
    // such digit behind it, so the A and b of Ab1 would become part of the number.
    const struct {
        std::string request, reply;
    } cases[] = {
        {"\x02hello\x03", "\xFF\x02HELLO\x03"},
        {"junk\x02" "Ab1\x03", "\xFF\x02" "AB1\x03"}, // bytes before the STX are ignored
        {"\x02lost\x02kept\x03", "\xFF\x02KEPT\x03"},   // a second STX starts over
        {"no frame\x03", ""},                           // ETX without STX: nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        EXPECT_GT(write(*port, c.request), 0);
        EXPECT_EQ(readStopChar(*port, '\x03', 512, c.reply.empty() ? 100 : 1000), c.reply);
    }
}

TEST_F(Simulator, StreamNeverPausesAndCountsOn) {
    // At ten bits a byte this is 11520 bytes a second, so 1000 bytes take about 87 ms.
    settings.baud = 115200;  // 1000 bytes in well under the read's second
    attach("stream");
    const Received block = readData(*port, 512, 1000);
    ASSERT_EQ(block.bytes.size(), 512u);
    EXPECT_GT(block.countAfter, 0);
    const std::string more = readLength(*port, 1000, 1000);
    ASSERT_EQ(more.size(), 1000u);
    const std::string all = block.bytes + more;
    for (size_t i = 1; i < all.size(); ++i) {
        // The cast wraps the sum, so 255 is followed by 0. Checking across both reads also shows
        // that no byte was lost between them.
        ASSERT_EQ(static_cast<unsigned char>(all[i]), static_cast<unsigned char>(all[i - 1] + 1)) << "at " << i;
    }
    EXPECT_GT(write(*port, "still listening"), 0);
}

TEST_F(Simulator, StreamIsStoppedWhileNobodyReads) {
    attach("stream");
    SerialPort* idle = port.get();
    // One byte received proves that the stream is running before the stop is tried.
    EXPECT_EQ(readData(*idle, 1, 1000).bytes.size(), 1u);
    // The port is still open, so no hang-up helps the device out of its blocked write; stop itself
    // has to end it, and a failure shows as a hang.
    device->stop();  // the stream is blocked on a full pty here
}

}  // namespace
}  // namespace host_test
