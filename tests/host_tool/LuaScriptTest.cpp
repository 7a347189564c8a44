// Lua device scripts run by comm-host as a user runs them: the exit status
// and the one line each kind of failure prints, the check reports (text,
// TAP, JSON, JUnit), and the shipped Lua examples against the simulators.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <thread>

#include "TempDirectory.h"
#include "ToolRun.h"

namespace host_tool_tests {
namespace {

// The build has to define the macro as a string literal; held as a std::string, it can be joined
// with a file name by +.
const std::string EXAMPLES = COMM_EXAMPLES_DIR;

// Runs `script` saved as s.lua; "@" in expectations stands for its path.
class LuaRun {
public:
    // The script path goes after args, so options come before the script on the command line. Each
    // call overwrites the same s.lua, so one LuaRun can run several scripts in turn and path()
    // always names the latest.
    ToolRun run(const std::string& script, std::vector<std::string> args = {}) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the tool is started to read it.
        std::ofstream(path()) << script;
        args.push_back(path());
        ToolRun r = runTool(args);
        // These are EXPECT rather than ASSERT because a fatal assertion cannot be used in a
        // function that returns a value; the caller still gets the result to compare.
        EXPECT_FALSE(r.timedOut) << r.out << r.err;
        EXPECT_FALSE(r.leftProcesses);
        return r;
    }
    std::string path() const { return directory.file("s.lua"); }
    // Replaces each "@", so an expected text cannot hold a literal one. "@:3: x" becomes the full
    // path of s.lua followed by ":3: x".
    std::string expand(const std::string& text) const { return std::regex_replace(text, std::regex("@"), path()); }
    TempDirectory directory;
};

// One script and how its run must end. The note about the missing port is not part of stderrText,
// since the test adds it to every case.
struct ErrorCase {
    const char* what;
    const char* script;
    int exitCode;
    const char* stderrText;  // the whole of standard error, "@" for the script's path
};

// GoogleTest finds this by the namespace of ErrorCase, so it has to stay beside the type. It makes
// a failing case show its description instead of the bytes of the struct.
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.what; }

class ScriptFailure : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ScriptFailure, EndsWithItsStatusAndOneLine) {
    LuaRun lua;
    const ToolRun r = lua.run(GetParam().script);
    EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.out << r.err;
    // The note about the missing port comes first, as in every run without one.
    const std::string note = "comm-host: no --port or --simulate given: commands that use the line will find no port\n";
    // Equality, not a search, so an extra line or a second report of the same error fails the
    // case. With an empty stderrText the note alone is expected.
    EXPECT_EQ(r.err, note + lua.expand(GetParam().stderrText)) << r.out;
}

const ErrorCase ERROR_CASES[] = {
    {"syntax error", "comm.var('x', 'int')\nprint(\n", 2, "comm-host: @:3: unexpected symbol near <eof>\n"},
    {"runtime error", "local t\nprint(t.x)\n", 2, "comm-host: @:2: attempt to index a nil value (local 't')\n"},
    {"wrong kind", "comm.var('st', 'double')\ncomm.set('st', 'x')\n", 2,
     "comm-host: @:2: comm.set: st is a double, not a string\n"},
    {"unknown kind", "comm.var('st', 'float')\n", 2,
     "comm-host: @:1: comm.var: kind must be \"int\", \"double\" or \"string\", not 'float'\n"},
    {"undeclared variable", "\ncomm.set('nope', 1)\n", 2,
     "comm-host: @:2: comm.set: no variable 'nope'; declare it with comm.var first\n"},
    {"bad hexadecimal text", "local b = comm.bytes('0')\n", 2,
     "comm-host: @:1: comm.bytes: odd number of hexadecimal digits (1)\n"},
    {"unknown CRC", "comm.crc('CRC-7', 'x')\n", 2,
     "comm-host: @:1: comm.crc: no catalogue CRC named 'CRC-7' (names such as CRC-16/MODBUS, CRC-32)\n"},
    {"error without a position", "error('plain', 0)\n", 2, "comm-host: @:1: plain\n"},
    {"error object", "\n\nerror({})\n", 2, "comm-host: @:3: error object is table value\n"},
    {"message of two lines", "error('one\\ntwo')\n", 2, "comm-host: @:1: one\\ntwo\n"},
    {"error in a function", "local function f() comm.sleep(-5) end\n\nf()\n", 2,
     "comm-host: @:1: comm.sleep: milliseconds must be from 0 to 86400000\n"},
    {"failed check", "comm.check(false, 'the reply')\ncomm.fail('twice')\nprint('went on')\n", 1, ""},
    {"os.exit with a failure", "os.exit(3)\ncomm.fail('never reached')\n", 1, ""},
    {"os.exit", "os.exit()\ncomm.fail('never reached')\n", 0, ""},
    {"an error caught by pcall", "local ok = pcall(comm.bytes, 'x')\ncomm.check(not ok, 'caught')\n", 0, ""},
    {"a script that ran to its end", "comm.check(true, 'one')\ncomm.check(1, 'two')\n", 0, ""},
};
// Cases are named by their index in the array, so inserting one in the middle renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(LuaScripts, ScriptFailure, ::testing::ValuesIn(ERROR_CASES));

// comm.fail counts as a check of its own, which is why two calls give "2 of 2". The total comes
// after the script's own last output.
TEST(LuaScript, AFailedCheckIsShownWithItsLineAndTheScriptGoesOn) {
    LuaRun lua;
    const ToolRun r = lua.run("comm.check(false, 'the reply')\ncomm.fail('twice')\nprint('went on')\n");
    EXPECT_EQ(r.out, lua.expand("@:1: check failed: the reply\n@:2: check failed: twice\nwent on\n"
                                "2 of 2 checks failed\n"));
}

// Calls runTool directly because LuaRun would create the file first. Standard error is compared
// whole, so the note about a missing port must not appear here.
TEST(LuaScript, AMissingScriptIsAUsageError) {
    TempDirectory directory;
    const ToolRun r = runTool({directory.file("none.lua")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "comm-host: cannot read '" + directory.file("none.lua") + "': No such file or directory\n");
}

// The two ways to have no Lua script: commands given with -e alone, and a script file whose name
// ends in .cmds.
TEST(LuaScript, TapAndJUnitNeedALuaScript) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--tap", "-e", "FOO(1)"},
          std::vector<std::string>{"--junit", "x.xml", EXAMPLES + "/stx-frame.cmds"}}) {
        const ToolRun r = runTool(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("--tap and --junit report the checks of a Lua script"), std::string::npos) << r.err;
    }
}

const char* const MIXED_CHECKS =
    "comm.var('r', 'string')\n"
    "comm.run('CRC-32(313233343536373839,r)')\n"
    "comm.check(comm.get('r') == 'CBF43926', 'CRC-32 # of 123456789')\n"
    "comm.check(false, 'a <bad> & \"odd\" one')\n";

// An unescaped # in a TAP description would begin a directive, hence the "\\#". The command's echo
// becomes a comment line, and the plan "1..2" stands at the end, after both checks have been
// counted.
TEST(LuaScript, TapShowsEveryCheckAndTheCommandsAsComments) {
    LuaRun lua;
    const ToolRun r = lua.run(MIXED_CHECKS, {"--tap"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, lua.expand("# CRC-32(313233343536373839,r) -> 0   r=\"CBF43926\"\n"
                                "ok 1 - CRC-32 \\# of 123456789\n"
                                "not ok 2 - a <bad> & \"odd\" one\n"
                                "#   at @:4\n"
                                "1..2\n"));
}

// The whole output is compared, so no plan line may follow the bail-out. The status is 2 although
// the only check passed.
TEST(LuaScript, TapBailsOutOnAScriptError) {
    LuaRun lua;
    const ToolRun r = lua.run("comm.check(true, 'first')\nerror('broken')\n", {"--tap"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, lua.expand("ok 1 - first\nBail out! @:2: broken\n"));
}

// Both runs write to the same report path, so the second also shows that an earlier report is
// replaced.
TEST(LuaScript, JUnitHoldsATestCasePerCheckAndTheScriptError) {
    LuaRun lua;
    const std::string report = lua.directory.file("report.xml");
    ToolRun r = lua.run(MIXED_CHECKS, {"--junit", report});
    EXPECT_EQ(r.exitCode, 1);
    std::stringstream xml;
    // Copies the whole file into the string stream. If the file could not be opened nothing is
    // copied, and the searches below fail on an empty text.
    xml << std::ifstream(report).rdbuf();
    EXPECT_NE(xml.str().find("<testsuite name=\"" + lua.path() + "\" tests=\"2\" failures=\"1\" errors=\"0\""),
              std::string::npos)
        << xml.str();
    EXPECT_NE(xml.str().find("<testcase classname=\"" + lua.path() + "\" name=\"CRC-32 # of 123456789\""),
              std::string::npos)
        << xml.str();
    EXPECT_NE(xml.str().find("<failure message=\"a &lt;bad&gt; &amp; &quot;odd&quot; one\">" + lua.path() +
                             ":4: check failed: a &lt;bad&gt; &amp; &quot;odd&quot; one</failure>"),
              std::string::npos)
        << xml.str();

    // Lua reads \1 and \255 as decimal escapes, giving the bytes 0x01 and 0xFF. XML 1.0 cannot
    // hold the first and the second is not UTF-8, so the report must spell them out.
    r = lua.run("comm.check(true, '\\1\\255')\nerror('broken')\n", {"--junit", report});
    EXPECT_EQ(r.exitCode, 2);
    std::stringstream broken;
    broken << std::ifstream(report).rdbuf();
    // One passed check and the script error, which is counted as a test case of its own, make two.
    EXPECT_NE(broken.str().find("tests=\"2\" failures=\"0\" errors=\"1\""), std::string::npos) << broken.str();
    EXPECT_NE(broken.str().find("name=\"\\x01\\xFF\""), std::string::npos) << broken.str();
    EXPECT_NE(broken.str().find("<error message=\"" + lua.path() + ":2: broken\">"), std::string::npos) << broken.str();
}

// The check passes, so the status 2 can come only from the report, whose parent directories do not
// exist.
TEST(LuaScript, AJUnitFileThatCannotBeWrittenIsAnError) {
    LuaRun lua;
    const ToolRun r = lua.run("comm.check(true, 'fine')\n", {"--junit", lua.directory.file("no/such/dir.xml")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("comm-host: --junit " + lua.directory.file("no/such/dir.xml") + ": cannot write"),
              std::string::npos)
        << r.err;
}

TEST(LuaScript, JsonGivesAnObjectPerCommandAndCheckAndASummary) {
    LuaRun lua;
    const ToolRun r = lua.run(MIXED_CHECKS, {"--json"});
    std::istringstream lines(r.out);
    std::vector<nlohmann::json> objects;
    // A line that is not JSON makes parse throw, which fails the test, so this also shows that
    // nothing else is printed among the objects.
    for (std::string line; std::getline(lines, line);) objects.push_back(nlohmann::json::parse(line));
    // One command, two checks and the summary; the comm.var call gives no object. The test stops
    // here on another count because the indexes below would be out of range.
    ASSERT_EQ(objects.size(), 4u) << r.out;
    EXPECT_EQ(objects[0]["command"], "CRC-32(313233343536373839,r)");
    EXPECT_EQ(objects[1],
              (nlohmann::json{{"check", "CRC-32 # of 123456789"}, {"ok", true}, {"at", lua.path() + ":3"}}));
    EXPECT_EQ(objects[2]["ok"], false);
    EXPECT_EQ(objects[3], (nlohmann::json{{"checks", 2}, {"failed", 1}}));
}

// n keeps the 5 of the command line against the script's default of 1, while m, given nowhere
// else, gets its 1. The -e command has filled s before the script reads it, so its echo comes
// first.
TEST(LuaScript, TheCommandLineOverridesTheScriptsDefaultsAndRunsFirst) {
    LuaRun lua;
    const ToolRun r = lua.run("print(comm.var('n', 'int', 1), comm.var('m', 'int', 1), comm.get('s'))\n",
                              {"--var", "n:int=5", "--var", "s:string", "-e", "CRC-8(31,s)"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "CRC-8(31,s) -> 0   s=\"97\"\n5\t1\t97\n");
}

// A pseudo-terminal plays the serial port: the tool opens the slave by name, and closing the
// master is the device going away.
TEST(LuaScript, APortThatGoesAwayEndsTheScriptWithTwo) {
    int master = -1;
    int slave = -1;
    char name[128] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    // Closed so that the wait below sees the tool's hold on the port and not the test's own.
    close(slave);
    fcntl(master, F_SETFD, FD_CLOEXEC);  // the tool must not hold the other end itself
    LuaRun lua;
    // The peer hangs up while the script is at work (the tool has the port
    // open, however long a loaded machine took to start it); the loop would
    // end by itself after 10 s.
    const std::string path = name;
    // Looks every 20 ms for a process that has the port open, then allows half a second for the
    // script to reach its loop. After 20 s without one it closes the master anyway, so the thread
    // always ends.
    std::thread peer([master, path] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!someoneHolds(path) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        close(master);
    });
    const ToolRun r = lua.run(
        "comm.var('r', 'string') comm.var('st', 'double') comm.echo(false)\n"
        "print('started')\n"
        "for i = 1, 200 do comm.run('RecvDataByTime(0,50,r,st)') end\n"
        "print('finished')\n",
        {"--port", name});
    // A std::thread destroyed while still joinable ends the whole program, so it is joined before
    // the test can return.
    peer.join();
    EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
    EXPECT_EQ(r.out, "started\n");
    // Searching backwards from position 0 can match only at the start, so this tests a prefix; the
    // rest is the system's wording and is left open.
    EXPECT_EQ(r.err.rfind(lua.expand("comm-host: @:3: port: "), 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;  // one line, not a second report
}

TEST(LuaScript, CtrlCEndsTheScriptAtItsNextStepAndTheReportsAreWritten) {
    LuaRun lua;
    const std::string report = lua.directory.file("report.xml");
    // The shell's parent is comm-host (popen, unlike os.execute, lets SIGINT through): the script interrupts itself,
    // then waits a minute.
    const ToolRun r = lua.run(
        "comm.check(true, 'before')\n"
        "io.popen('kill -INT $PPID'):close()\n"
        "comm.sleep(60000)\n"
        "print('finished')\n",
        {"--simulate", "echo", "--junit", report});
    // 128 plus 2, the number of SIGINT. The interruption decides the status even though every
    // check made so far passed.
    EXPECT_EQ(r.exitCode, 130) << r.out << r.err;  // as for any run ended by Ctrl-C
    EXPECT_EQ(r.out, "all 1 check passed\n");
    EXPECT_TRUE(std::regex_match(r.err, std::regex("comm-host: .*s\\.lua:[23]: interrupted\n"))) << r.err;
    std::stringstream xml;
    xml << std::ifstream(report).rdbuf();
    EXPECT_TRUE(std::regex_search(xml.str(), std::regex("<error message=\".*s\\.lua:[23]: interrupted\">")))
        << xml.str();
}

// The summary begins and ends with a newline, so that searching for it matches a complete line and
// not a part of one.
struct ExampleCase {
    const char* simulator;
    const char* script;
    std::vector<std::string> args;
    const char* summary;
};

void PrintTo(const ExampleCase& c, std::ostream* out) { *out << c.script; }

class LuaExample : public ::testing::TestWithParam<ExampleCase> {};

// Here options follow the script path, the other order from LuaRun. With --simulate given there is
// no note about a missing port, so standard error must be empty.
TEST_P(LuaExample, PassesAgainstItsSimulatedDevice) {
    std::vector<std::string> args{"--simulate", GetParam().simulator, EXAMPLES + "/" + GetParam().script};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const ToolRun r = runTool(args);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(GetParam().summary), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
}

// The numbers are the checks each example makes, so a check added to a script changes its summary
// here. For text-poll.lua, polls is set to 2 and two checks are expected.
INSTANTIATE_TEST_SUITE_P(
    Examples, LuaExample,
    ::testing::Values(ExampleCase{"modbus", "modbus-read.lua", {}, "\nall 544 checks passed\n"},
                      ExampleCase{"text", "text-poll.lua", {"--var", "polls:int=2"}, "\nall 2 checks passed\n"},
                      ExampleCase{"stx", "stx-frame.lua", {}, "\nall 6 checks passed\n"}));

}  // namespace
}  // namespace host_tool_tests
