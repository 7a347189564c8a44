/*
 * Hands parseOptions argument lists without a program name and checks the three things that come
 * back: the outcome, the ToolOptions fields and one string. That string carries the error text
 * after BadUsage and the help text after Done, so its meaning depends on the outcome. The command
 * line kept in the options is checked once through a parse, and its quoting rules are checked on
 * shellQuoted alone.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TempDirectory.h"
#include "tool/Options.h"
#include "tool/TextUtil.h"

namespace comm_host {
namespace {

// The options must be valid together, not just one by one: --repeat needs the -e command,
// --interval needs repeated rounds, and --split and --for need --monitor. Dropping one of these
// from the list can turn the outcome into BadUsage.
TEST(WorkbenchOptions, LandInTheirFields) {
    ToolOptions o;
    std::string message;
    ASSERT_EQ(parseOptions({"--port",  "/dev/ttyUSB0", "-e",     "READ(r)",  "--repeat",    "0",     "--interval",
                            "250",     "--poll",       "0",      "--timing", "--log",       "s.log", "--monitor",
                            "--split", "stopchar=10",  "--for",  "2.5",      "--reconnect", "--rts", "off",
                            "--dtr",   "on",           "--baud", "250000"},
                           o, message),
              ParseOutcome::Run)
        << message;
    EXPECT_EQ(o.repeat, 0);
    EXPECT_EQ(o.intervalMs, 250u);
    // A count of 0 for --poll is turned into this flag; a count such as 2 leaves it false.
    EXPECT_TRUE(o.pollForever);
    EXPECT_TRUE(o.timing);
    EXPECT_EQ(o.logPath, "s.log");
    EXPECT_TRUE(o.monitor);
    // The one argument stopchar=10 is split into a kind and the character code 10.
    EXPECT_EQ(o.splitRule.kind, SplitRule::Kind::StopChar);
    EXPECT_EQ(o.splitRule.stop, 10);
    EXPECT_DOUBLE_EQ(o.forSeconds, 2.5);
    EXPECT_TRUE(o.reconnect);
    EXPECT_EQ(o.line.rts, PortSettings::Level::Off);
    EXPECT_EQ(o.line.dtr, PortSettings::Level::On);
    EXPECT_EQ(o.line.baud, 250000);
    // With start position 0, rfind can match only at the very beginning, so this is a prefix test
    // and the later options are not compared. READ(r) gains quotes for its parentheses, while the
    // device path stays bare.
    EXPECT_EQ(o.commandLine.rfind("--port /dev/ttyUSB0 -e 'READ(r)' --repeat 0", 0), 0u) << o.commandLine;
}

TEST(WorkbenchOptions, DefaultsChangeNothingOfAPlainRun) {
    ToolOptions o;
    std::string message;
    ASSERT_EQ(parseOptions({"--simulate", "echo", "--poll", "2"}, o, message), ParseOutcome::Run) << message;
    EXPECT_EQ(o.repeat, 1);
    EXPECT_EQ(o.intervalMs, 0u);
    EXPECT_FALSE(o.pollForever);
    EXPECT_EQ(o.line.rts, PortSettings::Level::Keep);
    EXPECT_EQ(o.line.dtr, PortSettings::Level::Keep);
    // The same object is parsed into a second time, so it already holds the first run's results.
    // Without --split the rule is taken from the settings, here end mode 4.
    ASSERT_EQ(parseOptions({"--simulate", "echo", "--monitor", "--set", "endmode=4"}, o, message), ParseOutcome::Run);
    EXPECT_EQ(o.splitRule.kind, SplitRule::Kind::StartStop) << "the configured end mode cuts the frames";
    EXPECT_TRUE(o.hasWork());
}

TEST(WorkbenchOptions, RefusesWhatCannotWorkWithOneLine) {
    const host_tool_tests::TempDirectory dir;
    const std::string blob = dir.file("b.bin");
    // The temporary stream is closed at the end of this statement, so the 26 zero bytes are on
    // disk before a case names the file.
    std::ofstream(blob) << std::string(26, '\0');
    // Several rows sit right at a limit: baud 12000001 is one above the highest rate, and
    // --interval with --poll 1 fails because a single round has no gap to space.
    const struct {
        std::vector<std::string> args;
        // A fragment that must occur somewhere in the message, not the whole text.
        std::string says;
    } cases[] = {
        {{"--simulate", "echo", "--repeat", "3"}, "--repeat repeats the commands (-e) and the script"},
        {{"--simulate", "echo", "--repeat", "-1", "-e", "READ(r)"}, "--repeat"},
        {{"--simulate", "echo", "--repeat", "2", "-"}, "cannot repeat a script read from standard input"},
        {{"--simulate", "echo", "--repeat", "0", "poll.lua"}, "--repeat does not repeat a Lua script"},
        {{"--simulate", "echo", "--interval", "-5", "--poll", "2"}, "--interval"},
        {{"--simulate", "echo", "--interval", "100", "-e", "READ(r)"}, "--interval spaces repeated rounds"},
        {{"--simulate", "echo", "--interval", "100", "--poll", "1"}, "--interval spaces repeated rounds"},
        {{"--simulate", "echo", "--for", "2"}, "--for belongs to --monitor"},
        {{"--simulate", "echo", "--split", "silence"}, "--split belongs to --monitor"},
        {{"--monitor"}, "--monitor needs a port"},
        {{"--simulate", "echo", "--monitor", "--split", "words"}, "--split 'words'"},
        {{"--simulate", "echo", "--monitor", "--set", "endmode=1,stoplen=0"}, "stop length 0 cuts no frames"},
        {{"--simulate", "echo", "--monitor", "--blob", blob}, "give --split"},
        {{"--simulate", "echo", "--monitor", "--for", "0"}, "--for"},
        {{"--simulate", "echo", "--rts", "up"}, "--rts 'up': use on or off"},
        {{"--simulate", "echo", "--baud", "12000001"}, "unsupported baud rate 12000001 (use 50 to 12000000)"},
        {{"--simulate", "echo", "--baud", "0"}, "unsupported baud rate 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        // Fresh options for each row keep a partly parsed, refused list from influencing the next
        // one.
        ToolOptions o;
        std::string message;
        EXPECT_EQ(parseOptions(c.args, o, message), ParseOutcome::BadUsage);
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
}

// The log's first line gives the command line so that it can be run again.
TEST(WorkbenchOptions, TheCommandLineIsKeptAsAShellReadsItBack) {
    // An empty argument needs '' or it would vanish when read back, and $HOME needs single quotes
    // or the shell would expand it. A quote inside closes the string, adds an escaped quote and
    // reopens it, so it's becomes 'it'\''s'.
    const struct {
        std::string arg, quoted;
    } cases[] = {
        {"--simulate", "--simulate"},
        {"protocol=1,endmode=0", "protocol=1,endmode=0"},
        {"SENDANDRECV(0102,r,st)", "'SENDANDRECV(0102,r,st)'"},
        {"two words", "'two words'"},
        {"it's", "'it'\\''s'"},
        {"", "''"},
        {"$HOME", "'$HOME'"},
    };
    for (const auto& c : cases) EXPECT_EQ(shellQuoted(c.arg), c.quoted);
}

TEST(WorkbenchOptions, HelpListsTheSimulatedDevicesAndTheDirectives) {
    ToolOptions o;
    std::string help;
    ASSERT_EQ(parseOptions({"--help"}, o, help), ParseOutcome::Done);
    // The blanks around names such as echo tie the match to a list entry, since the bare word
    // could also occur in running text. The order of the parts is not checked.
    for (const char* part : {"--repeat N",
                             "--interval MS",
                             "--monitor",
                             "--split RULE",
                             "--for SECONDS",
                             "--timing",
                             "--log FILE",
                             "--reconnect",
                             "--rts on|off",
                             "--dtr on|off",
                             "Simulated devices",
                             "  echo ",
                             "  text ",
                             "  stx ",
                             "  stream ",
                             "  modbus ",
                             "  FILE.lua ",
                             "  replay:FILE ",
                             ":run FILE",
                             ":set NAME=VALUE",
                             ":rts on|off",
                             ":break [MS]",
                             ":baud N",
                             ":poll [N]",
                             ":quit"})
        EXPECT_NE(help.find(part), std::string::npos) << part << "\n" << help;
}

}  // namespace
}  // namespace comm_host
