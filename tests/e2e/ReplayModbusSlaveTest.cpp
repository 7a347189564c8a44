// A session recorded against the libmodbus slave, then played back with the
// slave gone: comm-host prints the same results.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "tests/host_tool/ToolRun.h"
#include "tests/support/ModbusRtuPeer.h"

namespace {

using host_tool_tests::ToolRun;
using testing_support::ModbusRtuPeer;
using testing_support::ModbusRtuSettings;

TEST(ReplayOfTheLibmodbusSlave, GivesTheRecordedResults) {
    std::string directory = ::testing::TempDir() + "comm-replay-XXXXXX";
    ASSERT_NE(mkdtemp(&directory[0]), nullptr);
    const std::string recording = directory + "/slave.rec";

    // Reads, a write, the read that sees it, an address outside the map
    // (an exception reply) and a frame with a bad CRC (no reply at all).
    const std::vector<std::string> session = {
        "--set", "endmode=2,wait=300", "--var", "r:string", "--var", "st:double",
        "-e",    "SENDANDRECV(01030000000305CB,r,st)",
        "-e",    "SENDANDRECV(01060001030918FC,r,st)",
        "-e",    "SENDANDRECV(010300010001D5CA,r,st)",
        "-e",    "SENDANDRECV(0103000F0002F408,r,st)",
        "-e",    "SENDANDRECV(0103000000010000,r,st)"};
    ToolRun live;
    {
        ModbusRtuSettings settings;
        settings.holdingRegisters = ModbusRtuPeer::simulatorRegisters();
        std::string error;
        const auto peer = ModbusRtuPeer::start(settings, error);
        ASSERT_TRUE(peer) << error;
        std::vector<std::string> args = {"--port", peer->clientPath(), "--record", recording};
        args.insert(args.end(), session.begin(), session.end());
        live = host_tool_tests::runTool(args);
    }
    ASSERT_FALSE(live.timedOut);
    EXPECT_NE(live.out.find("r=\"010302030978B2\""), std::string::npos) << "the written value\n" << live.out;
    EXPECT_NE(live.out.find("r=\"018302C0F1\""), std::string::npos) << "the exception\n" << live.out;

    std::vector<std::string> args = {"--simulate", "replay:" + recording};
    args.insert(args.end(), session.begin(), session.end());
    const ToolRun replayed = host_tool_tests::runTool(args);
    EXPECT_FALSE(replayed.timedOut);
    EXPECT_EQ(replayed.out, live.out);
    EXPECT_EQ(replayed.exitCode, live.exitCode);
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

}  // namespace
