// Simulated devices on a line that keeps the line's pace: what the host's
// port sees of their replies, and how they frame what the host sends.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "PortCalls.h"
#include "PtyPeer.h"
#include "ScriptedDevice.h"
#include "sim/ModbusCrc.h"

namespace host_test {
namespace {

using comm_host::DeviceLine;
using comm_host::DeviceOptions;
using comm_host::LineTiming;
using comm_host::PortSettings;
using Clock = std::chrono::steady_clock;

PortSettings line(int baud, int dataBits, char parity, int stopBits, int gapMs = -1) {
    PortSettings settings;
    settings.baud = baud;
    settings.dataBits = dataBits;
    settings.parity = parity;
    settings.stopBits = stopBits;
    settings.gapMs = gapMs;
    return settings;
}

DeviceOptions paced(const PortSettings& settings, LineTiming timing = LineTiming::Line) {
    DeviceOptions options(settings);
    options.timing = timing;
    return options;
}

// Every ReadData block until one brings nothing.
std::vector<std::string> blocks(comm_host::SerialPort& port, unsigned int wait) {
    std::vector<std::string> got;
    for (Received r; !(r = readData(port, 512, wait)).bytes.empty();) got.push_back(r.bytes);
    return got;
}

TEST(LineTiming, CharacterTimeCountsStartDataParityAndStopBits) {
    const struct {
        PortSettings settings;
        long long nanoseconds;
    } cases[] = {
        {line(9600, 8, 'N', 1), 1041666},  // 960 bytes a second
        {line(9600, 8, 'E', 2), 1250000},  // 12 bits: 1.2 s for 960 bytes
        {line(115200, 7, 'O', 1), 86805},
        {line(1200, 5, 'N', 1), 5833333},
    };
    for (const auto& c : cases) EXPECT_EQ(comm_host::characterTime(c.settings).count(), c.nanoseconds);
}

// A reply cannot reach the host faster than its bytes take on the wire.
TEST(LineTiming, AReplyTakesItsCharacterTimes) {
    const struct {
        PortSettings settings;
        size_t size;
        std::chrono::milliseconds atLeast;
    } cases[] = {
        {line(9600, 8, 'N', 1), 96, std::chrono::milliseconds(100)},
        {line(9600, 8, 'E', 2), 96, std::chrono::milliseconds(120)},
        {line(2400, 7, 'N', 1), 24, std::chrono::milliseconds(90)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings.baud);
        DeviceOnPort d;
        const PortSettings portLine = line(c.settings.baud, 8, 'N', 1);
        startOnPort(
            d, paced(c.settings), "",
            [size = c.size](DeviceLine& l) {
                std::vector<unsigned char> got;
                if (l.receive(got, -1)) l.send(std::string(size, 'x'));
                l.pause(-1);
            },
            &portLine);
        const auto asked = Clock::now();
        ASSERT_EQ(write(*d.port, "?"), 1);
        EXPECT_EQ(readLength(*d.port, static_cast<int>(c.size), 3000).size(), c.size);
        EXPECT_GE(Clock::now() - asked, c.atLeast);
    }
}

// The story of a panel that fails where the workbench passed: 600 bytes at
// 9600 baud need 625 ms, more than a wait of 500.
TEST(LineTiming, ALongReplyMissesAWaitThatOnlyTheInstantLineMeets) {
    for (const LineTiming timing : {LineTiming::Line, LineTiming::Instant}) {
        DeviceOnPort d;
        startOnPort(d, paced(line(9600, 8, 'N', 1), timing), "", [](DeviceLine& l) {
            std::vector<unsigned char> got;
            if (l.receive(got, -1)) l.send(std::string(600, 'y'));
            l.pause(-1);
        });
        ASSERT_EQ(write(*d.port, "?"), 1);
        const size_t got = readLength(*d.port, 600, 500).size();
        if (timing == LineTiming::Line) {
            EXPECT_LT(got, 600u);
        } else {
            EXPECT_EQ(got, 600u);
        }
    }
}

// The same pieces, with the same pauses, written raw into a pseudo-terminal
// and sent by a paced simulated device: the port cuts them alike.
struct Piece {
    std::string bytes;
    int pauseAfterMs;
};

const struct FramingCase {
    const char* what;
    int gapMs;
    std::vector<Piece> pieces;
    std::vector<std::string> expected;
} framingCases[] = {
    {"one piece", -1, {{"HELLO\r", 0}}, {"HELLO\r"}},
    {"a pause past the 20 ms gap", -1, {{"ONE,", 60}, {"TWO\r", 0}}, {"ONE,", "TWO\r"}},
    {"a pause below a gap of 120", 120, {{"ONE,", 60}, {"TWO\r", 0}}, {"ONE,TWO\r"}},
    {"three pieces, two pauses", -1, {{"A", 50}, {"B", 50}, {"C", 0}}, {"A", "B", "C"}},
};

TEST(LineTiming, SimulatorAndRawPseudoTerminalFrameAlike) {
    for (const FramingCase& c : framingCases) {
        SCOPED_TRACE(c.what);
        const PortSettings settings = line(9600, 8, 'N', 1, c.gapMs);

        int master = -1;
        int slave = -1;
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        std::string error;
        auto raw = comm_host::SerialPort::open(ttyname(slave), settings, error);
        ASSERT_TRUE(raw) << error;
        std::thread writer([&] {
            for (const Piece& p : c.pieces) {
                ASSERT_EQ(::write(master, p.bytes.data(), p.bytes.size()), static_cast<ssize_t>(p.bytes.size()));
                std::this_thread::sleep_for(std::chrono::milliseconds(p.pauseAfterMs));
            }
        });
        const std::vector<std::string> fromPty = blocks(*raw, 300);
        writer.join();
        raw.reset();
        ::close(master);
        ::close(slave);

        DeviceOnPort d;
        startOnPort(d, paced(settings), "", [&](DeviceLine& l) {
            std::vector<unsigned char> go;  // from the host, once its port is open
            if (!l.receive(go, -1)) return;
            for (const Piece& p : c.pieces)
                if (!l.send(p.bytes) || !l.pause(p.pauseAfterMs)) return;
            l.pause(-1);
        });
        ASSERT_EQ(write(*d.port, "?"), 1);
        const std::vector<std::string> fromSimulator = blocks(*d.port, 300);

        EXPECT_EQ(fromPty, c.expected);
        EXPECT_EQ(fromSimulator, c.expected);
    }
}

// At 50 baud a character takes 200 ms: a gap of 5 ms parts every byte of a
// paced reply, as it would on the wire, while the instant line hands it over
// whole. The character time is long beside the gap so that a reader the
// scheduler keeps waiting still finds the silences.
TEST(LineTiming, AGapShorterThanACharacterPartsEveryByteOfAPacedReply) {
    const PortSettings settings = line(50, 8, 'N', 1, 5);
    const struct {
        LineTiming timing;
        std::vector<std::string> expected;
    } cases[] = {
        {LineTiming::Line, {"O", "K", "\r"}},
        {LineTiming::Instant, {"OK\r"}},
    };
    for (const auto& c : cases) {
        DeviceOnPort d;
        startOnPort(d, paced(settings, c.timing), "", [](DeviceLine& l) {
            std::vector<unsigned char> got;
            if (l.receive(got, -1)) l.send("OK\r");
            l.pause(-1);
        });
        ASSERT_EQ(write(*d.port, "?"), 1);
        EXPECT_EQ(blocks(*d.port, 1000), c.expected);
    }
}

std::string modbusRequest() {
    std::string frame("\x01\x03\x00\x00\x00\x01", 6);
    const unsigned crc = comm_host::modbusCrc(reinterpret_cast<const unsigned char*>(frame.data()), frame.size());
    return frame + static_cast<char>(crc & 0xFF) + static_cast<char>(crc >> 8);
}

// The device frames by 3.5 character times of silence on its side of the
// wire (117 ms at 300 baud). The host writes six bytes, waits six character
// times (200 ms), writes the last two: on a real line the six are still on
// the wire, the two follow without a silence and the slave answers; on the
// instant line the pause parts the request and the slave ignores both
// halves. Six character times leave either side of the test two and a half
// (83 ms) for whatever the scheduler delays.
TEST(LineTiming, TheDeviceFramesBySilenceOnItsSideOfTheWire) {
    const PortSettings settings = line(300, 8, 'N', 1);
    const std::string request = modbusRequest();
    const struct {
        LineTiming timing;
        bool answered;
    } cases[] = {{LineTiming::Line, true}, {LineTiming::Instant, false}};
    for (const auto& c : cases) {
        DeviceOnPort d;
        startOnPort(d, paced(settings, c.timing), "modbus");
        ASSERT_EQ(write(*d.port, request.substr(0, 6)), 6);
        std::this_thread::sleep_for(6 * comm_host::characterTime(settings));
        ASSERT_EQ(write(*d.port, request.substr(6)), 2);
        const std::string reply = readLength(*d.port, 7, 1500);
        EXPECT_EQ(reply, c.answered ? std::string("\x01\x03\x02\x00\x64\xB9\xAF", 7) : std::string()) << c.answered;
    }
}

}  // namespace
}  // namespace host_test
