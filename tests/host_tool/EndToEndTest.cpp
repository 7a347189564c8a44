// comm-host run as a user runs it, against each simulated device over a
// pseudo-terminal, checked by what it prints and how it exits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <thread>

#include "CommVersion.h"
#include "TempDirectory.h"
#include "ToolRun.h"

namespace host_tool_tests {
namespace {

// A std::string rather than a bare literal, so that the tests can append a file name with +.
const std::string EXAMPLES = COMM_EXAMPLES_DIR;

// Every run must end by itself and leave nothing behind.
ToolRun run(const std::vector<std::string>& args, const std::string& input = "") {
    // These checks are EXPECT because gtest's ASSERT returns without a value and cannot stand in a
    // function that returns one. The caller therefore still gets the result after a timeout and
    // reports its own failures too.
    ToolRun r = runTool(args, input);
    EXPECT_FALSE(r.timedOut) << "comm-host did not end; stdout:\n" << r.out << "\nstderr:\n" << r.err;
    EXPECT_FALSE(r.leftProcesses);
    return r;
}

// Compares whole lines. A plain find would also accept the wanted text inside a longer line, for
// instance one with an unexpected status added at its end.
bool hasLine(const std::string& text, const std::string& line) {
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l == line) return true;
    return false;
}

// A macro, so that a failure is reported at the line of the test that used it. It names its run
// argument several times, so pass a variable and not a call that would start the tool again.
#define EXPECT_LINE(run, line)                                                           \
    EXPECT_TRUE(hasLine((run).out, line)) << "missing line: " << (line) << "\nstdout:\n" \
                                          << (run).out << "\nstderr:\n"                  \
                                          << (run).err

// The stop length of 2 matches the two bytes 01 02 that the echo returns, so the receive ends by
// length and need not run out its 500 ms.
TEST(EndToEnd, EchoRepliesToSendAndReceiveAndTheTraceShowsBothWays) {
    // Instant, so that each reply reaches the port as one block and shows on one trace line.
    const ToolRun r = run({"--simulate", "echo", "--sim-timing", "instant", "--set",
                           "protocol=1,endmode=1,stoplen=2,wait=500", "--var", "reply:string", "--var", "st:double",
                           "-e", "SENDANDRECV(0102,reply,st)", "--trace"});
    EXPECT_LINE(r, "SENDANDRECV(0102,reply,st) -> 0   reply=\"0102\"  st=0");
    // The time of day differs from run to run, so the trace is matched by pattern: a clock time
    // with milliseconds, the direction, then the bytes.
    EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(\d\d:\d\d:\d\d\.\d{3} TX  01 02 )"))) << r.out;
    EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(\d\d:\d\d:\d\d\.\d{3} RX  01 02 )"))) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(EndToEnd, EchoChannelWriteComesBackOnThePoll) {
    // With protocol=0 the channel text goes out as it stands. "hi" is two bytes long, which is
    // what stoplen=2 waits for when the poll reads the echo.
    const ToolRun r = run(
        {"--simulate", "echo", "--set", "protocol=0,endmode=1,stoplen=2,wait=500", "--write", "1=hi", "--poll", "1"});
    EXPECT_LINE(r, "write channel 1 = \"hi\" -> 0");
    EXPECT_LINE(r, "poll 1 -> 0   ch1=\"hi\"");
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(EndToEnd, TextDeviceAnswersALineEndingInCarriageReturn) {
    // The escape in cmd is resolved by the C++ compiler, so the tool receives a real carriage
    // return in its argument.
    const ToolRun r =
        run({"--simulate", "text", "--set", "protocol=0,endmode=0,stopchar=13,wait=500", "--var", "cmd:string=ID\r",
             "--var", "reply:string", "--var", "st:double", "-e", "SENDANDRECV(cmd,reply,st)"});
    // Here the backslash is doubled: the tool prints the carriage return as the two characters \r,
    // which keeps the result on one line. The stop character 13 stays part of the reply.
    EXPECT_LINE(r, "SENDANDRECV(cmd,reply,st) -> 0   reply=\"COMM-SIM 1.0\\r\"  st=0");
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(EndToEnd, TextExampleConvertsTheGb18030NameToUtf8) {
    const ToolRun r = run({"--simulate", "text", EXAMPLES + "/text-gb18030.cmds"});
    // The bytes sent are "NAME?" and a carriage return. The reply stays in hexadecimal, two
    // GB18030 bytes to a character, until the next command converts it: CEC2 becomes 温 and B6C8
    // becomes 度.
    EXPECT_LINE(r, "SENDANDRECV(4E414D453F0D,reply,st) -> 0   reply=\"CEC2B6C8B4ABB8D0C6F70D\"  st=0");
    EXPECT_LINE(r, "ASCIITOUTF8(reply,name,0) -> 0   name=\"温度传感器\\r\"");
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(EndToEnd, StxExampleCutsTheFrameFromStartToStopCharacter) {
    const ToolRun r = run({"--simulate", "stx", EXAMPLES + "/stx-frame.cmds", "--trace"});
    // 02 and 03 enclose the frame. The device answers hello (68 65 6C 6C 6F) in capitals (48 45 4C
    // 4C 4F), so the reply cannot be mistaken for an echo of the request.
    EXPECT_LINE(r, "SENDANDRECV(0268656C6C6F03,frame,st) -> 0   frame=\"0248454C4C4F03\"  st=0");
    EXPECT_LINE(r, "HEXSTRTOSTR(frame,text,0,st) -> 0   text=\"\\x02HELLO\\x03\"  st=0");
    // The noise byte before the frame is on the line but not in the frame.
    EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(RX  FF )"))) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(EndToEnd, StreamThatNeverPausesStillGivesAReceiveByLength) {
    const ToolRun r = run({"--simulate", "stream", "--var", "chunk:string", "--var", "st:double", "--json", "-e",
                           "RecvDataByLength(0,500,16,chunk,st)"});
    // Stops the test here if nothing was printed, since parsing an empty text would throw and hide
    // the tool's own error message.
    ASSERT_FALSE(r.out.empty()) << r.err;
    // Parses the first line alone, because the JSON output may go on after it and the parser
    // refuses text that follows a complete value.
    auto j = nlohmann::json::parse(r.out.substr(0, r.out.find('\n')));
    EXPECT_EQ(j["command"], "RecvDataByLength(0,500,16,chunk,st)");
    EXPECT_EQ(j["result"], 0);
    EXPECT_EQ(j["ok"], true);
    EXPECT_EQ(j["changed"]["st"], 0.0);
    // Must hold before the conversion below, which throws when the value is not a string.
    ASSERT_TRUE(j["changed"]["chunk"].is_string()) << r.out;
    // Sixteen consecutive counter bytes, wherever the stream was.
    const std::string chunk = j["changed"]["chunk"];
    // Sixteen bytes as two hexadecimal digits each make 32 characters. The loop relies on this
    // even length to take whole pairs.
    ASSERT_EQ(chunk.size(), 32u);
    for (size_t i = 2; i < chunk.size(); i += 2) {
        const int previous = std::stoi(chunk.substr(i - 2, 2), nullptr, 16);
        // The remainder lets the counter wrap: after FF (255) the next byte has to be 00, as (255
        // + 1) % 256 is 0.
        EXPECT_EQ(std::stoi(chunk.substr(i, 2), nullptr, 16), (previous + 1) % 256) << chunk;
    }
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(EndToEnd, ModbusExampleReadsRegistersWithAGoodCrc) {
    const ToolRun r = run({"--simulate", "modbus", "--sim-timing", "instant", EXAMPLES + "/modbus-read.cmds", "--trace"});
    // The CRC is printed high byte first, CB05, while Modbus sends the low byte first. That is why
    // the request below ends in 05CB.
    EXPECT_LINE(r, "CHECKCRC1(010300000003,0,5,crc,st) -> 0   crc=\"CB05\"  st=0");
    // The eleven bytes asked for with 4=11 are address, function, byte count, six data bytes and
    // two of CRC. The data 0064, 00C8 and 012C are the registers 100, 200 and 300.
    EXPECT_LINE(r,
                "SENDANDRECV(01030000000305CB,reply,st) SETPARAM(0=1,1=1,4=11) -> 0   "
                "reply=\"010306006400C8012CD10E\"  st=0");
    // Run over a frame that includes its own CRC, the calculation comes to zero, so 0000 means
    // that the reply arrived whole.
    EXPECT_LINE(r, "CHECKCRC1(reply,0,5,check,st) -> 0   check=\"0000\"  st=0");
    EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(TX  01 03 00 00 00 03 05 CB )"))) << r.out;
    EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(RX  01 03 06 00 64 00 C8 01 2C D1 0E )"))) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(EndToEnd, ModbusSlaveIgnoresABadCrcAndTheNegativeStatusFailsTheRun) {
    // The same request as in the example but with 0000 in place of its CRC 05CB. The slave stays
    // silent, so the receive of 11 bytes runs out its 300 ms.
    const ToolRun r = run({"--simulate", "modbus", "--var", "reply:string", "--var", "st:double", "--color", "always",
                           "-e", "SendData(0,0103000000030000,st)", "-e", "RecvDataByLength(0,300,11,reply,st)"});
    EXPECT_LINE(r, "SendData(0,0103000000030000,st) -> 0   st=0");
    // The call returns 4 and the status variable holds -4 for the same event. Both are wrapped in
    // the bold red escape codes that --color always asks for.
    EXPECT_LINE(r, "RecvDataByLength(0,300,11,reply,st) -> \033[1;31m4 no reply\033[0m   \033[1;31mst=-4 no reply\033[0m");
    EXPECT_EQ(r.exitCode, 1);
}

TEST(EndToEnd, SendAndReceiveWithoutReplyFailsOnlyThroughItsStatus) {
    // The short wait keeps the test quick, as no reply will come. Without color the line can be
    // compared as plain text.
    const ToolRun r = run({"--simulate", "modbus", "--set", "wait=200", "--var", "reply:string", "--var", "st:double",
                           "--color", "never", "-e", "SENDANDRECV(0102,reply,st)"});
    // Unlike the receive in the test before, this call itself returns 0. Only the negative st
    // tells of the missing reply, and it alone has to turn the exit code into 1.
    EXPECT_LINE(r, "SENDANDRECV(0102,reply,st) -> 0   st=-4 no reply");
    EXPECT_EQ(r.exitCode, 1);
}

TEST(EndToEnd, UnknownKeywordFailsTheRunButTheRestStillRuns) {
    // The variable is created after the failing command and then listed, so its line in the output
    // shows that the run went on. The exit code still remembers the failure.
    const ToolRun r = run({"--simulate", "echo", "-e", "FOO(1)", "-e", ":var x:int=3", "-e", ":vars"});
    EXPECT_LINE(r, "FOO(1) -> 2 unknown keyword");
    EXPECT_LINE(r, "x:int = 3");
    EXPECT_EQ(r.exitCode, 1);
}

TEST(EndToEnd, CommandsComeFromStandardInputWhenItIsNoTerminal) {
    // :vars is given twice: n comes from the command line, while m exists only once the script's
    // own :var line has run. The line starting with # must not count as a failed command, or the
    // exit code would not be 0.
    const ToolRun piped =
        run({"--simulate", "echo", "--var", "n:int=1"}, "# piped script\n:vars\n:var m:double=2.5\n:vars\n");
    EXPECT_LINE(piped, "n:int = 1");
    EXPECT_LINE(piped, "m:double = 2.5");
    EXPECT_EQ(piped.exitCode, 0) << piped.err;

    // With commands of its own the tool leaves standard input alone, unless
    // --interactive asks it to go on there, after them.
    const ToolRun ignored = run({"--simulate", "echo", "--var", "n:int=1", "-e", ":var k:int=2"}, ":vars\n");
    // A :var command prints nothing when it succeeds, so an empty output means that the :vars on
    // standard input was not run.
    EXPECT_EQ(ignored.out, "");
    const ToolRun goOn = run({"--simulate", "echo", "-e", ":var k:int=2", "--interactive"}, ":vars\n");
    EXPECT_LINE(goOn, "k:int = 2");

    // A lone dash asks for standard input by name, in the place where a script path would stand.
    const ToolRun dash = run({"--simulate", "echo", "-"}, ":var d:string=x\n:vars\n");
    EXPECT_LINE(dash, "d:string = \"x\"");
}

TEST(EndToEnd, PromptAtATerminalRunsLinesKeepsHistoryAndColorsFailures) {
    // The temporary directory serves as the home directory, so the test finds the history file
    // there and leaves the user's own history alone.
    const TempDirectory dir;
    const std::string home = dir.path().string();
    const ToolRun r = runToolAtTerminal({"--simulate", "echo", "--var", "x:int=4", "-e", ":var y:int=7", "-i"},
                                        {":vars", "FOO(1)"}, home);
    EXPECT_FALSE(r.timedOut) << r.out;
    EXPECT_FALSE(r.leftProcesses);
    EXPECT_NE(r.out.find("x:int = 4"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("y:int = 7"), std::string::npos) << r.out;                     // -e ran first
    EXPECT_NE(r.out.find("FOO(1) -> \033[1;31m2 unknown keyword\033[0m"), std::string::npos) << r.out;  // a terminal gets color
    EXPECT_EQ(r.exitCode, 1);
    std::ifstream history(home + "/.comm_host_history");
    // The extra parentheses around the first iterator are needed: without them C++ would read the
    // line as the declaration of a function.
    const std::string saved((std::istreambuf_iterator<char>(history)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find(":vars"), std::string::npos) << saved;
    EXPECT_NE(saved.find("FOO"), std::string::npos) << saved;
}

// A history that cannot be written is said once, on standard error and in
// the session's log like every other message.
TEST(EndToEnd, AHistoryThatCannotBeSavedIsSaidInTheLogToo) {
    const TempDirectory dir;
    const std::string home = dir.path().string();
    std::filesystem::create_directory(home + "/.comm_host_history");  // no file can be written there
    const std::string log = home + "/session.log";
    // Two commands are entered so that a message repeated for each line would show up as a second
    // match in the log.
    const ToolRun r = runToolAtTerminal({"--simulate", "echo", "--log", log, "-i"}, {":vars", ":vars"}, home);
    EXPECT_FALSE(r.timedOut) << r.out;
    std::ifstream in(log);
    const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string said = "comm-host: history not saved to " + home + "/.comm_host_history";
    // The position of the first match is kept so that the second search can begin just behind it
    // and must find nothing.
    const size_t first = logged.find(said);
    EXPECT_NE(first, std::string::npos) << logged;
    EXPECT_EQ(logged.find(said, first + 1), std::string::npos) << logged;
    EXPECT_NE(r.out.find(said), std::string::npos) << r.out;
}

TEST(EndToEnd, PortThatGoesAwayMidSessionEndsTheRunWithTwo) {
    // The test keeps the master end and plays the device; the tool opens the slave end by the name
    // that openpty fills in.
    int master = -1;
    int slave = -1;
    char name[128] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    close(slave);                        // the tool opens it by name, as it opens an adapter
    fcntl(master, F_SETFD, FD_CLOEXEC);  // and must not hold the other end itself
    const std::string path = name;
    // The peer hangs up while the tool waits for a reply.
    std::thread peer([&] {
        // The time limit lets this thread finish even if the tool never opens the port. Without it
        // the join below could block for ever.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!someoneHolds(path) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Closing the master is what hangs up the line. It has to wait until the tool holds the
        // slave, or the tool would fail on opening the port instead of in the middle of a receive.
        close(master);
    });
    // The receive would last 20 seconds by itself. The :vars behind it is there to show whether
    // the tool goes on to the next command after the port is lost.
    const ToolRun r = run({"--port", path, "--var", "r:string", "--var", "st:double", "-e",
                           "RecvDataByTime(0,20000,r,st)", "-e", ":vars"});
    // Joined before the checks, because the thread uses this function's variables and destroying a
    // std::thread that is still joinable ends the whole program.
    peer.join();
    EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
    EXPECT_NE(r.err.find("comm-host: port: "), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("r:string"), std::string::npos) << "ran on after the port was gone:\n" << r.out;
}

TEST(EndToEnd, UsageAndPortErrorsExitWithTwoAndOneLine) {
    struct Case {
        std::vector<std::string> args;
        const char* said;
    };
    const Case cases[] = {
        {{"--simulate", "toaster"}, "modbus"},  // the known names are listed
        {{"--port", "/dev/nonexistent-tty"}, "/dev/nonexistent-tty"},
        {{"--driver", "/nonexistent/libComm.so", "-e", "READ(x)"}, "/nonexistent/libComm.so"},
        {{"--set", "endmode=9"}, "endmode"},
        {{"--var", "st"}, "type"},
        {{"/nonexistent/script.cmds"}, "/nonexistent/script.cmds"},
    };
    // Exit code 2 sets these apart from a command that failed, which gives 1. The message has to
    // name the faulty item, so that the user can tell which argument was meant.
    for (const Case& c : cases) {
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args[0] << ": " << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.args[0] << ": " << r.err;
    }
}

TEST(EndToEnd, InfoPrintsTheDescriptionTextsInUtf8) {
    const ToolRun r = run({"--info"});
    // These are searched as pieces of the output, wherever they stand. The second loop is
    // stricter: it takes in the indent and the line end, so a changed or missing translation fails
    // there.
    for (const char* text : {"串口收发数据", "CommU.drv", "CommE.drv", "通讯状态", "协议类型", "读串口的结束方式",
                             "通讯等待时间", "读串口停止字符", "读串口停止长度", "读串口起始符", "0 - 字符串协议",
                             "1 - 16进制协议", "4 - 给定起始字符和结束字符", "字符值", "16进制值"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
    // Each option text as the driver gives it, with its English beside it.
    for (const char* line : {"0 - 字符串协议 (string protocol)", "1 - 16进制协议 (hexadecimal protocol)",
                             "0 - 给定结束字符 (given stop character)", "1 - 给定长度 (given length)",
                             "2 - 给定时间 (given time)", "3 - 给定结束字符或长度 (given stop character or length)",
                             "4 - 给定起始字符和结束字符 (given start and stop character)"})
        EXPECT_NE(r.out.find(std::string("      ") + line + "\n"), std::string::npos) << line;
    EXPECT_EQ(r.exitCode, 0);
}

TEST(EndToEnd, ListPortsEndsCleanly) {
    // The ports differ from machine to machine, so the test asks only that the tool says something
    // and exits with 0, even where there is none to list.
    const ToolRun r = run({"--list-ports"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(r.out.empty());
}

// --version: "comm-host VERSION (KIND)", then "driver PATH: WHAT" where WHAT
// is the version text the plug-in file carries or why there is none.
struct VersionReport {
    std::string toolLine;
    std::string driverPath;
    std::string driverSays;
};

// Runs the tool with the given arguments and --version, and splits its two lines into parts.
// Output of another shape is recorded as a failure and gives empty fields, so the caller's own
// checks fail as well instead of the test stopping here.
VersionReport versionReport(const std::vector<std::string>& args = {}) {
    std::vector<std::string> all = args;
    all.push_back("--version");
    const ToolRun r = run(all);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::smatch m;
    VersionReport report;
    // regex_match has to cover the whole output, so a third line is refused. The path is matched
    // as short as possible and ends at the first ": ", which leaves later colons to the driver's
    // text.
    if (!std::regex_match(r.out, m, std::regex("(comm-host [^\n]*)\ndriver ([^\n]*?): ([^\n]*)\n"))) {
        ADD_FAILURE() << "not a version report:\n" << r.out;
        return report;
    }
    // The matches point into r.out, so their text is copied into the report before r goes out of
    // scope.
    report.toolLine = m[1];
    report.driverPath = m[2];
    report.driverSays = m[3];
    return report;
}

TEST(EndToEnd, VersionNamesTheToolAndThePluginOfItsOwnBuild) {
    const VersionReport report = versionReport();
    std::smatch m;
    // The bracketed part is captured because the kind depends on how the tool was built; the test
    // compares it with the plug-in's and does not fix its value.
    ASSERT_TRUE(std::regex_match(report.toolLine, m, std::regex("comm-host " COMM_VERSION " \\((.+)\\)")))
        << report.toolLine;
    // The same kind in both: a plug-in of another build would differ.
    EXPECT_EQ(report.driverSays, "Comm " COMM_VERSION " (" + m[1].str() + ")");
    // Normalizing must change nothing, so the printed path holds no "." or ".." steps and no
    // doubled slashes.
    EXPECT_EQ(report.driverPath, std::filesystem::path(report.driverPath).lexically_normal().string());
    EXPECT_TRUE(std::filesystem::is_regular_file(report.driverPath)) << report.driverPath;
}

// Whatever file --driver names, --version reads it without loading it and
// says what it found; a broken file is no reason to fail.
TEST(EndToEnd, VersionReadsTheFileThatDriverNames) {
    const std::string built = versionReport().driverPath;
    const TempDirectory dir;
    const std::string copy = dir.file("libComm.so");
    std::filesystem::copy_file(built, copy);
    const std::string text = dir.file("notes.txt");
    std::ofstream(text) << "not a plug-in\n";
    const std::string truncated = dir.file("truncated.so");
    {
        std::ifstream in(built, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The first half keeps the start of the file, so it still begins as a shared object does
        // and gets past the check that turns the text file away.
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    struct Case {
        std::string driver;
        std::string says;  // a prefix of what follows "driver PATH: "
    };
    const Case cases[] = {
        {copy, "Comm " COMM_VERSION " ("},
        {COMM_HOST_BINARY, "no version recorded in it"},  // an ELF file without the stamp
        {truncated, "no version recorded in it"},         // its section headers are cut off
        {text, "not a shared object"},
        {dir.file("missing.so"), "No such file or directory"},
    };
    // versionReport also checks for exit code 0, so the missing and damaged files must not fail
    // the run either. The path has to come back exactly as it was given.
    for (const Case& c : cases) {
        const VersionReport report = versionReport({"--driver", c.driver});
        EXPECT_EQ(report.driverPath, c.driver);
        // rfind with position 0 can match only at the very start, which makes this a test for a
        // prefix; the rest, such as the build kind or further detail, is left open.
        EXPECT_EQ(report.driverSays.rfind(c.says, 0), 0u) << c.driver << ": " << report.driverSays;
    }
}

// One bare name a line, so that completion and scripts can take them as they stand.
TEST(EndToEnd, ListSimulatorsNamesEachDeviceOnALineOfItsOwn) {
    const ToolRun r = run({"--list-simulators"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (const char* name : {"echo", "text", "stx", "stream", "modbus"}) EXPECT_LINE(r, name);
    // The whole output has to consist of such lines, so a heading, a description beside a name or
    // a blank line would fail. Further devices may be added without changing this.
    EXPECT_TRUE(std::regex_match(r.out, std::regex("([a-z0-9-]+\n)+"))) << r.out;
}

}  // namespace
}  // namespace host_tool_tests
