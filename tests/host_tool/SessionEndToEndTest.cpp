// comm-host as a new user meets it: scripts with the usual accidents in them
// (an editor's byte-order mark, a stray NUL, a typo), a program reading its
// JSON, Ctrl-C at the prompt and during a receive, and long sends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "TempDirectory.h"
#include "ToolRun.h"

namespace host_tool_tests {
namespace {

ToolRun run(const std::vector<std::string>& args, const std::string& input = "") {
    ToolRun r = runTool(args, input);
    EXPECT_FALSE(r.timedOut) << "comm-host did not end; stdout:\n" << r.out << "\nstderr:\n" << r.err;
    EXPECT_FALSE(r.leftProcesses);
    return r;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every byte shown in the trace lines of `direction` ("TX", "RX"), in order.
std::string tracedBytes(const std::string& trace, const std::string& direction, bool discarded) {
    std::string bytes;
    const std::regex line(R"(^[\d:. ]{12} (TX|RX)  ((?:[0-9A-F]{2} )+)\s*\|.*\|(  discarded)?$)");
    for (const std::string& l : linesOf(trace)) {
        std::smatch m;
        if (!std::regex_match(l, m, line) || m[1] != direction || m[3].matched != discarded) continue;
        std::istringstream hex(m[2]);
        for (std::string byte; hex >> byte;) bytes += static_cast<char>(std::stoi(byte, nullptr, 16));
    }
    return bytes;
}

// A program that writes a line and waits for its answer must get exactly one.
TEST(Session, WithJsonEveryInputLineGetsExactlyOneJsonObject) {
    const std::vector<std::string> input = {
        ":var r:string",
        "",
        "# a comment",
        ":help",
        ":vars",
        ":var r:int",
        ":bogus",
        ":poll 2",
        ":poll x",
        "SENDANDRECV(0102,r,st)",
        std::string("CRC-16/MODBUS(0102,r)\0 WRITE(FFFF)", 34),
        ":write 1=hi",
        ":quit",
    };
    std::string text;
    for (const std::string& l : input) text += l + "\n";
    const ToolRun r =
        run({"--simulate", "echo", "--set", "endmode=1,stoplen=2", "--var", "st:double", "--json"}, text + "READ(r)\n");
    const std::vector<std::string> out = linesOf(r.out);
    ASSERT_EQ(out.size(), input.size()) << r.out;  // nothing after :quit either
    std::vector<nlohmann::json> answers;
    for (const std::string& l : out) {
        answers.push_back(nlohmann::json::parse(l, nullptr, false));
        EXPECT_TRUE(answers.back().is_object()) << l;
    }
    EXPECT_EQ(answers[0]["directive"], ":var");
    EXPECT_EQ(answers[1]["skipped"], "blank");
    EXPECT_EQ(answers[2]["skipped"], "comment");
    EXPECT_TRUE(answers[3]["help"].is_array());
    EXPECT_EQ(answers[4]["variables"]["st"], 0.0);
    EXPECT_EQ(answers[5]["ok"], false);
    EXPECT_EQ(answers[5]["where"], "-:6");
    EXPECT_TRUE(contains(answers[6]["error"], "unknown directive :bogus"));
    EXPECT_EQ(answers[7]["polls"].size(), 2u);
    EXPECT_EQ(answers[8]["ok"], false);
    EXPECT_EQ(answers[9]["changed"]["r"], "0102");
    EXPECT_EQ(answers[9]["meaning"], "done");
    EXPECT_EQ(answers[10]["ok"], false);
    EXPECT_EQ(answers[10]["where"], "-:11");
    EXPECT_EQ(answers[11]["write"]["channel"], 1);
    EXPECT_EQ(answers[12]["directive"], ":quit");
    EXPECT_EQ(r.exitCode, 1);
}

// Standard output on a pipe takes the lines in blocks, yet a program that
// writes a line and waits for its answer gets it before the tool waits for
// more, whatever stands in the input at that moment: one line, a line and
// part of the next, two lines; with a port or without, text or JSON.
TEST(Session, AProgramOnPipesGetsEachAnswerBeforeTheToolWaitsForMore) {
    const std::string crc = "CHECKCRC1(313233343536373839,0,5,r,st)\n";
    const std::string crcAnswer = "r=\"4B37\"  st=0";
    struct Step {
        std::string sent;
        std::string answer;  // in standard output ...
        size_t times;        // ... this often, counted from the start
    };
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<Step> steps;
    };
    const std::vector<std::string> noPort{"--var", "r:string", "--var", "st:int"};
    const std::vector<std::string> echo{"--simulate", "echo", "--set", "stoplen=2", "--var", "r:string",
                                        "--var",      "st:double", "--json"};
    const std::vector<Case> cases = {
        {"a line at a time", noPort, {{crc, crcAnswer, 1}, {crc, crcAnswer, 2}, {crc, crcAnswer, 3}}},
        {"a line and part of the next",
         noPort,
         {{crc + "CHECKCRC1(3132", crcAnswer, 1}, {"33343536373839,0,5,r,st)\n", crcAnswer, 2}}},
        {"two lines at once", noPort, {{crc + crc, crcAnswer, 2}, {crc, crcAnswer, 3}}},
        {"a directive", noPort, {{":vars\n", "st:int = 0", 1}, {crc, crcAnswer, 1}}},
        {"a port, in JSON",
         echo,
         {{"SENDANDRECV(0102,r,st)\n", R"("changed":{"r":"0102","st":0.0})", 1},
          {"SENDANDRECV(0102,r,st)\n", R"("changed":{"r":"0102","st":0.0})", 2},
          {"\n", R"({"skipped":"blank"})", 1}}},
    };
    for (const Case& c : cases) {
        ToolProcess tool(c.args, ToolProcess::Input::Open);
        for (const Step& step : c.steps) {
            ASSERT_TRUE(tool.send(step.sent)) << c.what;
            ASSERT_TRUE(tool.waitFor(step.answer, 20000, step.times))
                << c.what << ": no answer to " << step.sent << "\nstdout:\n"
                << tool.sofar().out << "\nstderr:\n"
                << tool.sofar().err;
        }
        const ToolRun r = tool.finish();
        EXPECT_FALSE(r.timedOut) << c.what;
        EXPECT_EQ(r.exitCode, 0) << c.what << r.err;
    }
}

// The lines written before the tool waits on time or on the port can be
// read while it waits: before the pause between rounds and polls, and
// before a command that waits for a reply.
TEST(Session, WhatIsWrittenBeforeAWaitIsThereDuringIt) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string shown;
        int exitCode;  // after Ctrl-C
    };
    const std::vector<Case> cases = {
        {"the pause between rounds",
         {"--var", "r:string", "--var", "st:int", "-e", "CHECKCRC1(313233343536373839,0,5,r,st)", "--repeat", "0",
          "--interval", "600000"},
         "r=\"4B37\"",
         0},
        {"the pause between polls", {"--simulate", "text", "--poll", "0", "--interval", "600000"}, "poll 1 -> ", 0},
        {"a receive that waits",
         {"--simulate", "stx", "--var", "r:string", "--var", "st:double", "-e",
          "CHECKCRC1(313233343536373839,0,5,r,st)", "-e", "RecvDataByStopChar(1,60000,13,r,st)"},
         "r=\"4B37\"",
         130},
    };
    for (const Case& c : cases) {
        ToolProcess tool(c.args);
        ASSERT_TRUE(tool.waitFor(c.shown)) << c.what << "\nstdout:\n" << tool.sofar().out << "\nstderr:\n"
                                           << tool.sofar().err;
        tool.interrupt();
        const ToolRun r = tool.finish();
        EXPECT_FALSE(r.timedOut) << c.what;
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << r.err;
    }
}

// With both outputs on one pipe, a warning about a line of standard input
// comes after the answer to the line before it, as it did when every line
// was written at once.
TEST(Session, WarningsKeepTheirPlaceAmongTheAnswersOnOnePipe) {
    const ToolRun r = runProgram("/bin/sh",
                                 {"-c", "exec \"$0\" \"$@\" 2>&1", COMM_HOST_BINARY, "--var", "r:string", "--var",
                                  "st:int"},
                                 "CHECKCRC1(313233343536373839,0,5,r,st)\nCHECKCRC1(313233343536373839,0,5,r,sst)\n");
    ASSERT_FALSE(r.timedOut);
    const size_t first = r.out.find("CHECKCRC1(313233343536373839,0,5,r,st) -> ");
    const size_t warning = r.out.find("comm-host: warning: -:2:");
    const size_t second = r.out.find("CHECKCRC1(313233343536373839,0,5,r,sst) -> ");
    ASSERT_NE(first, std::string::npos) << r.out;
    ASSERT_NE(warning, std::string::npos) << r.out;
    ASSERT_NE(second, std::string::npos) << r.out;
    EXPECT_LT(first, warning) << r.out;
    EXPECT_LT(warning, second) << r.out;
}

TEST(Session, ScriptAccidentsAreSkippedOrRefusedWithFileAndLine) {
    const TempDirectory dir;
    const std::string script = dir.file("s.cmds");
    std::ofstream(script, std::ios::binary) << "\xEF\xBB\xBF:var r:string\n"
                                            << ":bogus\n"
                                            << ":var r:int\n"
                                            << std::string("CRC-16/MODBUS(0102,r)\0 WRITE(FFFF)\n", 35)
                                            << "WRITE(0A0B)\n";
    const ToolRun r = run({"--simulate", "echo", "--trace", script});
    EXPECT_TRUE(contains(r.err, script + ":2: unknown directive :bogus")) << r.err;
    EXPECT_TRUE(contains(r.err, script + ":3: variable r is already declared as string")) << r.err;
    EXPECT_TRUE(contains(r.err, script + ":4: the line holds a NUL byte")) << r.err;
    EXPECT_FALSE(contains(r.out, "-> 2")) << r.out;          // the mark did not make line 1 a command
    EXPECT_FALSE(contains(r.out, "CRC-16/MODBUS")) << r.out;  // nothing of the NUL line ran
    EXPECT_EQ(tracedBytes(r.out, "TX", false), "\x0A\x0B");   // only the last line's bytes went out
    EXPECT_EQ(r.exitCode, 1);
}

TEST(Session, RedeclaringKeepsTheKindAndTheCommandLineWins) {
    const std::string input =
        ":var a:int=1\n:var a:int=2\n:var fixed:string=script\n:var fixed:double\n:vars\n";
    const ToolRun r = run({"--var", "fixed:string=command line"}, input);
    EXPECT_TRUE(contains(r.out, "a:int = 2")) << r.out;                       // a new value is taken
    EXPECT_TRUE(contains(r.out, "fixed:string = \"command line\"")) << r.out;  // an override stays
    EXPECT_TRUE(contains(r.err, "-:3: variable fixed keeps the value given on the command line")) << r.err;
    EXPECT_TRUE(contains(r.err, "-:4: variable fixed is already declared as string")) << r.err;
    EXPECT_EQ(r.exitCode, 1);  // the refused kind change counts as a failure
}

// Control bytes reach the device from every place a value can be written.
TEST(Session, EscapesInValuesPutControlBytesOnTheLine) {
    const TempDirectory dir;
    const std::string vars = dir.file("vars.txt");
    std::ofstream(vars) << "name:string=NAME?\\r\n";
    const ToolRun r = run({"--simulate", "text", "--set", "protocol=0,endmode=0", "--var", "st:double", "--var",
                           "r:string", "--var", "temp:string=TEMP?\\r", "--vars", vars},
                          ":var id:string=I\\x44\\r\nSENDANDRECV(temp,r,st)\nSENDANDRECV(id,r,st)\n");
    EXPECT_TRUE(contains(r.out, "SENDANDRECV(temp,r,st) -> 0   r=\"23.5\\r\"  st=0")) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "SENDANDRECV(id,r,st) -> 0   r=\"COMM-SIM 1.0\\r\"  st=0")) << r.out << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(Session, TyposAreWarnedAboutBeforeAnythingIsSentAndChangeNothing) {
    const std::vector<std::string> args = {"--simulate", "echo",      "--set",      "stoplen=2", "--var",
                                           "reply:string", "--var",   "st:double",  "--json",    "--trace",
                                           "-e",         "SENDANDRECV(0102,reply,st)", "-e", "SENDANDRECV(0102,rpely,st)"};
    const ToolRun linted = run(args);
    const size_t warning = linted.err.find("warning: -e 2: SENDANDRECV argument 2: 'rpely' names no declared variable");
    ASSERT_NE(warning, std::string::npos) << linted.err;
    EXPECT_LT(warning, linted.err.find(" TX ")) << linted.err;  // before the first byte went out

    std::vector<std::string> quiet = args;
    quiet.push_back("--no-lint");
    const ToolRun unlinted = run(quiet);
    EXPECT_FALSE(contains(unlinted.err, "warning")) << unlinted.err;
    // The same answers; only the times each command took may differ.
    const auto withoutTimes = [](const std::string& json) {
        const std::regex times(R"re(,"(elapsed_ms|reply_first_byte_ms|reply_last_byte_ms)":[-0-9.e+]+)re");
        return std::regex_replace(json, times, "");
    };
    EXPECT_EQ(withoutTimes(unlinted.out), withoutTimes(linted.out));
    EXPECT_EQ(unlinted.exitCode, linted.exitCode);
}

// A command line run again as it stood is not read again: what the linter
// found in it the first time holds until a declaration changes what it
// would find. The repeats must be warned about as often as they come, a
// declaration in between must be seen, and a line that only begins as the
// last one did is a line of its own (here one refused for its NUL).
TEST(Session, ALineRunAgainIsWarnedAboutAsTheDeclarationsNowStand) {
    const std::string line = "CHECKCRC1(3132,0,1,r,x)";
    const ToolRun r = run({"--simulate", "echo", "--sim-timing", "instant", "--var", "r:string", "-"},
                          line + "\n" + line + "\n:var x:int\n" + line + "\n  " + line + " \n" + line +
                              std::string(1, '\0') + "junk\n" + line + "\n");
    const std::string warned = "CHECKCRC1 argument 5: 'x' names no declared variable";
    EXPECT_TRUE(contains(r.err, "warning: -:1: " + warned)) << r.err;
    EXPECT_TRUE(contains(r.err, "warning: -:2: " + warned)) << r.err;
    size_t times = 0;
    for (size_t at = r.err.find(warned); at != std::string::npos; at = r.err.find(warned, at + 1)) ++times;
    EXPECT_EQ(times, 2u) << r.err;  // none after x was declared
    EXPECT_TRUE(contains(r.err, "-:6: the line holds a NUL byte")) << r.err;
    const std::string before = line + " -> 0   r=\"BDEB\"";
    const std::string after = before + "  x=0";
    EXPECT_EQ(linesOf(r.out), (std::vector<std::string>{before, before, after, after, after})) << r.out;
    EXPECT_EQ(r.exitCode, 1) << r.err;
}

// Lines from standard input are run on the linter's reading of them; with
// --no-lint the session reads them itself. The answers must not tell which:
// the order of the stored variables, the status meanings and failures of a
// chain, and the values the report borrowed, which :vars shows afterwards.
TEST(Session, ALineRunsTheSameOnTheLintersReadingAsOnItsOwn) {
    const std::string input =
        "SENDANDRECV(0102, r ,st) READ(st2,r)\n"
        "  sendandrecv(01ZZ,r,st)  \n"
        "CHECKCRC1(3132,0,5,c,st)CHECKCRC1(zz,0,5,c,st) checkcrc1(3132,0,5,c,st2)\n"
        "CHECKCRC1(3132,0,5,c,st) READ(r,st) CHECKCRC1(3132,0,5,c,st)\n"
        "SETPARAM(1=2) WRITE(0102,st) READ(t) READ(t,c,d) READ(r)\n"
        "X)READ(r,st) junk\n"
        ":vars\n";
    for (const char* style : {"--json", "--color=never"}) {
        const std::vector<std::string> args = {"--simulate", "echo", "--set", "stoplen=2,wait=20", "--var", "r:string",
                                               "--var", "c:string", "--var", "st:int", "--var", "st2:double", style};
        const ToolRun linted = run(args, input);
        std::vector<std::string> quiet = args;
        quiet.push_back("--no-lint");
        const ToolRun unlinted = run(quiet, input);
        const auto withoutTimes = [](const std::string& out) {
            const std::regex times(R"re(,"(elapsed_ms|reply_first_byte_ms|reply_last_byte_ms)":[-0-9.e+]+)re");
            return std::regex_replace(out, times, "");
        };
        EXPECT_EQ(withoutTimes(unlinted.out), withoutTimes(linted.out)) << style;
        const bool json = std::string(style) == "--json";
        EXPECT_TRUE(contains(linted.out, json ? "\"st\":-2" : "st=-2")) << style << "\n" << linted.out;  // a failure among them
        EXPECT_EQ(unlinted.exitCode, linted.exitCode) << style;
    }
}

// A session keeps the last status meaning it looked up for the next line;
// every line must still read as it reads in a session of its own: the same
// status with another value, another keyword, another variable.
TEST(Session, EveryLineShowsTheStatusMeaningItsOwnSessionShows) {
    const std::vector<std::string> lines = {"SENDANDRECV(zz,r,st)", "SENDANDRECV(0102,r,st)", "SENDANDRECV(zz,r,st)",
                                            "READ(r,st)",           "SENDANDRECV(zz,r,st2)",  "READ(r,st)",
                                            "SENDANDRECV(zz,r,st)"};
    const auto withoutTimes = [](const std::string& out) {
        const std::regex times(R"re(,"(elapsed_ms|reply_first_byte_ms|reply_last_byte_ms)":[-0-9.e+]+)re");
        return std::regex_replace(out, times, "");
    };
    for (const char* style : {"--json", "--color=never"}) {
        const std::vector<std::string> args = {"--simulate", "echo", "--set", "stoplen=2,wait=20", "--var", "r:string",
                                               "--var", "st:int", "--var", "st2:double", style};
        std::string all;
        std::string alone;
        for (const std::string& line : lines) {
            all += line + "\n";
            alone += run(args, line + "\n").out;
        }
        const ToolRun together = run(args, all);
        EXPECT_EQ(withoutTimes(together.out), withoutTimes(alone)) << style;
        const bool json = std::string(style) == "--json";
        EXPECT_TRUE(contains(together.out, json ? "\"status_meaning\":{\"st2\"" : "st2=-2 not")) << together.out;
    }
}

// The driver reads the port's 0 as "not sent": a long send must neither
// stall on a device that answers while it listens nor be reported as nothing.
TEST(Session, ALongSendToAnEchoGoesOutWholeAndIsReportedAsSent) {
    const std::string data(80000, 'A');  // 40,000 bytes of AA
    // Instant: at the line's pace 40,000 bytes would take 42 s each way.
    const ToolRun r = run({"--simulate", "echo", "--sim-timing", "instant", "--set", "endmode=2", "--var",
                           "reply:string", "--var", "st:double", "--json", "--trace", "-e",
                           "SENDANDRECV(" + data + ",reply,st)"});
    const nlohmann::json answer = nlohmann::json::parse(r.out);
    EXPECT_EQ(answer["changed"]["st"], 0.0) << r.err;
    EXPECT_EQ(answer["changed"]["reply"], data);  // the whole echo, in order
    EXPECT_EQ(tracedBytes(r.err, "TX", false), std::string(40000, '\xAA'));
    EXPECT_EQ(r.exitCode, 0);
}

// A device that takes nothing (flow control held, a hung peer): the wait
// cuts the send short. Bytes went out, so it is no "nothing sent", and the
// user is told that not all of them did.
TEST(Session, ASendCutShortByTheWaitCountsAsSentAndIsToldOnce) {
    int master = -1;
    int slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    close(slave);
    fcntl(master, F_SETFD, FD_CLOEXEC);  // the peer stays open and never reads
    const TempDirectory dir;
    const std::string script = dir.file("long.cmds");
    std::ofstream(script) << "WRITE(" << std::string(400000, 'A') << ",st)\nWRITE(0102,st2)\n";
    const ToolRun r = run({"--port", name, "--set", "wait=100", "--var", "st:double=1", "--var", "st2:double=1",
                           "--json", script});
    close(master);
    const std::vector<std::string> out = linesOf(r.out);
    ASSERT_EQ(out.size(), 2u) << r.out << r.err;
    const nlohmann::json first = nlohmann::json::parse(out[0]);
    EXPECT_EQ(first["result"], 0);
    EXPECT_EQ(first["meaning"], "done");
    EXPECT_FALSE(first["changed"].contains("st"));  // WRITE stores no status on success; -3 would be "nothing sent"
    const std::string note = "the send was cut short";
    ASSERT_NE(r.err.find(note), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(note, r.err.find(note) + 1), std::string::npos) << r.err;  // once, for the long send only
    // The line is still full: the next send takes nothing, and says so.
    const nlohmann::json second = nlohmann::json::parse(out[1]);
    EXPECT_EQ(second["changed"]["st2"], -3.0);
    EXPECT_EQ(second["status_meaning"]["st2"], "nothing sent");
}

// The flush before a send and ClearRecvBuff throw bytes away: the trace shows
// them, marked, so that a late answer is not lost from sight.
TEST(Session, TheTraceShowsEveryByteOnceDeliveredOrDiscarded) {
    // Instant, so that the stream has filled the line again when it is cleared.
    const ToolRun r = run({"--simulate", "stream", "--sim-timing", "instant", "--trace", "--var", "r:string", "--var",
                           "st:double", "-e", "RecvDataByLength(0,300,4,r,st)", "-e", "ClearRecvBuff()", "-e",
                           "RecvDataByLength(0,300,4,r,st)"});
    // The discarded bytes come under ClearRecvBuff, between the two reads;
    // what is still unread at the end is shown discarded after the last.
    const size_t cleared = r.out.find("ClearRecvBuff() -> 0\n");
    const size_t secondRead = r.out.find("RecvDataByLength(0,300,4,r,st) -> 0", cleared);
    ASSERT_NE(secondRead, std::string::npos) << r.out;
    const std::string first = r.out.substr(0, cleared);
    const std::string second = r.out.substr(cleared, secondRead - cleared);
    ASSERT_FALSE(tracedBytes(first, "RX", true).empty()) << r.out;
    EXPECT_EQ(tracedBytes(second, "RX", true), "") << r.out;
    // The device counts 00 01 02 ...: first read, then what was thrown away,
    // then the second read: no byte twice, none left out of the trace. The
    // count may start anywhere: what the device sent before the port was
    // open is flushed by the opening, before the session and its trace.
    const std::string all =
        tracedBytes(first, "RX", false) + tracedBytes(first, "RX", true) + tracedBytes(second, "RX", false);
    ASSERT_GE(all.size(), 8u) << r.out;  // both reads, four bytes each
    for (size_t i = 1; i < all.size(); ++i)
        ASSERT_EQ(static_cast<unsigned char>(all[i]), static_cast<unsigned char>(all[i - 1] + 1)) << i << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(Session, CtrlCCancelsTheLineOrTheReceiveAndTheSessionGoesOn) {
    const TempDirectory home;
    const ToolRun r = runToolAtTerminal(
        {"--simulate", "stx", "--var", "r:string", "--var", "st:double"},
        {"FOO(1) half typed\x03", "RecvDataByStopChar(1,60000,13,r,st)", CTRL_C, ":poll 1000000", CTRL_C, ":vars"},
        home.path().string());
    EXPECT_FALSE(r.timedOut) << r.out;  // a receive left to its 60 s wait, or the polls, would overstay
    EXPECT_FALSE(r.leftProcesses);
    EXPECT_FALSE(contains(r.out, "unknown keyword")) << r.out;  // the cut line did not run
    EXPECT_TRUE(contains(r.out, "st=-4 no reply")) << r.out;
    EXPECT_TRUE(contains(r.out, "(cancelled)")) << r.out;
    EXPECT_TRUE(contains(r.out, "st:double = -4")) << r.out;  // still at the prompt afterwards
    // The series of polls ended with its Ctrl-C, not after a million polls that each end at once.
    EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(poll \d+ -> 0   nothing delivered   \(cancelled\))"))) << r.out;
    const std::regex pollLine(R"(poll \d+ -> )");
    const auto polls =
        std::distance(std::sregex_iterator(r.out.begin(), r.out.end(), pollLine), std::sregex_iterator());
    EXPECT_LT(polls, 10) << r.out;
    const std::string history = readFile(home.file(".comm_host_history"));
    EXPECT_TRUE(contains(history, "RecvDataByStopChar")) << history;
    EXPECT_TRUE(contains(history, ":vars")) << history;
    EXPECT_FALSE(contains(history, "half typed")) << history;
    EXPECT_EQ(r.exitCode, 1);  // the cancelled receive left its status negative
}

TEST(Session, CtrlCWithoutAPromptEndsTheRunAfterTheCommandInProgress) {
    const TempDirectory home;
    const ToolRun r = runToolAtTerminal({"--simulate", "stx", "--trace", "--var", "r:string", "--var", "st:double",
                                         "-e", "SendData(1,x,st)", "-e", "RecvDataByStopChar(1,60000,13,r,st)", "-e",
                                         "FOO(1)"},
                                        {CTRL_C}, home.path().string());
    EXPECT_FALSE(r.timedOut) << r.out;
    EXPECT_FALSE(r.leftProcesses);
    EXPECT_TRUE(contains(r.out, "(cancelled)")) << r.out;
    EXPECT_TRUE(contains(r.out, "interrupted")) << r.out;
    EXPECT_FALSE(contains(r.out, "FOO(1)")) << r.out;
    EXPECT_EQ(r.exitCode, 130);
}

}  // namespace
}  // namespace host_tool_tests
