// The recording format, and a recording played back as a device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "PortCalls.h"
#include "ScriptedDevice.h"
#include "sim/Recording.h"

namespace host_test {
namespace {

using comm_host::RecordedBlock;
using std::chrono::microseconds;

// A file of the test's own in the test temp folder, removed at the end.
class RecordingFile : public ::testing::Test {
protected:
    void TearDown() override { std::remove(path.c_str()); }
    void save(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    std::string path = ::testing::TempDir() + "comm-recording-test-" + std::to_string(getpid()) + ".txt";
};

using Recording = RecordingFile;

TEST_F(Recording, LinesReadBackAsTheyWereWritten) {
    const std::string rx("PONG\r\x00\xFF\\", 8);
    save(comm_host::recordingHeader(comm_host::PortSettings{}) +
          comm_host::recordingLine(microseconds(1234567), true, reinterpret_cast<const unsigned char*>("PING\r"), 5) +
          "\n" + comm_host::recordingLine(microseconds(1290000), false,
                                          reinterpret_cast<const unsigned char*>(rx.data()), rx.size()));
    std::vector<RecordedBlock> blocks;
    std::string line;
    std::string error;
    ASSERT_TRUE(comm_host::readRecording(path, blocks, line, error)) << error;
    EXPECT_EQ(line, "9600 8N1");
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].at, microseconds(1234567));
    EXPECT_TRUE(blocks[0].sentByHost);
    EXPECT_EQ(std::string(blocks[0].bytes.begin(), blocks[0].bytes.end()), "PING\r");
    EXPECT_EQ(blocks[1].at, microseconds(1290000));
    EXPECT_FALSE(blocks[1].sentByHost);
    EXPECT_EQ(std::string(blocks[1].bytes.begin(), blocks[1].bytes.end()), rx);
}

TEST(RecordingLine, ShowsTimeDirectionHexAndTheBytesAsText) {
    const std::string bytes("OK\r\x02", 4);
    EXPECT_EQ(comm_host::recordingLine(microseconds(3000042), false, reinterpret_cast<const unsigned char*>(bytes.data()),
                                       bytes.size()),
              "3.000042 RX 4F 4B 0D 02  # OK\\r\\x02\n");
}

TEST_F(Recording, ABadLineIsRefusedWithItsNumber) {
    const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {"x.5 TX 01", "no time in seconds"},
        {"-1 TX 01", "no time in seconds"},
        {"0.5 XX 01", "TX or RX"},
        {"0.5 TX", "no bytes after TX"},
        {"0.5 RX 1", "no byte in hexadecimal"},
        {"0.5 RX 0G", "no byte in hexadecimal"},
        {"0.5 RX 0102", "no byte in hexadecimal"},
        // Control bytes of the file are quoted as escapes: the error stays one line.
        {"\x06", "'\\x06' is no time in seconds"},
        {"0.5 RX 01 \x1B[2J", "'\\x1B[2J' is no byte in hexadecimal"},
    };
    for (const auto& c : cases) {
        save(std::string("# header\n0.1 TX 01\n") + c.line + "\n");
        std::vector<RecordedBlock> blocks;
        std::string line;
        std::string error;
        EXPECT_FALSE(comm_host::readRecording(path, blocks, line, error)) << c.line;
        EXPECT_NE(error.find(path + ":3: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::vector<RecordedBlock> blocks;
    std::string line;
    std::string error;
    EXPECT_FALSE(comm_host::readRecording("/nonexistent/recording.txt", blocks, line, error));
    EXPECT_NE(error.find("/nonexistent/recording.txt"), std::string::npos) << error;
    // A directory would read as an empty recording, a device as one line
    // that never ends.
    EXPECT_FALSE(comm_host::readRecording("/", blocks, line, error));
    EXPECT_NE(error.find("cannot read '/': a directory"), std::string::npos) << error;
    EXPECT_FALSE(comm_host::readRecording("/dev/zero", blocks, line, error));
    EXPECT_NE(error.find("cannot read '/dev/zero': a device, not a file"), std::string::npos) << error;
}

using Replay = RecordingFile;

// Two polls of one register that changed between them, a write, and an
// opening line that a device sends before anyone asks, late enough for the
// port to be open (opening a port flushes what came before).
const char* const session =
    "0.200000 RX 48 49 0D  # HI\\r (sent unasked)\n"
    "0.300000 TX 52 3F 0D  # R?\\r\n"
    "0.320000 RX 31 0D\n"
    "0.400000 TX 57 0D     # a request written in two pieces\n"
    "0.400000 TX 3D 35 0D\n"
    "0.430000 RX 4F 4B\n"
    "0.450000 RX 0D        # its reply in two\n"
    "0.500000 TX 52 3F 0D\n"
    "0.520000 RX 35 0D\n";

TEST_F(Replay, AnswersEachRecordedRequestWithItsReplyInTheRecordedOrder) {
    save(session);
    DeviceOnPort d;
    startOnPort(d, comm_host::DeviceOptions(comm_host::PortSettings{}), "replay:" + path);
    EXPECT_EQ(readStopChar(*d.port, '\r', 64, 500), "HI\r");
    const struct {
        std::string request, reply;
    } exchanges[] = {
        {"R?\r", "1\r"},
        {"W\r=5\r", "OK\r"},
        {"R?\r", "5\r"},  // the second recorded answer to the same request
        {"R?\r", "1\r"},  // and round again
    };
    for (const auto& e : exchanges) {
        SCOPED_TRACE(e.request);
        ASSERT_GT(write(*d.port, e.request), 0);
        EXPECT_EQ(readStopChar(*d.port, '\r', 64, 500), e.reply);
    }
}

TEST_F(Replay, AnUnknownRequestGetsSilence) {
    save(session);
    DeviceOnPort d;
    startOnPort(d, comm_host::DeviceOptions(comm_host::PortSettings{}), "replay:" + path);
    EXPECT_EQ(readStopChar(*d.port, '\r', 64, 500), "HI\r");
    ::testing::internal::CaptureStderr();
    ASSERT_GT(write(*d.port, "X?\r"), 0);
    EXPECT_EQ(readData(*d.port, 64, 200).bytes, "");
    const std::string note = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(note.find("no recorded request matches 58 3F 0D"), std::string::npos) << note;
    ASSERT_GT(write(*d.port, "R?\r"), 0);
    EXPECT_EQ(readStopChar(*d.port, '\r', 64, 500), "1\r") << "it goes on answering";
}

// The reply keeps its recorded delay: 300 ms after the request here.
TEST_F(Replay, AReplyComesNoSoonerThanRecorded) {
    save("1.000000 TX 3F\n1.300000 RX 21\n");
    DeviceOnPort d;
    startOnPort(d, comm_host::DeviceOptions(comm_host::PortSettings{}), "replay:" + path);
    ASSERT_EQ(write(*d.port, "?"), 1);
    EXPECT_EQ(readData(*d.port, 8, 200).bytes, "") << "not yet";
    EXPECT_EQ(readData(*d.port, 8, 500).bytes, "!");
}

TEST_F(Replay, AnUnreadableRecordingStartsNoDevice) {
    save("0.1 TX zz\n");
    std::string error;
    EXPECT_EQ(comm_host::startSimulator("replay:" + path, comm_host::PortSettings{}, error), nullptr);
    EXPECT_NE(error.find(path + ":1: "), std::string::npos) << error;
}

}  // namespace
}  // namespace host_test
