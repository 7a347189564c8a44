// Opening, line settings, writing, clearing, tracing and a peer that goes away.
#include <fcntl.h>
#include <termios.h>

#include "PortCalls.h"
#include "PtyPeer.h"
#include "port/PortSettings.h"

namespace host_test {
namespace {

using comm_host::PortSettings;
using comm_host::SerialPort;

using Opening = PtyPeer;

TEST_F(Opening, RefusesWithAOneLineReason) {
    const struct {
        std::string path;
        PortSettings settings;
        std::string reason;
    } cases[] = {
        {"/nonexistent/ttyUSB9", {}, "cannot open /nonexistent/ttyUSB9: No such file or directory"},
        {"/dev/null", {}, "cannot configure /dev/null: not a serial port"},
        {path, {20, 8, 'N', 1}, "unsupported baud rate 20"},
        {path, {9600, 9, 'N', 1}, "unsupported data bits 9"},
        {path, {9600, 8, 'X', 1}, "unsupported parity 'X'"},
        {path, {9600, 8, 'N', 3}, "unsupported stop bits 3"},
        {path, {}, "cannot open " + path + ": in use by another program"},  // the fixture holds it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        std::string error;
        if (c.path == path && c.reason.find("in use") == std::string::npos) port.reset();
        EXPECT_EQ(SerialPort::open(c.path, c.settings, error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        if (!port) port = SerialPort::open(path, settings, error);
    }
}

// A pty keeps the rate, stop bits, flow control and raw flags it is given;
// it forces 8 data bits without parity, so those two are not visible here.
TEST_F(Opening, AppliesTheLineSettingsInRawMode) {
    const struct {
        PortSettings settings;
        speed_t speed;
        bool twoStops, rtsCts, xonXoff;
    } cases[] = {
        {{9600, 8, 'N', 1, PortSettings::Flow::None}, B9600, false, false, false},
        {{19200, 7, 'E', 2, PortSettings::Flow::RtsCts}, B19200, true, true, false},
        {{115200, 8, 'O', 1, PortSettings::Flow::XonXoff}, B115200, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings.baud);
        port.reset();
        std::string error;
        port = SerialPort::open(path, c.settings, error);
        ASSERT_TRUE(port) << error;
        termios tio{};
        ASSERT_EQ(tcgetattr(slave, &tio), 0);
        EXPECT_EQ(cfgetospeed(&tio), c.speed);
        EXPECT_EQ(cfgetispeed(&tio), c.speed);
        EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.twoStops);
        EXPECT_EQ((tio.c_cflag & CRTSCTS) != 0, c.rtsCts);
        EXPECT_EQ((tio.c_iflag & IXON) != 0, c.xonXoff);
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(tio.c_oflag & OPOST, 0u);
        EXPECT_EQ(tio.c_iflag & (ICRNL | INLCR | ISTRIP), 0u);
    }
}

TEST_F(Opening, AdoptsAnOpenTerminal) {
    port.reset();
    std::string error;
    port = SerialPort::adopt(::open(path.c_str(), O_RDWR | O_NOCTTY), settings, error);
    ASSERT_TRUE(port) << error;
    EXPECT_EQ(port->GetCommType(), 1);
    peerWrite("\r\n\x03\x7f");  // raw mode: passes unchanged, no signal, no translation
    EXPECT_EQ(readLength(*port, 4, 300), "\r\n\x03\x7f");
}

// A frame ends after 3.5 character times (at least 2 ms); a reply read by
// the port after the same, but at least 20 ms.
TEST(LineTiming, SilencesFollowTheCharacterTime) {
    const struct {
        PortSettings settings;
        unsigned int frameMs, replyMs;
    } cases[] = {
        {{9600, 8, 'N', 1}, 4, 20},    // 10 bits: 3.65 ms
        {{9600, 8, 'E', 2}, 5, 20},    // 12 bits: 4.375 ms
        {{1200, 8, 'N', 1}, 30, 30},   // 29.2 ms
        {{300, 7, 'E', 1}, 117, 117},  // 10 bits: 116.7 ms
        {{115200, 8, 'N', 1}, 2, 20},  // 0.3 ms
    };
    for (const auto& c : cases) {
        EXPECT_EQ(comm_host::frameSilenceMs(c.settings), c.frameMs) << c.settings.baud;
        EXPECT_EQ(comm_host::replyGapMs(c.settings), c.replyMs) << c.settings.baud;
    }
}

using Writing = PtyPeer;

TEST_F(Writing, SendsEveryByteAndReturnsTheirNumber) {
    std::string frame("\x01\x03\x00\x00\x00\x01\x84\x0A", 8);
    EXPECT_EQ(write(*port, frame), 8);
    EXPECT_EQ(peerRead(8), frame);
}

// The driver reads 0 as "not sent": a send that the wait cut short did send,
// and must not be reported as nothing sent.
TEST_F(Writing, AStalledPeerEndsTheSendWithinTheWaitAndTheResultCountsWhatWent) {
    std::string big(1 << 20, 'x');  // far beyond what the pty holds while nobody reads
    int count = static_cast<int>(big.size());
    const int result = port->WriteData(reinterpret_cast<unsigned char*>(big.data()), &count, 100);
    EXPECT_GT(result, 0);
    EXPECT_EQ(result, count);
    EXPECT_LT(count, static_cast<int>(big.size()));
    EXPECT_TRUE(port->lastWriteShort());
    EXPECT_FALSE(port->failed());
    EXPECT_EQ(peerRead(big.size(), 100).size(), static_cast<size_t>(count));  // what it counted went, and no more
    EXPECT_EQ(write(*port, "ok"), 2);
    EXPECT_FALSE(port->lastWriteShort());
}

// A device that answers while it is still being sent to (an echo) fills the
// line back; the port takes that in meanwhile, so the send is not stalled
// and the answer is kept for the next read.
TEST_F(Writing, APeerThatEchoesWhileItIsSentToGetsTheWholeSend) {
    const std::string big(200000, 'e');  // several times what the pty holds each way
    later.emplace_back([&] {
        for (size_t echoed = 0; echoed < big.size();) {
            const std::string chunk = peerRead(std::min<size_t>(4096, big.size() - echoed), 2000);
            if (chunk.empty()) break;
            peerWrite(chunk);  // blocks while the port's side is full
            echoed += chunk.size();
        }
    });
    EXPECT_EQ(write(*port, big, 5000), static_cast<int>(big.size()));
    EXPECT_FALSE(port->lastWriteShort());
    std::string back;
    for (std::string got; back.size() < big.size() && !(got = readLength(*port, 65536, 2000)).empty();) back += got;
    EXPECT_EQ(back.size(), big.size());  // every echoed byte reached a read, once
    EXPECT_EQ(back, big);
}

TEST_F(Writing, NothingToSendIsNotSent) {
    unsigned char byte = 'x';
    int count = 0;
    EXPECT_EQ(port->WriteData(&byte, &count, 100), 0);
    EXPECT_EQ(port->WriteData(&byte, nullptr, 100), 0);
    EXPECT_EQ(peerRead(1, 50), "");
}

using Clearing = PtyPeer;

TEST_F(Clearing, DiscardsWhatTheKernelHoldsAndWhatWasReadAhead) {
    peerWrite("AB\rjunk");
    settle();
    EXPECT_EQ(readStopChar(*port, '\r', 512, 300), "AB\r");  // "junk" now sits in read-ahead
    peerWrite("more junk");
    settle();
    EXPECT_EQ(port->ClearInBuffer(), 0);
    EXPECT_EQ(readData(*port, 512, 50).bytes, "");
    peerWrite("new");
    EXPECT_EQ(readData(*port, 512, 300).bytes, "new");
}

using Tracing = PtyPeer;

TEST_F(Tracing, SeesEveryByteSentAndReceivedWithItsDirection) {
    std::string seen;
    port->setTrace([&](char direction, const unsigned char* bytes, size_t count) {
        seen += direction;
        seen.append(reinterpret_cast<const char*>(bytes), count);
        seen += '|';
    });
    EXPECT_EQ(write(*port, "ID\r"), 3);
    peerWrite("OK\r");
    EXPECT_EQ(readStopChar(*port, '\r', 512, 300), "OK\r");
    EXPECT_EQ(seen, "TID\r|ROK\r|");
}

// Bytes read ahead belong to the read that hands them over, and bytes
// thrown away are shown as such: each byte once, where it went.
TEST_F(Tracing, ShowsReceivedBytesWhenDeliveredAndDiscardedOnesAsDiscarded) {
    std::string seen;
    port->setTrace([&](char direction, const unsigned char* bytes, size_t count) {
        seen += direction;
        seen.append(reinterpret_cast<const char*>(bytes), count);
        seen += '|';
    });
    peerWrite("AB\rCD\rjunk");
    settle();
    EXPECT_EQ(readStopChar(*port, '\r', 512, 300), "AB\r");  // the port has read all of it by now
    EXPECT_EQ(seen, "RAB\r|");
    EXPECT_EQ(readStopChar(*port, '\r', 512, 300), "CD\r");
    EXPECT_EQ(seen, "RAB\r|RCD\r|");
    peerWrite("more");
    settle();
    EXPECT_EQ(port->ClearInBuffer(), 0);  // read-ahead and what the kernel held
    EXPECT_EQ(seen, "RAB\r|RCD\r|Djunkmore|");
    peerWrite("late");
    settle();
    port->discardUnread();
    EXPECT_EQ(seen, "RAB\r|RCD\r|Djunkmore|Dlate|");
    EXPECT_EQ(readData(*port, 512, 50).bytes, "");
}

TEST_F(Tracing, AThrowingSinkCostsNoBytes) {
    port->setTrace([](char, const unsigned char*, size_t) { throw std::runtime_error("sink broke"); });
    EXPECT_EQ(write(*port, "ping"), 4);
    peerWrite("pong");
    EXPECT_EQ(readLength(*port, 4, 300), "pong");
}

// Ctrl-C reaches the port as a readable descriptor: the wait in progress
// ends with what has come, and the driver is told that nothing more follows.
class Cancelling : public PtyPeer {
protected:
    void SetUp() override {
        PtyPeer::SetUp();
        ASSERT_EQ(pipe(cancel), 0);
        port->setCancelSource(cancel[0]);
    }
    void TearDown() override {
        PtyPeer::TearDown();
        ::close(cancel[0]);
        ::close(cancel[1]);
    }
    void cancelLater(int delayMs) {
        later.emplace_back([this, delayMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            ASSERT_EQ(::write(cancel[1], "x", 1), 1);
        });
    }
    int cancel[2] = {-1, -1};
};

TEST_F(Cancelling, EndsEveryKindOfWaitEarlyWithWhatCame) {
    constexpr unsigned int LONG_WAIT = 20000;  // far beyond the test's time bound if it ran out
    peerWrite("part");
    cancelLater(100);
    EXPECT_EQ(readStopChar(*port, '\r', 512, LONG_WAIT), "part");
    // From here on every operation returns at once, until the request is answered.
    const Received data = readData(*port, 512, LONG_WAIT);
    EXPECT_EQ(data.bytes, "");
    EXPECT_EQ(data.countAfter, 0);
    EXPECT_EQ(readLength(*port, 4, LONG_WAIT), "");
    EXPECT_EQ(readStopString(*port, "\r\n", 512, LONG_WAIT), "");
    std::string big(1 << 20, 'x');
    int count = static_cast<int>(big.size());
    port->WriteData(reinterpret_cast<unsigned char*>(big.data()), &count, LONG_WAIT);
    EXPECT_LT(count, static_cast<int>(big.size()));
    EXPECT_FALSE(port->failed());
}

// A device that never pauses must not keep a cancelled receive going: what
// waits stays waiting, for the next read once the request is answered.
TEST_F(Cancelling, TakesNothingMoreOnceCancelledAndLosesNothing) {
    peerWrite(std::string(512, 'a'));
    settle();
    ASSERT_EQ(::write(cancel[1], "x", 1), 1);
    const Received cancelled = readData(*port, 512, 20000);
    EXPECT_EQ(cancelled.bytes, "");
    EXPECT_EQ(cancelled.countAfter, 0);
    char answered = 0;
    ASSERT_EQ(::read(cancel[0], &answered, 1), 1);
    EXPECT_EQ(readData(*port, 512, 300).bytes, std::string(512, 'a'));
}

using PeerGone = PtyPeer;

TEST_F(PeerGone, EveryOperationReturnsAtOnceAndTheFailureIsTold) {
    hangUp();
    EXPECT_EQ(readData(*port, 512, 5000).bytes, "");
    EXPECT_TRUE(port->failed());
    EXPECT_NE(port->failure().find(path), std::string::npos) << port->failure();
    EXPECT_EQ(port->failure().find('\n'), std::string::npos);
    EXPECT_EQ(write(*port, "x", 5000), 0);
    EXPECT_EQ(readStopChar(*port, '\r', 512, 5000), "");
    EXPECT_EQ(readLength(*port, 4, 5000), "");
    EXPECT_EQ(readStopString(*port, "\r\n", 512, 5000), "");
    EXPECT_EQ(port->ClearInBuffer(), -1);
}

// Discarding reads what waits, so it is the first to see the device gone.
TEST_F(PeerGone, DiscardingAfterTheHangUpFailsAndTellsIt) {
    hangUp();
    EXPECT_EQ(port->ClearInBuffer(), -1);
    EXPECT_TRUE(port->failed());
}

TEST_F(PeerGone, WhileAReadWaitsEndsThatRead) {
    peerWrite("partial");
    later.emplace_back([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        hangUp();
    });
    EXPECT_EQ(readStopChar(*port, '\r', 512, 30000), "partial");
    EXPECT_TRUE(port->failed());
}

}  // namespace
}  // namespace host_test
