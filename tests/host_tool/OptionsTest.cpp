/*
 * Hands argument lists to parseOptions within the test process and looks at the outcome, the
 * filled ToolOptions and the message. Accepted lines end in Run, --help in Done and wrong ones in
 * BadUsage with the reason in the message. Options and message are filled by reference, so each
 * parse starts with fresh ones. Two tables hold the wrong command lines: the first checks what the
 * message mentions, the second that input with control characters or unreadable paths still gives
 * one printable line.
 */
#include <gtest/gtest.h>

#include "tool/ConfigBlob.h"
#include "tool/Options.h"

namespace comm_host {
namespace {

// Taking the vector by const reference lets a test write its arguments as a braced list, without a
// program name in front.
ParseOutcome parse(const std::vector<std::string>& args, ToolOptions& options, std::string& message) {
    return parseOptions(args, options, message);
}

// Gives many options at once, so that one overwriting the field of another would show. The outcome
// is asserted because the fields mean nothing after a failed parse.
TEST(Options, FullCommandLineLandsInItsFields) {
    ToolOptions o;
    std::string message;
    ASSERT_EQ(parse({"--port",     "/dev/ttyUSB0",
                     "--baud",     "19200",
                     "--databits", "7",
                     "--parity",   "even",
                     "--stopbits", "2",
                     "--flow",     "rtscts",
                     "--var",      "reply:string",
                     "--var",      "st:double=-1",
                     "--set",      "protocol=0",
                     "--set",      "endmode=4,wait=100",
                     "-e",         "READ(reply, st)",
                     "-e",         "SETPARAM(1=2)",
                     "--write",    "1=hi",
                     "--poll",     "3",
                     "--json",     "--trace",
                     "--name",     "Dev7",
                     "--driver",   "/opt/libComm.so",
                     "--color",    "never",
                     "--gap",      "45",
                     "--record",   "session.rec",
                     "script.cmds"},
                    o, message),
              ParseOutcome::Run)
        << message;
    EXPECT_EQ(o.portPath, "/dev/ttyUSB0");
    EXPECT_EQ(o.line.baud, 19200);
    EXPECT_EQ(o.line.dataBits, 7);
    // The word "even" is stored as the letter E, as the default is stored as N.
    EXPECT_EQ(o.line.parity, 'E');
    EXPECT_EQ(o.line.stopBits, 2);
    EXPECT_EQ(o.line.flow, PortSettings::Flow::RtsCts);
    // Asserted before indexing; the order of the --var options is kept, so index 1 is the second
    // of them.
    ASSERT_EQ(o.variables.size(), 2u);
    EXPECT_EQ(o.variables[1].name, "st");
    DeviceSettings expected;
    // protocol=0, endmode=4 and wait=100 fill the first three places; the other three are named by
    // no --set item. The comparison is made on the encoded blob, so it covers countedBlob's input
    // as a whole.
    expected.values = {0, 4, 100, 13, 8, 2};  // both --set items applied, in order
    EXPECT_EQ(o.blob, countedBlob(expected));
    EXPECT_EQ(o.commands, (std::vector<std::string>{"READ(reply, st)", "SETPARAM(1=2)"}));
    ASSERT_EQ(o.writes.size(), 1u);
    EXPECT_EQ(o.writes[0].value.stringValue, "hi");
    EXPECT_EQ(o.polls, 3);
    EXPECT_TRUE(o.json);
    EXPECT_TRUE(o.trace);
    EXPECT_EQ(o.deviceName, "Dev7");
    EXPECT_EQ(o.driverPath, "/opt/libComm.so");
    EXPECT_EQ(o.color, ColorMode::Never);
    EXPECT_EQ(o.scriptPath, "script.cmds");
    EXPECT_EQ(o.line.gapMs, 45);
    EXPECT_EQ(o.sim.recordPath, "session.rec");
    EXPECT_TRUE(o.hasWork());
}

// Line is also the default, so only the "instant" turn shows that the option has an effect.
TEST(Options, TimingOfASimulatedLine) {
    for (const char* timing : {"instant", "line"}) {
        ToolOptions o;
        std::string message;
        ASSERT_EQ(parse({"--simulate", "echo", "--sim-timing", timing}, o, message), ParseOutcome::Run) << message;
        // The conversion to std::string makes == compare characters; two char pointers would be
        // compared by address.
        EXPECT_EQ(o.sim.timing, std::string(timing) == "instant" ? LineTiming::Instant : LineTiming::Line);
    }
}

// 0.5 and 0.25 have exact binary forms, so plain equality holds for the parsed numbers. A fault
// that is not named keeps the probability 0.
TEST(Options, FaultsAndSeedOfASimulatedDevice) {
    ToolOptions o;
    std::string message;
    ASSERT_EQ(parse({"--simulate", "echo", "--sim-faults", "drop=0.5,split=0.25", "--seed", "77"}, o, message),
              ParseOutcome::Run)
        << message;
    EXPECT_EQ(o.sim.faults.drop, 0.5);
    EXPECT_EQ(o.sim.faults.split, 0.25);
    EXPECT_EQ(o.sim.faults.corrupt, 0.0);
    EXPECT_EQ(o.sim.seed, 77u);
}

// An empty command line is not a usage error: it parses as Run, and hasWork() is what tells that
// nothing was asked for.
TEST(Options, NothingGivenMeansDefaultsAndTheDefaultBlob) {
    ToolOptions o;
    std::string message;
    ASSERT_EQ(parse({}, o, message), ParseOutcome::Run) << message;
    EXPECT_EQ(o.line.baud, 9600);
    EXPECT_EQ(o.line.parity, 'N');
    // The blob is filled even without --set or --blob, from default settings.
    EXPECT_EQ(o.blob, countedBlob(DeviceSettings()));
    EXPECT_EQ(o.sim.timing, LineTiming::Line);
    EXPECT_FALSE(o.sim.faults.any());
    // An absent seed can be told from any given number, 0 included, because the field itself tests
    // as false.
    EXPECT_FALSE(o.sim.seed);
    EXPECT_EQ(replyGapMs(o.line), 20u);
    EXPECT_FALSE(o.hasWork());
}

TEST(Options, UsageErrorsSayWhatIsWrong) {
    // A case passes when the message contains the mentioned text anywhere, so the wording around
    // it may change.
    struct Case {
        std::vector<std::string> args;
        const char* mentioned;
    };
    // Several cases sit just outside a limit, such as --gap at -1 and 60001. With a real port,
    // "drop=0" and "--sim-timing line" are refused although they equal the defaults, so the parser
    // has to note that an option was given and cannot judge by its value. The case with only -e
    // shows that simulation options are refused without any port as well.
    const Case cases[] = {
        {{"--port", "/dev/ttyS0", "--simulate", "echo"}, "simulate"},
        {{"--set", "wait=1", "--blob", "b.bin"}, "blob"},
        {{"--parity", "X"}, "--parity"},
        {{"--flow", "dtr"}, "--flow"},
        {{"--color", "sometimes"}, "--color"},
        {{"--databits", "9"}, "data bits"},
        {{"--baud", "20"}, "baud"},
        {{"--set", "protocol=7"}, "protocol"},
        {{"--var", "x"}, "type"},
        {{"--write", "5=1"}, "channel"},
        {{"--poll", "-1"}, "poll"},
        {{"--poll", "abc"}, "--poll 'abc': expected a number of polls"},
        {{"--set", "wait=-1"}, "wait='-1': expected 0 or more milliseconds"},
        {{"--var", "x:int", "--var", "x:string"}, "variable x is declared as int and as string"},
        {{"--var", "s:string=a\\qb"}, "unknown escape \\q"},
        {{"--blob", "/nonexistent/blob.bin"}, "/nonexistent/blob.bin"},
        {{"--frobnicate"}, "frobnicate"},
        {{"--gap", "-1"}, "--gap"},
        {{"--gap", "60001"}, "--gap"},
        {{"--sim-timing", "fast"}, "--sim-timing"},
        {{"--sim-faults", "drop=2"}, "drop needs a probability"},
        {{"--port", "/dev/ttyUSB0", "--sim-faults", "drop=0.1"}, "--simulate"},
        {{"--port", "/dev/ttyUSB0", "--sim-faults", "drop=0"}, "--sim-faults needs a simulated device"},
        {{"--port", "/dev/ttyUSB0", "--sim-timing", "instant"}, "--sim-timing needs a simulated device"},
        {{"--port", "/dev/ttyUSB0", "--sim-timing", "line"}, "--sim-timing needs a simulated device"},
        {{"--port", "/dev/ttyUSB0", "--seed", "7"}, "--seed needs a simulated device"},
        {{"--sim-timing", "instant", "-e", "READ(r)"}, "--sim-timing needs a simulated device"},
        {{"--sim-faults", "hiss=0.1"}, "hiss"},
        {{"--seed", "x"}, "--seed"},
    };
    for (const Case& c : cases) {
        ToolOptions o;
        std::string message;
        // Labelled by the first argument, since --frobnicate has no second one.
        EXPECT_EQ(parse(c.args, o, message), ParseOutcome::BadUsage) << c.args[0];
        EXPECT_NE(message.find(c.mentioned), std::string::npos) << c.args[0] << ": " << message;
    }
}

// A usage error is one line on the terminal whatever the user typed, and it
// names the option or file; a path that never ends is refused, not read.
TEST(Options, UsageErrorsAreOneLineNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* mentioned;
    };
    // The control characters are placed in values, setting names and file names, and each must
    // come back in escaped form: the newline in "wait=1\n2" is reported as a backslash and an n.
    // The comma splits a --set text into items, so in the second case only the part after it is
    // named.
    const Case cases[] = {
        {{"--set", "wait=1\n2"}, "--set: setting wait='1\\n2'"},
        {{"--set", "protocol=1,\x1B[2Jendmode=0"}, "--set: unknown setting '\\x1B[2Jendmode'"},
        {{"--set", "stop\rchar"}, "--set: setting 'stop\\rchar' has no '='"},
        {{"--blob", "/dev/zero"}, "cannot read '/dev/zero': a device, not a file"},
        {{"--blob", "/"}, "cannot read '/': a directory"},
        {{"--blob", "no\nsuch\tfile"}, "'no\\nsuch\\tfile'"},
        {{"--var", "x:int=1\n2"}, "'1\\n2'"},
        {{"--vars", "/"}, "cannot read '/': a directory"},
        {{"--vars", "/dev/zero"}, "cannot read '/dev/zero': a device, not a file"},
        {{"--parity", "\x7F"}, "'\\x7F'"},
    };
    for (const Case& c : cases) {
        ToolOptions o;
        std::string message;
        // Labelled by the second argument, the one that differs between cases; every case here has
        // two.
        EXPECT_EQ(parse(c.args, o, message), ParseOutcome::BadUsage) << c.args[1];
        EXPECT_NE(message.find(c.mentioned), std::string::npos) << message;
        // Without the cast, bytes from 0x80 up would be negative where char is signed and fail the
        // comparison. The limit 0x20 rules out newline, carriage return and escape.
        for (const char ch : message) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << message;
    }
}

// The help text is returned in message with the outcome Done. A new option has to be added to this
// list by hand to be covered.
TEST(Options, HelpListsEveryOption) {
    ToolOptions o;
    std::string message;
    ASSERT_EQ(parse({"--help"}, o, message), ParseOutcome::Done);
    for (const char* option : {"--port", "--simulate", "--baud", "--databits",   "--parity",  "--stopbits", "--flow",
                               "--var",  "--vars",     "--set",  "--blob",       "--execute", "--json",     "--trace",
                               "--poll", "--write",    "--info", "--list-ports", "--driver",  "--name",     "--color",
                               "--gap", "--sim-timing", "--sim-faults", "--seed", "--record", "--no-lint"})
        EXPECT_NE(message.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace comm_host
