// A real Modbus RTU slave, libmodbus's, on a pseudo-terminal pair: first
// asked by libmodbus's own client, so the peer is known good, then read by
// the Lua example through comm-host and the driver, the same script that
// passes against the simulated slave.
#include <gtest/gtest.h>
#include <modbus.h>

#include <cerrno>

#include "tests/host_tool/ToolRun.h"
#include "tests/support/ModbusRtuPeer.h"

namespace {

using host_tool_tests::ToolRun;
using testing_support::ModbusRtuPeer;
using testing_support::ModbusRtuSettings;

std::unique_ptr<ModbusRtuPeer> startSlave(const std::vector<std::uint16_t>& registers, int address = 1) {
    ModbusRtuSettings settings;
    settings.address = address;
    settings.holdingRegisters = registers;
    std::string error;
    auto peer = ModbusRtuPeer::start(settings, error);
    EXPECT_TRUE(peer) << error;
    return peer;
}

TEST(ModbusRtuPeer, AnswersLibmodbusOwnClient) {
    const auto peer = startSlave(ModbusRtuPeer::simulatorRegisters());
    ASSERT_TRUE(peer);
    modbus_t* client = modbus_new_rtu(peer->clientPath().c_str(), 9600, 'N', 8, 1);
    ASSERT_NE(client, nullptr);
    modbus_set_slave(client, 1);
    ASSERT_EQ(modbus_connect(client), 0) << modbus_strerror(errno);
    std::uint16_t values[16] = {};
    EXPECT_EQ(modbus_read_registers(client, 0, 16, values), 16) << modbus_strerror(errno);
    EXPECT_EQ(values[0], 100);
    EXPECT_EQ(values[15], 1600);
    // Outside the map: an exception reply, not silence.
    EXPECT_EQ(modbus_read_registers(client, 15, 2, values), -1);
    EXPECT_EQ(errno, EMBXILADD);
    EXPECT_EQ(modbus_write_register(client, 3, 0xBEEF), 1);
    EXPECT_EQ(peer->holding(3), 0xBEEF);
    modbus_close(client);
    modbus_free(client);
    EXPECT_EQ(peer->requestsAnswered(), 3u);
}

TEST(ModbusRtuPeer, PassesTheModbusReadExampleThroughComm) {
    const auto peer = startSlave(ModbusRtuPeer::simulatorRegisters());
    ASSERT_TRUE(peer);
    const ToolRun run =
        host_tool_tests::runTool({"--port", peer->clientPath(), COMM_EXAMPLES_DIR "/modbus-read.lua", "--tap"});
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("\n1..544\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("not ok"), std::string::npos) << run.out;
    EXPECT_EQ(peer->requestsAnswered(), 136u);
}

TEST(ModbusRtuPeer, OtherValuesFailTheExampleWithStatusOne) {
    std::vector<std::uint16_t> registers = ModbusRtuPeer::simulatorRegisters();
    registers[7] = 0x1234;  // ranges over register 7 must fail their value check, and only those
    const auto peer = startSlave(registers);
    ASSERT_TRUE(peer);
    const ToolRun run = host_tool_tests::runTool({"--port", peer->clientPath(), COMM_EXAMPLES_DIR "/modbus-read.lua"});
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    // The ranges that hold register 7 start at 0 to 7 and end at 7 to 15: 8 * 9 = 72 value checks.
    EXPECT_NE(run.out.find("72 of 544 checks failed"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("registers 7-7: values 4660"), std::string::npos) << run.out;
}

TEST(ModbusRtuPeer, ASlaveAtAnotherAddressGivesNoReplyAndTheScriptStopsAtOnce) {
    const auto peer = startSlave(ModbusRtuPeer::simulatorRegisters(), 9);
    ASSERT_TRUE(peer);
    const ToolRun run = host_tool_tests::runTool({"--port", peer->clientPath(), COMM_EXAMPLES_DIR "/modbus-read.lua"});
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("check failed: no reply from address 1: check the address"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n1 of 1 check failed\n"), std::string::npos) << run.out;
    EXPECT_EQ(peer->requestsAnswered(), 0u);
}

TEST(ModbusRtuPeer, ToldTheSlavesAddressTheExampleReadsItAll) {
    // A slave of its own: libmodbus takes the frame after one for another
    // slave as that slave's reply and ignores it, as on a shared bus.
    const auto peer = startSlave(ModbusRtuPeer::simulatorRegisters(), 9);
    ASSERT_TRUE(peer);
    const ToolRun run = host_tool_tests::runTool(
        {"--port", peer->clientPath(), "--var", "address:int=9", COMM_EXAMPLES_DIR "/modbus-read.lua"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(peer->requestsAnswered(), 136u);
}

}  // namespace
