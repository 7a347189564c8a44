// The simulated Modbus RTU slave, through the real port: requests framed by
// silence, the three functions, exceptions, and frames a slave must ignore.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "PortCalls.h"
#include "sim/ModbusCrc.h"
#include "sim/Simulator.h"

namespace host_test {
namespace {

using Bytes = std::string;

TEST(ModbusCrc, MatchesPublishedFrames) {
    // Requests as they appear in device manuals, CRC low byte first.
    const struct {
        Bytes body;
        unsigned int crc;
    } cases[] = {
        {Bytes("\x01\x03\x00\x00\x00\x01", 6), 0x0A84},
        {Bytes("\x01\x06\x00\x01\x00\x03", 6), 0x0B98},
        {Bytes("123456789"), 0x4B37},
        {Bytes(), 0xFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(comm_host::modbusCrc(reinterpret_cast<const unsigned char*>(c.body.data()), c.body.size()), c.crc)
            << c.body;
    }
}

Bytes withCrc(Bytes body) {
    const unsigned int crc = comm_host::modbusCrc(reinterpret_cast<const unsigned char*>(body.data()), body.size());
    body += static_cast<char>(crc & 0xFF);
    body += static_cast<char>(crc >> 8);
    return body;
}

class ModbusSlave : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        device = comm_host::startSimulator("modbus", settings, error);
        ASSERT_TRUE(device) << error;
        port = comm_host::SerialPort::open(device->portPath(), settings, error);
        ASSERT_TRUE(port) << error;
    }
    // One request, and the reply as the driver's length-or-silence read sees it.
    Bytes ask(const Bytes& request, unsigned int wait = 1000) {
        EXPECT_GT(write(*port, request), 0);
        return readData(*port, 512, wait).bytes;
    }

    comm_host::PortSettings settings;
    std::unique_ptr<comm_host::SimulatedDevice> device;
    std::unique_ptr<comm_host::SerialPort> port;
};

TEST_F(ModbusSlave, ServesReadsWritesAndExceptions) {
    const struct {
        const char* what;
        Bytes request, reply;  // both without CRC
    } cases[] = {
        {"read 0-1", Bytes("\x01\x03\x00\x00\x00\x02", 6), Bytes("\x01\x03\x04\x00\x64\x00\xC8", 7)},
        {"read 15", Bytes("\x01\x03\x00\x0F\x00\x01", 6), Bytes("\x01\x03\x02\x06\x40", 5)},
        {"write 5", Bytes("\x01\x06\x00\x05\x12\x34", 6), Bytes("\x01\x06\x00\x05\x12\x34", 6)},
        {"read 5 back", Bytes("\x01\x03\x00\x05\x00\x01", 6), Bytes("\x01\x03\x02\x12\x34", 5)},
        {"write 14-15", Bytes("\x01\x10\x00\x0E\x00\x02\x04\xAB\xCD\x00\x07", 11), Bytes("\x01\x10\x00\x0E\x00\x02", 6)},
        {"read 13-15", Bytes("\x01\x03\x00\x0D\x00\x03", 6), Bytes("\x01\x03\x06\x05\x78\xAB\xCD\x00\x07", 9)},
        {"function 04", Bytes("\x01\x04\x00\x00\x00\x01", 6), Bytes("\x01\x84\x01", 3)},
        {"read past the map", Bytes("\x01\x03\x00\x0F\x00\x02", 6), Bytes("\x01\x83\x02", 3)},
        {"write past the map", Bytes("\x01\x06\x00\x10\x00\x01", 6), Bytes("\x01\x86\x02", 3)},
        {"write many past the map", Bytes("\x01\x10\x00\x0F\x00\x02\x04\x00\x01\x00\x02", 11), Bytes("\x01\x90\x02", 3)},
        {"read none", Bytes("\x01\x03\x00\x00\x00\x00", 6), Bytes("\x01\x83\x03", 3)},
        {"byte count not twice the quantity", Bytes("\x01\x10\x00\x00\x00\x02\x02\x00\x01", 9), Bytes("\x01\x90\x03", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ask(withCrc(c.request)), withCrc(c.reply));
    }
}

TEST_F(ModbusSlave, IgnoresWhatARealSlaveIgnores) {
    Bytes badCrc = withCrc(Bytes("\x01\x03\x00\x00\x00\x01", 6));
    badCrc.back() = static_cast<char>(badCrc.back() ^ 0x01);
    const struct {
        const char* what;
        Bytes request;
    } cases[] = {
        {"bad CRC", badCrc},
        {"another slave", withCrc(Bytes("\x02\x03\x00\x00\x00\x01", 6))},
        {"too short", Bytes("\x01\x03", 2)},
        {"read with a stray byte", withCrc(Bytes("\x01\x03\x00\x00\x00\x01\x00", 7))},
        {"broadcast write", withCrc(Bytes("\x00\x06\x00\x02\x00\x2A", 6))},
        {"broadcast unknown function", withCrc(Bytes("\x00\x04\x00\x00\x00\x01", 6))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ask(c.request, 150), "");
    }
    // Still listening afterwards, and the broadcast was carried out.
    EXPECT_EQ(ask(withCrc(Bytes("\x01\x03\x00\x02\x00\x01", 6))), withCrc(Bytes("\x01\x03\x02\x00\x2A", 5)));
}

TEST_F(ModbusSlave, TakesARequestWrittenInPiecesWithoutSilenceAsOne) {
    // Two writes, so that the slave reads the request in two pieces. Only a
    // try whose two writes both ended within one frame silence proves
    // anything: a test process preempted between them has made a real
    // silence, after which the slave is right to drop both halves. Such a
    // try is measured, set aside, and made again.
    using Clock = std::chrono::steady_clock;
    const Bytes request = withCrc(Bytes("\x01\x03\x00\x01\x00\x01", 6));
    const auto silence = std::chrono::milliseconds(comm_host::frameSilenceMs(settings));
    constexpr int tries = 20;
    for (int attempt = 1; attempt <= tries; ++attempt) {
        const auto started = Clock::now();
        EXPECT_GT(write(*port, request.substr(0, 3)), 0);
        EXPECT_GT(write(*port, request.substr(3)), 0);
        const bool withoutSilence = Clock::now() - started < silence;
        const Bytes reply = readData(*port, 512, 1000).bytes;
        if (withoutSilence) {
            EXPECT_EQ(reply, withCrc(Bytes("\x01\x03\x02\x00\xC8", 5))) << "try " << attempt;
            return;
        }
        // Let the slave close whatever frame it holds before the next try.
        std::this_thread::sleep_for(10 * silence);
    }
    ADD_FAILURE() << "no two writes within " << silence.count() << " ms of each other in " << tries << " tries";
}

TEST_F(ModbusSlave, SeparatesTwoRequestsByTheSilenceBetweenThem) {
    const Bytes first = withCrc(Bytes("\x01\x03\x00\x00\x00\x01", 6));
    const Bytes second = withCrc(Bytes("\x01\x03\x00\x03\x00\x01", 6));
    EXPECT_GT(write(*port, first), 0);
    EXPECT_EQ(readLength(*port, 7, 1000), withCrc(Bytes("\x01\x03\x02\x00\x64", 5)));
    EXPECT_GT(write(*port, second), 0);
    EXPECT_EQ(readLength(*port, 7, 1000), withCrc(Bytes("\x01\x03\x02\x01\x90", 5)));
}

}  // namespace
}  // namespace host_test
