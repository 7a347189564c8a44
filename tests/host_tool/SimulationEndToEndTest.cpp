// comm-host with simulated lines as a user runs it: the line's pace, the
// port's gap, record and replay, and faults that a seed repeats.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "TempDirectory.h"
#include "ToolRun.h"

namespace host_tool_tests {
namespace {

const std::string EXAMPLES = COMM_EXAMPLES_DIR;

ToolRun run(const std::vector<std::string>& args) {
    ToolRun r = runTool(args);
    EXPECT_FALSE(r.timedOut) << "comm-host did not end; stdout:\n" << r.out << "\nstderr:\n" << r.err;
    EXPECT_FALSE(r.leftProcesses);
    return r;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the host received, in hexadecimal, however the reads cut it.
std::string receivedBytes(const std::string& recording) {
    std::istringstream in(recording);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        const size_t rx = line.find(" RX ");
        if (rx != std::string::npos && line[0] != '#') out += line.substr(rx + 4, line.find("  #") - rx - 4) + " ";
    }
    return out;
}

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// 600 bytes at 9600 baud take 625 ms: a wait of 500 fails on the paced line
// as on a real one, and passes only on the instant line.
TEST(SimulatedLine, ALongReplyNeedsItsLineTime) {
    const std::vector<std::string> args = {"--simulate", "stream", "--var", "r:string", "--var", "st:double", "-e",
                                           "RecvDataByLength(0,500,600,r,st)"};
    const ToolRun paced = run(args);
    EXPECT_NE(paced.out.find("st=-5"), std::string::npos) << paced.out;
    EXPECT_EQ(paced.exitCode, 1);
    const ToolRun instant = run(with(args, {"--sim-timing", "instant"}));
    EXPECT_NE(instant.out.find("st=0"), std::string::npos) << instant.out;
    EXPECT_EQ(instant.exitCode, 0) << instant.err;
}

// The text device answers PARTS? in three pieces 100 ms apart: a read by
// time (end mode 2) ends at the first 20 ms silence, unless --gap is longer.
// Every character frame a panel's line may have works on a simulated
// device, also where the pseudo-terminal itself takes 8N1 only.
TEST(SimulatedLine, EveryCharacterFrameTalksToASimulatedDevice) {
    for (const std::vector<std::string>& frame :
         {std::vector<std::string>{"--databits", "7", "--parity", "E"},
          std::vector<std::string>{"--parity", "O", "--stopbits", "2"},
          std::vector<std::string>{"--databits", "5", "--parity", "N"}}) {
        const ToolRun r = run(with(frame, {"--simulate", "echo", "--set", "stoplen=2", "--var", "r:string", "--var",
                                           "st:double", "-e", "SENDANDRECV(0102,r,st)"}));
        EXPECT_EQ(r.exitCode, 0) << frame[1] << frame[3] << ": " << r.err;
        EXPECT_EQ(r.out, "SENDANDRECV(0102,r,st) -> 0   r=\"0102\"  st=0\n") << frame[1] << frame[3];
    }
}

TEST(SimulatedLine, GapDecidesWhereAReadByTimeEnds) {
    const std::vector<std::string> args = {"--simulate", "text", "--set", "protocol=0,endmode=2,wait=500", "--var",
                                           "cmd:string=PARTS?\r", "--var", "r:string", "--var", "st:double", "-e",
                                           "SENDANDRECV(cmd,r,st)"};
    const struct {
        std::vector<std::string> extra;
        std::string reply;
    } cases[] = {
        {{}, "r=\"ONE,\""},
        {{"--gap", "250"}, "r=\"ONE,TWO,THREE\\r\""},
    };
    for (const auto& c : cases) {
        const ToolRun r = run(with(args, c.extra));
        EXPECT_NE(r.out.find(c.reply), std::string::npos) << r.out << r.err;
        EXPECT_EQ(r.exitCode, 0) << r.err;
    }
}

// A session recorded against a device, played back without it, prints the
// same lines: a read, a write, a request the slave ignores (no CRC), and the
// read that sees the written value.
TEST(SimulatedLine, ARecordedModbusSessionReplaysWithTheSameResults) {
    TempDirectory dir;
    const std::string recording = dir.file("modbus.rec");
    const std::vector<std::string> session = {
        "--set", "endmode=2,wait=300", "--var", "r:string", "--var", "st:double",
        "-e",    "SENDANDRECV(01030000000305CB,r,st)",
        "-e",    "SENDANDRECV(01060001030918FC,r,st)",
        "-e",    "SENDANDRECV(010300010001,r,st)",
        "-e",    "SENDANDRECV(010300010001D5CA,r,st)"};
    const ToolRun live = run(with({"--simulate", "modbus", "--record", recording}, session));
    EXPECT_NE(live.out.find("r=\"010306006400C8012CD10E\""), std::string::npos) << live.out;
    EXPECT_NE(live.out.find("r=\"010302030978B2\""), std::string::npos) << "the written value" << live.out;
    EXPECT_NE(live.out.find("st=-4"), std::string::npos) << "the request without CRC" << live.out;

    const std::string recorded = readFile(recording);
    EXPECT_EQ(recorded.rfind("# comm-host recording, line 9600 8N1\n", 0), 0u) << recorded;
    EXPECT_NE(recorded.find(" TX 01 06 00 01 03 09 18 FC"), std::string::npos) << recorded;

    const ToolRun replayed = run(with({"--simulate", "replay:" + recording}, session));
    EXPECT_EQ(replayed.out, live.out);
    EXPECT_EQ(replayed.exitCode, live.exitCode);
    // The request without CRC got no reply in the recording either.
    EXPECT_EQ(replayed.err, "") << "every request was found in the recording";

    // Played on another line, the same answers come, with a word that the
    // panel's line will pace them otherwise.
    const ToolRun elsewhere = run(with({"--simulate", "replay:" + recording, "--baud", "19200", "--parity", "E"}, session));
    EXPECT_EQ(elsewhere.out, live.out);
    EXPECT_EQ(elsewhere.err, "comm-host: replay: recorded on a line of 9600 8N1, played on 19200 8E1; the replies keep "
                             "their recorded times\n");
}

TEST(SimulatedLine, AnUnreadableOrUnwritableRecordingIsAUsageError) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--simulate", "replay:/nonexistent/session.rec"},
          std::vector<std::string>{"--simulate", "echo", "--record", "/nonexistent/session.rec"}}) {
        const ToolRun r = run(with(args, {"-e", "ClearRecvBuff()"}));
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("/nonexistent/session.rec"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << "nothing ran";
    }
}

// Faults on the streaming scale at a given seed: two runs read the same
// bytes, and a run without --seed tells the seed that repeats it. The host
// only reads, so no clearing of the input races with the line.
TEST(SimulatedLine, FaultsRepeatByteForByteWithTheirSeed) {
    TempDirectory dir;
    const std::vector<std::string> args = {
        "--simulate", EXAMPLES + "/devices/scale.lua", "--var", "w:string", "--var", "st:double",
        "--sim-faults", "drop=0.03,corrupt=0.03,extra=0.03,silence=0.2,split=0.3",
        "-e", "RecvDataByLength(1,3000,90,w,st)"};

    const ToolRun unseeded = run(with(args, {"--record", dir.file("0.rec")}));
    const std::string told = "comm-host: faults with --seed ";
    const size_t at = unseeded.err.find(told);
    ASSERT_NE(at, std::string::npos) << unseeded.err;
    const std::string seed = unseeded.err.substr(at + told.size(), unseeded.err.find('\n', at) - at - told.size());
    EXPECT_NE(unseeded.out.find("st=0"), std::string::npos) << unseeded.out;

    const ToolRun again = run(with(args, {"--seed", seed, "--record", dir.file("1.rec")}));
    EXPECT_EQ(again.out, unseeded.out);
    // The recordings end with what was still arriving when the run ended,
    // which depends on that moment; the bytes before agree.
    const std::string first = receivedBytes(readFile(dir.file("0.rec")));
    const std::string second = receivedBytes(readFile(dir.file("1.rec")));
    const size_t common = std::min(first.size(), second.size());
    EXPECT_GE(common, 90u * 3) << "each recording holds the 90 bytes read";
    EXPECT_EQ(second.substr(0, common), first.substr(0, common));
    EXPECT_EQ(again.err.find(told), std::string::npos) << "a given seed needs no telling";
}

}  // namespace
}  // namespace host_tool_tests
