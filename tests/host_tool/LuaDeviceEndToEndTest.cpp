// Devices written in Lua (--simulate FILE.lua) against comm-host's command
// scripts, its Lua scripts and the driver's receive modes.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "TempDirectory.h"
#include "ToolRun.h"

namespace host_tool_tests {
namespace {

// The three paths are built at start-up in the order they stand here, so EXAMPLES has to stay
// above the two that are made from it.
const std::string EXAMPLES = COMM_EXAMPLES_DIR;
const std::string PING = EXAMPLES + "/devices/ping.lua";
const std::string SCALE = EXAMPLES + "/devices/scale.lua";

// Runs comm-host and checks what holds for each run here: it ended by itself and left no process
// behind. These are EXPECTs, so the result still comes back and the caller's own checks add their
// output. The exit code is left to the caller, since some tests want 1 or 2.
ToolRun run(const std::vector<std::string>& args) {
    ToolRun r = runTool(args);
    EXPECT_FALSE(r.timedOut) << "comm-host did not end; stdout:\n" << r.out << "\nstderr:\n" << r.err;
    EXPECT_FALSE(r.leftProcesses);
    return r;
}

// Takes args by value, so the list a test shares among its cases stays as it was and the options
// of one case do not pile up in the next.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// "PING\r" in, "PONG\r" out 50 ms later, by each receive the driver has.
TEST(LuaDevice, PingDeviceAnswersEveryReceiveMode) {
    // The value of cmd ends in a real carriage return byte. The expected texts below have a
    // backslash and an r instead, because comm-host prints control characters escaped.
    const std::vector<std::string> device = {"--simulate", PING, "--var", "cmd:string=PING\r", "--var", "r:string",
                                             "--var", "st:double"};
    // Each case sets the driver, runs one command line and looks for a piece of the output.
    // "PONG\r" is five bytes, hence stoplen=5, and with stoplen=16 the shorter reply must still
    // come through. Under protocol=1 both directions are hex: 50494E470D is "PING\r" and
    // 504F4E470D is "PONG\r". The read from PO to NG ends at NG, so its result has no carriage
    // return.
    const struct {
        const char* settings;
        const char* command;
        const char* shows;
    } cases[] = {
        {"protocol=0,endmode=0", "SENDANDRECV(cmd,r,st)", "r=\"PONG\\r\"  st=0"},
        {"protocol=0,endmode=1,stoplen=5", "SENDANDRECV(cmd,r,st)", "r=\"PONG\\r\"  st=0"},
        {"protocol=0,endmode=2", "SENDANDRECV(cmd,r,st)", "r=\"PONG\\r\"  st=0"},
        {"protocol=0,endmode=3,stoplen=16", "SENDANDRECV(cmd,r,st)", "r=\"PONG\\r\"  st=0"},
        {"protocol=1,endmode=0", "SENDANDRECV(50494E470D,r,st)", "r=\"504F4E470D\"  st=0"},
        {"protocol=0", "RecvDataByStopChar(1,500,13,r,st) WRITE(cmd,st)", "r=\"PONG\\r\"  st=0"},
        {"protocol=0", "RecvDataByTime(1,500,r,st) WRITE(cmd,st)", "r=\"PONG\\r\"  st=0"},
        {"protocol=0", "RecvDataByStartStrAndStopStr(1,PO,NG,r,st) WRITE(cmd,st)", "r=\"PONG\"  st=0"},
        // A chain runs from its last command to its first: the write goes first.
        // The reply is 50 ms away: a wait of 30 sees nothing yet.
        {"protocol=0,endmode=0,wait=30", "SENDANDRECV(cmd,r,st)", "st=-4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const ToolRun r = run(with(device, {"--set", c.settings, "-e", c.command}));
        // The exit code is not checked here, because the case that waits only 30 ms is meant to
        // end with a status of -4. Standard error must be empty in that case too.
        EXPECT_NE(r.out.find(c.shows), std::string::npos) << c.settings << "\n" << r.out << r.err;
        EXPECT_EQ(r.err, "");
    }
}

// A line every 100 ms, read by stop character, by length, and by polls.
TEST(LuaDevice, StreamingScaleFeedsReadsAndPolls) {
    // As the scale sends it, this line is 18 bytes: 16 characters, a carriage return and a line
    // feed. The 36 asked of RecvDataByLength below is therefore exactly two lines. The string
    // itself is longer, since it holds the escapes as printed.
    const std::string line = "ST,GS,+0001.25kg\\r\\n";
    const ToolRun reads = run({"--simulate", SCALE, "--set", "protocol=0,endmode=0,stopchar=10", "--var", "w:string",
                               "--var", "st:double", "-e", "READ(w,st)", "-e", "READ(w,st)", "-e",
                               "RecvDataByLength(1,1000,36,w,st)"});
    EXPECT_NE(reads.out.find("READ(w,st) -> 0   w=\"" + line + "\"  st=0"), std::string::npos) << reads.out;
    // Two whole lines, starting at the head of one. A read that began in the middle of a line
    // would also give 36 bytes, but not this text.
    EXPECT_NE(reads.out.find("w=\"" + line + line + "\"  st=0"), std::string::npos) << reads.out;
    EXPECT_EQ(reads.exitCode, 0) << reads.err;

    const ToolRun polls = run({"--simulate", SCALE, "--set", "protocol=0,endmode=0,stopchar=10", "--poll", "3"});
    // One output line for each poll. The line ending inside each value is printed escaped, so it
    // adds nothing to this count.
    EXPECT_EQ(std::count(polls.out.begin(), polls.out.end(), '\n'), 3) << polls.out;
    for (const char* n : {"poll 1", "poll 2", "poll 3"})
        EXPECT_NE(polls.out.find(std::string(n) + " -> 0   ch1=\"ST,GS,+0001.25kg\\r\\n\""), std::string::npos)
            << polls.out;

    // Tare, then the weight reads zero: the line after the command's own,
    // which may be the rest of a line that was on the wire before it.
    const ToolRun tared = run({"--simulate", SCALE, "--set", "protocol=0,endmode=0,stopchar=10", "--var",
                               "t:string=T\r", "--var", "w:string", "--var", "st:double", "-e",
                               "SENDANDRECV(t,w,st)", "-e", "READ(w,st)"});
    // The command's name is part of the text sought, so what SENDANDRECV itself received cannot
    // satisfy the check.
    EXPECT_NE(tared.out.find("READ(w,st) -> 0   w=\"ST,GS,+0000.00kg\\r\\n\""), std::string::npos) << tared.out;
}

// The same devices from a Lua script of comm-host.
TEST(LuaDevice, LuaScriptOfTheHostTalksToLuaDevices) {
    TempDirectory dir;
    const std::string script = dir.file("check.lua");
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before comm-host opens it. In the raw string \r stays two characters, and Lua turns
    // it into the carriage return.
    std::ofstream(script) << R"lua(comm.var("cmd", "string", "PING\r")
comm.var("r", "string")
comm.var("st", "double")
comm.run("SETPARAM(0=0,1=0,2=500,3=13)")
comm.run("SENDANDRECV(cmd,r,st)")
comm.check(comm.get("r") == "PONG\r", "pong")
local before = comm.clock()
comm.run("SENDANDRECV(cmd,r,st)")
comm.check(comm.clock() - before >= 0.05, "no sooner than 50 ms")
)lua";
    const ToolRun r = run({"--simulate", PING, script});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // The count follows the two comm.check calls in the script above; adding or dropping one there
    // changes this text.
    EXPECT_NE(r.out.find("all 2 checks passed"), std::string::npos) << r.out;
}

TEST(LuaDevice, AScriptErrorEndsTheRunWithItsFileAndLine) {
    TempDirectory dir;
    // Each message follows straight after the file name and its colon, so it starts with the line
    // at fault: the handler's error call stands on the third line of its script, hence "3:". The
    // terminator case gives no line and so starts with a space. Some scripts fail while loading,
    // others only once a frame arrives or 10 ms have passed.
    const struct {
        const char* what;
        const char* script;
        const char* message;  // after "comm-host: FILE:"
    } cases[] = {
        {"syntax", "device.on_frame(function(f)\n", "2: 'end' expected"},
        {"main chunk", "local x\nx.y = 1\n", "2: attempt to index a nil value"},
        {"handler", "device.terminator = '\\r'\ndevice.on_frame(function(f)\n  error('no such register')\nend)\n",
         "3: no such register"},
        {"timer", "device.after(10, function()\n  device.send(42)\nend)\n", "2: device.send: argument 1"},
        {"argument", "device.every(0, print)\n", "1: device.every: argument 1"},
        {"terminator", "device.terminator = 13\n", " device.terminator must be a string, not an integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("bad.lua");
        // Opening the file again empties it, so each case replaces the script of the one before
        // under the same path.
        std::ofstream(path) << c.script;
        // The carriage return in cmd completes a frame and so sets off the handler case, and the
        // wait of 100 ms leaves time for the 10 ms timer. With two commands, an error told once
        // per command would show up in the line count below.
        const ToolRun r = run({"--simulate", path, "--set", "protocol=0,endmode=0,wait=100", "--var",
                               "cmd:string=PING\r", "--var", "r:string", "--var", "st:double", "-e",
                               "SENDANDRECV(cmd,r,st)", "-e", "SENDANDRECV(cmd,r,st)"});
        // A script error ends with 2, unlike the 1 that a run ends with when a command merely got
        // no answer, as in the endless loop test below.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("comm-host: " + path + ":" + c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line\n" << r.err;
    }
}

// The two kinds of Lua file look alike; one given to the other's place says
// so at the line that gave it away, and a host script may still have a
// global of its own named device.
TEST(LuaDevice, AFileGivenToTheWrongSideSaysWhereItBelongs) {
    TempDirectory dir;
    const std::string own = dir.file("own.lua");
    std::ofstream(own) << "device = {name = 'pump'}\nprint(device.name)\n";
    const ToolRun ownGlobal = run({"--simulate", "echo", own});
    EXPECT_EQ(ownGlobal.exitCode, 0) << ownGlobal.err;
    EXPECT_EQ(ownGlobal.out, "pump\n");

    // The 7 and the 11 are line numbers in the shipped example files, so adding or removing lines
    // above those places in the examples means changing them here.
    const struct {
        std::vector<std::string> args;
        std::string told;
    } cases[] = {
        {{"--simulate", "echo", PING}, PING + ":7: device.terminator is for Lua devices: give this file to --simulate"},
        {{"--simulate", EXAMPLES + "/modbus-read.lua", "-e", "READ(r)"},
         EXAMPLES + "/modbus-read.lua:11: comm.var is for the host's scripts: give this file to comm-host as its "
                    "script, not to --simulate"},
    };
    for (const auto& c : cases) {
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.told;
        EXPECT_NE(r.err.find("comm-host: " + c.told), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line\n" << r.err;
    }
}

// The rest of the device table: the line settings, cancelling a timer, the
// device's clock.
TEST(LuaDevice, TimersCancelAndTheDeviceKnowsItsLine) {
    TempDirectory dir;
    const std::string path = dir.file("timers.lua");
    // timer is declared before it is assigned so that the function given to device.every refers to
    // the local; declared in the same statement, the name inside would mean a global and nothing
    // would be cancelled. Frames arrive without their terminator, which is why they compare equal
    // to plain "LINE" and "TICKS".
    std::ofstream(path) << R"lua(device.terminator = "\r"
local ticks = 0
local timer
timer = device.every(20, function()
  ticks = ticks + 1
  if ticks == 3 then device.cancel(timer) end
end)
device.on_frame(function(frame)
  if frame == "LINE" then
    local l = device.line
    device.send(string.format("%d %d%s%d\r", l.baud, l.data_bits, l.parity, l.stop_bits))
  elseif frame == "TICKS" then
    local asked = device.now()
    device.after(150, function()
      device.send(string.format("%d %s\r", ticks, device.now() - asked >= 150 and "late" or "early"))
    end)
  end
end)
)lua";
    // Only the baud rate is given, so the 8N1 expected below is what the line has by default. The
    // wait of 1000 ms leaves ample room for the answer the device holds back for 150 ms.
    const ToolRun r = run({"--simulate", path, "--baud", "19200", "--set", "protocol=0,endmode=0,wait=1000", "--var",
                           "a:string=LINE\r", "--var", "b:string=TICKS\r", "--var", "r:string", "--var", "st:double",
                           "-e", "SENDANDRECV(a,r,st)", "-e", "SENDANDRECV(b,r,st)"});
    EXPECT_NE(r.out.find("r=\"19200 8N1\\r\""), std::string::npos) << r.out << r.err;
    // Three ticks of 20 ms take about 60 ms, and the count is sent at least 150 ms after it was
    // asked for. A timer that went on after the cancel would have reached about seven by then.
    EXPECT_NE(r.out.find("r=\"3 late\\r\""), std::string::npos) << "three ticks, then none\n" << r.out << r.err;
}

// A handler that never returns leaves the host without an answer, as a hung
// device would, but cannot keep the run from ending.
TEST(LuaDevice, AHandlerCaughtInALoopDoesNotHoldUpTheEnd) {
    TempDirectory dir;
    const std::string path = dir.file("loop.lua");
    std::ofstream(path) << "device.terminator = '\\r'\ndevice.on_frame(function(f)\n  while true do end\nend)\n";
    // That the run ends at all is checked inside run(), by its timeout and by its look for
    // processes left over; the checks below cover only what the host reports.
    const ToolRun r = run({"--simulate", path, "--set", "protocol=0,endmode=0,wait=100", "--var", "cmd:string=PING\r",
                           "--var", "r:string", "--var", "st:double", "-e", "SENDANDRECV(cmd,r,st)"});
    EXPECT_NE(r.out.find("st=-4"), std::string::npos) << r.out;
    EXPECT_EQ(r.exitCode, 1) << r.err;
}

TEST(LuaDevice, ShippedModbusAndTextDevicesAnswer) {
    // The reply reads as address 01, function 03, six data bytes, then the registers 0064, 00C8
    // and 012C, which are 100, 200 and 300, and the CRC.
    const ToolRun modbus = run({"--simulate", EXAMPLES + "/devices/modbus-slave.lua", EXAMPLES + "/modbus-read.cmds"});
    EXPECT_NE(modbus.out.find("reply=\"010306006400C8012CD10E\"  st=0"), std::string::npos) << modbus.out;
    EXPECT_NE(modbus.out.find("check=\"0000\""), std::string::npos) << modbus.out;
    EXPECT_EQ(modbus.exitCode, 0) << modbus.err;

    // The commands run in the order given, so the read finds the 777 (0309 in hex) that the write
    // before it stored. An exception reply carries the function with its high bit set: 03 comes
    // back as 83 and 07 as 87, each followed by the exception code.
    const ToolRun modbusMore = run({"--simulate", EXAMPLES + "/devices/modbus-slave.lua", "--set", "endmode=2",
                                    "--var", "r:string", "--var", "st:double",
                                    "-e", "SENDANDRECV(01060001030918FC,r,st)",  // write 777 to register 1
                                    "-e", "SENDANDRECV(010300010001D5CA,r,st)",  // and read it back
                                    "-e", "SENDANDRECV(0103000F0002F408,r,st)",  // outside the map: exception 02
                                    "-e", "SENDANDRECV(010741E2,r,st)",          // function 07: exception 01
                                    "-e", "SENDANDRECV(0103000000010000,r,st)"});  // bad CRC: no answer
    // The r=" in front matters: a write is answered with its own frame, so the bare hex would
    // already be found in the printed command.
    for (const char* reply : {"r=\"01060001030918FC\"", "r=\"010302030978B2\"", "r=\"018302C0F1\"",
                              "r=\"0187018230\"", "st=-4"})
        EXPECT_NE(modbusMore.out.find(reply), std::string::npos) << reply << "\n" << modbusMore.out;

    // Order counts here as well: get and SUM both report the 7.5 that SET stored first. The
    // lower-case get shows that commands need not be in capitals, and the unknown FLY must get an
    // error reply rather than silence.
    const ToolRun text = run({"--simulate", EXAMPLES + "/devices/text-device.lua", "--set", "protocol=0,endmode=0",
                              "--var", "a:string=SET 2 7.5\r", "--var", "b:string=get 2\r", "--var", "c:string=SUM\r",
                              "--var", "d:string=FLY\r", "--var", "r:string", "--var", "st:double", "-e",
                              "SENDANDRECV(a,r,st)", "-e", "SENDANDRECV(b,r,st)", "-e", "SENDANDRECV(c,r,st)", "-e",
                              "SENDANDRECV(d,r,st)"});
    for (const char* reply : {"r=\"OK\\r\"", "r=\"7.5\\r\"", "r=\"SUM 7.5*47\\r\"", "r=\"ERR unknown command\\r\""})
        EXPECT_NE(text.out.find(reply), std::string::npos) << reply << "\n" << text.out;
}

}  // namespace
}  // namespace host_tool_tests
