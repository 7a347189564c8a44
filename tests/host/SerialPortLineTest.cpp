// The workbench's reach past the driver: any baud rate, modem lines and
// break, when bytes crossed the port, reading what comes, and reopening a
// device that went away.
#include <pty.h>
#include <termios.h>

#include <filesystem>

#include "PortCalls.h"
#include "PtyPeer.h"
#include "port/ArbitraryBaud.h"
#include "port/PortSettings.h"

namespace host_test {
namespace {

using comm_host::PortSettings;
using comm_host::SerialPort;

using LineControl = PtyPeer;

// The kernel's code for "the rate is given by number" (BOTHER), as the C
// library's termios shows it.
constexpr speed_t BOTHER_CODE = CBAUDEX;

// A pty keeps whatever rate it is given, so the rate read back through the
// other descriptor of the same terminal is the one the port asked for: by
// table code for the standard rates, by number for the others.
TEST_F(LineControl, AnyRateReachesTheTerminalAtOpenAndLater) {
    const struct {
        int baud;
        bool standard;
    } cases[] = {{9600, true}, {115200, true}, {250000, false}, {31250, false}, {12345, false}, {1000000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.baud);
        port.reset();
        PortSettings s;
        s.baud = c.baud;
        std::string error;
        port = SerialPort::open(path, s, error);
        ASSERT_TRUE(port) << error;
        EXPECT_EQ(comm_host::currentBaudRate(slave), c.baud);
        termios tio{};
        ASSERT_EQ(tcgetattr(slave, &tio), 0);
        // A rate by number shows in the classic interface as "other", not as a table rate.
        EXPECT_EQ(cfgetospeed(&tio) != BOTHER_CODE, c.standard);
    }
    std::string error;
    ASSERT_TRUE(port->setBaud(31250, error)) << error;
    EXPECT_EQ(comm_host::currentBaudRate(slave), 31250);
    EXPECT_EQ(port->settings().baud, 31250);
    ASSERT_TRUE(port->setBaud(19200, error)) << error;
    EXPECT_EQ(comm_host::currentBaudRate(slave), 19200);
}

TEST_F(LineControl, ARefusedRateKeepsTheOldOneAndTheLineStillWorks) {
    std::string error;
    ASSERT_TRUE(port->setBaud(250000, error)) << error;
    for (int bad : {0, 20, 12000001}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(port->setBaud(bad, error));
        EXPECT_NE(error.find("unsupported baud rate " + std::to_string(bad)), std::string::npos) << error;
        EXPECT_EQ(port->settings().baud, 250000);
        EXPECT_EQ(comm_host::currentBaudRate(slave), 250000);
    }
    peerWrite("ok");
    settle();
    EXPECT_EQ(readLength(*port, 2, 200), "ok");
}

TEST_F(LineControl, ModemLinesAreRefusedOnAPtyAndABreakPasses) {
    std::string error;
    for (const auto line : {comm_host::ModemLine::Rts, comm_host::ModemLine::Dtr}) {
        EXPECT_FALSE(port->setModemLine(line, true, error));
        EXPECT_NE(error.find(std::string("cannot set ") + comm_host::modemLineName(line) +
                             " on: the device has no "
                             "modem control lines"),
                  std::string::npos)
            << error;
    }
    EXPECT_TRUE(port->sendBreak(5, error)) << error;
    // Asked for at open, a line the device lacks makes the open fail.
    port.reset();
    PortSettings s;
    s.dtr = PortSettings::Level::Off;
    EXPECT_FALSE(SerialPort::open(path, s, error));
    EXPECT_NE(error.find("cannot set DTR off"), std::string::npos) << error;
}

TEST_F(LineControl, ExchangeTimesRunFromTheLastByteSentToTheFirstAndLastReceived) {
    peerWrite("old");  // before the send: no answer to it
    settle();
    port->beginExchange();
    EXPECT_EQ(readLength(*port, 3, 200), "old");
    EXPECT_FALSE(port->exchange().receivedAfterSend);
    unsigned char request[] = {'?'};
    int count = 1;
    ASSERT_EQ(port->WriteData(request, &count, 100), 1);
    peerWriteLater("a", 20);
    peerWriteLater("b", 80);
    EXPECT_EQ(readLength(*port, 2, 1000), "ab");
    const comm_host::ExchangeTimes& t = port->exchange();
    ASSERT_TRUE(t.sent);
    ASSERT_TRUE(t.receivedAfterSend);
    EXPECT_GE(t.firstReceived - t.lastSent, std::chrono::milliseconds(20));
    // Written 60 ms apart; the reads that took them may lie a little closer.
    EXPECT_GE(t.lastReceived - t.firstReceived, std::chrono::milliseconds(30));
    port->beginExchange();
    EXPECT_FALSE(port->exchange().sent);
}

TEST_F(LineControl, ReadSomeTakesWhatIsThereAndHandsOutReadAheadFirst) {
    unsigned char buffer[8] = {};
    EXPECT_EQ(port->readSome(buffer, sizeof buffer, 30), 0u);  // nothing within the wait
    peerWrite("abcdefghij");
    settle();
    ASSERT_EQ(port->readSome(buffer, 4, 100), 4u);
    EXPECT_EQ(std::string(buffer, buffer + 4), "abcd");
    ASSERT_EQ(port->readSome(buffer, sizeof buffer, 100), 6u);
    EXPECT_EQ(std::string(buffer, buffer + 6), "efghij");
    hangUp();
    EXPECT_EQ(port->readSome(buffer, sizeof buffer, 100), 0u);
    EXPECT_TRUE(port->failed());
}

// As an adapter unplugged and plugged in again: the device node goes, and
// comes back as another pty behind the same link.
TEST(Reopen, APortThatWentAwayOpensAgainUnderItsPathWithItsSettings) {
    const std::string link = ::testing::TempDir() + "comm-reopen-" + std::to_string(getpid());
    const auto plug = [&](int& master) {
        int slave = -1;
        char name[128] = {};
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        close(slave);
        std::filesystem::remove(link);
        std::filesystem::create_symlink(name, link);
    };
    int master = -1;
    plug(master);
    PortSettings s;
    s.baud = 250000;
    std::string error;
    auto port = SerialPort::open(link, s, error);
    ASSERT_TRUE(port) << error;
    close(master);
    std::filesystem::remove(link);
    unsigned char buffer[4];
    EXPECT_EQ(port->readSome(buffer, sizeof buffer, 100), 0u);
    ASSERT_TRUE(port->failed());
    EXPECT_FALSE(port->reopen(error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    EXPECT_TRUE(port->failed());

    plug(master);
    ASSERT_TRUE(port->reopen(error)) << error;
    EXPECT_FALSE(port->failed());
    EXPECT_EQ(port->settings().baud, 250000);
    ASSERT_EQ(::write(master, "hi", 2), 2);
    EXPECT_EQ(readLength(*port, 2, 500), "hi");
    unsigned char out[] = {'x'};
    int count = 1;
    EXPECT_EQ(port->WriteData(out, &count, 100), 1);
    port.reset();
    close(master);
    std::filesystem::remove(link);
}

}  // namespace
}  // namespace host_test
