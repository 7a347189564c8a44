// comm-host's workbench features run as a user runs them: repeated rounds,
// timing, the log, the monitor, the modem-line directives, reconnecting,
// and the prompt's completion, :run and :set.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <thread>

#include "PluggablePty.h"
#include "TempDirectory.h"
#include "ToolRun.h"

namespace host_tool_tests {
namespace {

// The common start of many runs here: the simulated echo device answers with the bytes it was
// sent, and a reply is complete after two bytes. Commands therefore send two bytes, and 0102 comes
// back as r="0102" with st=0.
const std::vector<std::string> ECHO_EXCHANGE{
    "--simulate", "echo",     "--set", "protocol=1,endmode=1,stoplen=2,wait=500",
    "--var",      "r:string", "--var", "st:double"};

// Takes the base by value, so the shared argument lists stay as they are.
std::vector<std::string> with(std::vector<std::string> base, const std::vector<std::string>& more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

// Counts without overlap, going on after the end of each match. The part must not be empty: an
// empty one would be found at the same place again and again.
size_t countOf(const std::string& text, const std::string& part) {
    size_t found = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++found;
    return found;
}

// One JSON value is expected on each non-empty line. Anything else makes the parser throw, which
// fails the test, so this also checks that no plain text is mixed into the JSON output.
std::vector<nlohmann::json> jsonLines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// A file that cannot be opened reads as empty text.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Checks only that the run ended by itself and left no process behind. The exit code is left to
// the caller, since several tests expect 1 or 2.
void expectCleanEnd(const ToolRun& r) {
    EXPECT_FALSE(r.timedOut) << "stdout:\n" << r.out << "\nstderr:\n" << r.err;
    EXPECT_FALSE(r.leftProcesses);
}

TEST(Workbench, RepeatRunsTheCommandsAndTheScriptNTimesAtTheInterval) {
    const TempDirectory dir;
    std::ofstream(dir.file("one.cmds")) << "SENDANDRECV(0A0B,r,st)\n";
    // Taken before the tool starts, so its start-up time is included. That can only lengthen the
    // measured time, which suits a check for a minimum.
    const auto started = std::chrono::steady_clock::now();
    const ToolRun r = runTool(with(
        ECHO_EXCHANGE, {"-e", "SENDANDRECV(0102,r,st)", dir.file("one.cmds"), "--repeat", "3", "--interval", "150"}));
    const auto took = std::chrono::steady_clock::now() - started;
    expectCleanEnd(r);
    EXPECT_EQ(countOf(r.out, "SENDANDRECV(0102,r,st) -> 0   r=\"0102\"  st=0\n"), 3u) << r.out;
    EXPECT_EQ(countOf(r.out, "SENDANDRECV(0A0B,r,st) -> 0   r=\"0A0B\"  st=0\n"), 3u) << r.out;
    // Each round's -e command comes before its script line.
    EXPECT_LT(r.out.find("0102"), r.out.find("0A0B"));
    // Three rounds start 150 ms apart: the third cannot start before 300 ms.
    EXPECT_GE(took, std::chrono::milliseconds(300));
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

// A count of 0 for --repeat or --poll means without end, and --monitor given no --for also runs
// until it is stopped. Ctrl-C is the normal way out of all three, so the exit code is 0 when what
// ran succeeded.
TEST(Workbench, OpenEndedRunsEndAtCtrlCWithTheStatusOfWhatRan) {
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string shows;  // once this has shown twice, Ctrl-C is pressed
    } cases[] = {
        {"--repeat 0", with(ECHO_EXCHANGE, {"-e", "SENDANDRECV(0102,r,st)", "--repeat", "0", "--interval", "20"}),
         "-> 0   r=\"0102\""},
        {"--poll 0",
         {"--simulate", "stream", "--set", "endmode=1,stoplen=4", "--poll", "0", "--interval", "20"},
         "poll "},
        {"--monitor", {"--simulate", "stream", "--monitor", "--split", "length=64"}, " 64 bytes "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ToolProcess tool(c.args);
        // Two appearances prove that the run goes on after its first round or frame, before Ctrl-C
        // ends it.
        ASSERT_TRUE(tool.waitFor(c.shows, 20000, 2)) << tool.sofar().out << tool.sofar().err;
        tool.interrupt();
        const ToolRun r = tool.finish();
        expectCleanEnd(r);
        EXPECT_EQ(r.exitCode, 0) << r.err;
    }
}

TEST(Workbench, TimingShowsTheWholeCallAndTheReplyFromFirstToLastByte) {
    // The text device writes its PARTS? answer in three pieces 100 ms apart.
    const std::vector<std::string> parts{"--simulate", "text",
                                         "--set",      "protocol=0,endmode=0,stopchar=13,wait=500",
                                         "--var",      "cmd:string=PARTS?\r",
                                         "--var",      "r:string",
                                         "--var",      "st:double",
                                         "-e",         "SENDANDRECV(cmd,r,st)"};
    const ToolRun text = runTool(with(parts, {"--timing"}));
    expectCleanEnd(text);
    // Only the shape of the times is checked here, as their values vary. The reply's carriage
    // return is shown as a backslash and an r, which the pattern has to escape once more. The
    // values themselves are compared below, from the JSON form of the same exchange.
    EXPECT_TRUE(std::regex_search(text.out, std::regex(R"(r="ONE,TWO,THREE\\r"  st=0   \d+\.\d ms \(reply )"
                                                       R"(\d+\.\d ms after the last byte sent, complete after )"
                                                       R"(\d+\.\d ms\))")))
        << text.out;

    const ToolRun json = runTool(with(parts, {"--json"}));
    expectCleanEnd(json);
    const std::vector<nlohmann::json> lines = jsonLines(json.out);
    // Stops here if there is not exactly one line, because the next lines index into the list.
    ASSERT_EQ(lines.size(), 1u) << json.out;
    const double elapsed = lines[0]["elapsed_ms"];
    const double first = lines[0]["reply_first_byte_ms"];
    const double last = lines[0]["reply_last_byte_ms"];
    EXPECT_GE(first, 0);
    // Two pauses of 100 ms lie between the first piece and the last (the reads
    // that took them may lie a little closer).
    EXPECT_GE(last - first, 100) << json.out;
    // The whole call covers the reply, so it cannot be shorter than the time to the last byte.
    EXPECT_GE(elapsed, last) << json.out;

    // A command that sends nothing has no reply times, only its own.
    const ToolRun crc = runTool({"--json", "--var", "c:string", "-e", "CRC-16/MODBUS(0102,c)"});
    const std::vector<nlohmann::json> crcLines = jsonLines(crc.out);
    ASSERT_EQ(crcLines.size(), 1u) << crc.out;
    EXPECT_TRUE(crcLines[0].contains("elapsed_ms"));
    EXPECT_FALSE(crcLines[0].contains("reply_first_byte_ms"));
}

// Each case sends pieces whose borders differ from the frame borders, so frames must be built from
// the byte stream and not from single reads. With stop character 13, "AB" and "C\rDE\r" give ABC
// and DE, each with its carriage return; the final F has no end and is shown as incomplete once
// the watch stops. With length=3, the d of "abcd" waits for "ef".
TEST(Workbench, MonitorCutsWhatTheDeviceSendsIntoFrames) {
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> pieces;  // sent 150 ms apart
        std::vector<std::string> frames;  // as shown, from the frame number on
    } cases[] = {
        {"the configured stop character",
         {"--set", "endmode=0,stopchar=13"},
         {"AB", "C\rDE\r", "F"},
         {"#1  4 bytes  41 42 43 0D  |ABC.|", "#2  3 bytes  44 45 0D  |DE.|", "#3  1 byte  46  |F|  (incomplete)"}},
        {"the configured start and stop characters, noise outside",
         {"--set", "endmode=4,startchar=2,stopchar=3"},
         {"\xFF\x02"
          "AB\x03",
          "\x02"
          "C\x03"},
         {"#1  1 byte  FF  |.|  (outside a frame)", "#2  4 bytes  02 41 42 03  |.AB.|",
          "#3  3 bytes  02 43 03  |.C.|"}},
        {"silence", {"--split", "silence=60"}, {"12", "34"}, {"#1  2 bytes  31 32  |12|", "#2  2 bytes  33 34  |34|"}},
        {"a stop string across two pieces",
         {"--split", "stopstring=0D0A"},
         {"OK\r", "\nX"},
         {"#1  4 bytes  4F 4B 0D 0A  |OK..|", "#2  1 byte  58  |X|  (incomplete)"}},
        {"length",
         {"--split", "length=3"},
         {"abcd", "ef"},
         {"#1  3 bytes  61 62 63  |abc|", "#2  3 bytes  64 65 66  |def|"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDirectory dir;
        PluggablePty device(dir.file("ttyV0"));
        ToolProcess tool(with({"--port", device.link(), "--monitor", "--for", "30"}, c.args));
        // The device may send only once the tool is watching; earlier bytes could be missed and
        // the frames would not match.
        ASSERT_TRUE(tool.waitFor("comm-host: watching")) << tool.sofar().err;
        for (const std::string& piece : c.pieces) {
            device.send(piece);
            // Keeps the pieces apart. For silence=60 this pause is what ends a frame, also the
            // last one, which is why "34" is shown as whole and not as incomplete. For the other
            // rules the pause must make no difference.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        tool.interrupt();
        const ToolRun r = tool.finish();
        expectCleanEnd(r);
        std::istringstream lines(r.out);
        std::vector<std::string> shown;
        // Cuts off what stands before the frame number, which the expected frames leave out. A
        // line without a number sign makes substr throw and so fails the test.
        for (std::string line; std::getline(lines, line);) shown.push_back(line.substr(line.find('#')));
        EXPECT_EQ(shown, c.frames) << r.out;
        // The text stops at "frame" so that it matches both the singular and the plural.
        EXPECT_NE(r.err.find("watch ended, " + std::to_string(c.frames.size()) + " frame"), std::string::npos) << r.err;
        EXPECT_EQ(r.exitCode, 0) << r.err;
    }
}

// The run is not interrupted: finish() simply waits for --for to run out after two seconds. Both
// messages have to be sent within that time, and the 300 ms pause leaves room for it.
TEST(Workbench, MonitorEndsByItselfAfterForSecondsAndSpeaksJson) {
    const TempDirectory dir;
    PluggablePty device(dir.file("ttyV0"));
    ToolProcess tool({"--port", device.link(), "--monitor", "--split", "stopchar=10", "--for", "2", "--json"});
    ASSERT_TRUE(tool.waitFor("comm-host: watching")) << tool.sofar().err;
    device.send("T=21.5\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    device.send("T=21.6\n");
    const ToolRun r = tool.finish();
    expectCleanEnd(r);
    const std::vector<nlohmann::json> frames = jsonLines(r.out);
    ASSERT_EQ(frames.size(), 2u) << r.out;
    EXPECT_EQ(frames[0]["frame"], 1);
    EXPECT_EQ(frames[0]["hex"], "543D32312E350A");
    EXPECT_EQ(frames[0]["text"], "T=21.5\n");
    EXPECT_EQ(frames[0]["kind"], "complete");
    // The first frame has no predecessor, so the field is left out instead of being given as 0.
    EXPECT_FALSE(frames[0].contains("since_previous_ms"));
    // Sent 300 ms apart; the reads that took them may lie closer by as much
    // as the scheduler kept the tool from the first.
    EXPECT_GE(frames[1]["since_previous_ms"].get<double>(), 150);
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

// Takes the port away in the middle of an endless run and puts it back under the same path. The
// steps are tied to the tool's own messages: the port returns only after the tool has said that it
// is waiting, and successful exchanges are counted again only after it has said that it goes on.
TEST(Workbench, ReconnectWaitsForAPortThatWentAwayAndGoesOn) {
    const TempDirectory dir;
    PluggablePty device(dir.file("ttyV0"), true);
    const std::string ok = "SENDANDRECV(0102,r,st) -> 0   r=\"0102\"  st=0";
    ToolProcess tool({"--port", device.link(), "--reconnect", "--set", "protocol=1,endmode=1,stoplen=2,wait=200",
                      "--var", "r:string", "--var", "st:double", "-e", "SENDANDRECV(0102,r,st)", "--repeat", "0",
                      "--interval", "50"});
    ASSERT_TRUE(tool.waitFor(ok)) << tool.sofar().out << tool.sofar().err;
    device.unplug();
    ASSERT_TRUE(tool.waitFor("waiting for it to come back")) << tool.sofar().err;
    // waitFor() counts over all the output since the start, so the successes from before the
    // interruption are noted here and two more than that are asked for below.
    const size_t before = countOf(tool.sofar().out, ok);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a few tries find nothing
    device.plugIn();
    ASSERT_TRUE(tool.waitFor("is back; going on")) << tool.sofar().err;
    EXPECT_TRUE(tool.waitFor(ok, 20000, before + 2)) << tool.sofar().out;
    tool.interrupt();
    const ToolRun r = tool.finish();
    expectCleanEnd(r);
    EXPECT_NE(r.err.find("serial port " + device.link() + " went away"), std::string::npos) << r.err;
    EXPECT_EQ(r.exitCode, 1) << "the exchange the unplugging cut fails the run\n" << r.err;
}

// An adapter not yet plugged in when the run starts is waited for as one
// that went away; without --reconnect, or when the path is there but no
// serial port, the run ends at once.
TEST(Workbench, ReconnectWaitsForAPortThatIsNotThereYet) {
    const TempDirectory dir;
    PluggablePty device(dir.file("ttyV1"), true);
    // The device object exists but its link is gone before the tool starts, so the tool's first
    // attempt to open the port has to fail.
    device.unplug();
    const std::vector<std::string> exchange{"--set", "protocol=1,endmode=1,stoplen=2,wait=200", "--var", "r:string",
                                            "--var", "st:double", "-e", "SENDANDRECV(0102,r,st)"};
    ToolProcess tool(with({"--port", device.link(), "--reconnect"}, exchange));
    ASSERT_TRUE(tool.waitFor("waiting for it to appear")) << tool.sofar().err;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a few tries find nothing
    device.plugIn();
    // Without --repeat the command runs once after the port appears, and the run then ends without
    // Ctrl-C. Nothing was cut off this time, so the exit code is 0.
    const ToolRun r = tool.finish();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("SENDANDRECV(0102,r,st) -> 0   r=\"0102\"  st=0"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("serial port " + device.link() + " is there; going on"), std::string::npos) << r.err;

    ToolProcess given_up({"--port", dir.file("ttyNever"), "--reconnect", "-e", "WRITE(01)"});
    ASSERT_TRUE(given_up.waitFor("waiting for it to appear")) << given_up.sofar().err;
    // Ctrl-C during the wait for a first opening ends with 2, not with 0 as in an endless run that
    // had its port: no command could run at all.
    given_up.interrupt();
    const ToolRun stopped = given_up.finish();
    EXPECT_EQ(stopped.exitCode, 2) << stopped.err;
    EXPECT_NE(stopped.err.find("never appeared"), std::string::npos) << stopped.err;

    struct Case {
        std::vector<std::string> args;
        const char* told;
    };
    // A missing path is an error at once when --reconnect is not given. /dev/null does exist and
    // opens, but it is no terminal device, so waiting would not help even with --reconnect.
    const Case atOnce[] = {
        {{"--port", dir.file("ttyNever"), "-e", "WRITE(01)"}, "No such file"},
        {{"--port", "/dev/null", "--reconnect", "-e", "WRITE(01)"}, "not a serial port"},
    };
    for (const Case& c : atOnce) {
        const ToolRun refused = runTool(c.args);
        EXPECT_EQ(refused.exitCode, 2) << c.args[1];
        EXPECT_NE(refused.err.find(c.told), std::string::npos) << refused.err;
        EXPECT_EQ(refused.err.find("waiting"), std::string::npos) << refused.err;
    }
}

// socat's pseudo-terminal behind a link, with cat on its far side as the
// echoing device: stopping socat removes the link, as unplugging an adapter
// removes its node; starting it again makes a new pty behind the same link.
class SocatEcho {
public:
    // The result of start() is not looked at here; a link that did not appear shows in the first
    // wait of the test that uses it.
    explicit SocatEcho(std::string link) : link_(std::move(link)) { start(); }
    ~SocatEcho() { stop(); }
    SocatEcho(const SocatEcho&) = delete;
    SocatEcho& operator=(const SocatEcho&) = delete;

    // Starts socat and waits up to ten seconds for its link; true once the link is there. It
    // overwrites the process id, so a running socat has to be stopped first.
    bool start() {
        pid_ = fork();
        if (pid_ == 0) {
            // A process group of its own, named by socat's process id, lets stop() reach socat and
            // the cat it starts with one signal, without touching the test program.
            setpgid(0, 0);
            const std::string pty = "PTY,link=" + link_ + ",raw,echo=0";
            execlp("socat", "socat", pty.c_str(), "EXEC:cat", static_cast<char*>(nullptr));
            // Reached only when socat could not be started. _exit ends the child without running
            // the exit handlers and stream flushes it inherited from the test program.
            _exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The link is the only sign that the pty is ready, so it is looked for every 10 ms until
        // the deadline.
        while (!std::filesystem::exists(link_) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return std::filesystem::exists(link_);
    }

    void stop() {
        // Makes a second call, such as the destructor's after a stop in the test, do nothing. It
        // also keeps the negated id below from being 0, which would signal the test's own process
        // group, or 1, which would name another process.
        if (pid_ <= 0) return;
        // socat ends on SIGTERM at once; one that does not within seconds is
        // killed, so that no test can wait on it for ever.
        kill(-pid_, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // With WNOHANG, waitpid gives 0 while socat still runs. Once it has ended, the same call
        // collects it, so no zombie is left.
        while (waitpid(pid_, nullptr, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                kill(-pid_, SIGKILL);
                // Waits without a limit, which is fine after SIGKILL, as that cannot be caught or
                // ignored.
                waitpid(pid_, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid_ = -1;
    }

private:
    std::string link_;
    pid_t pid_ = -1;
};

TEST(Workbench, ReconnectFollowsASocatLinkThatIsTakenDownAndPutBack) {
    // The shell looks for socat on the PATH; without it the test is skipped instead of failing.
    if (std::system("command -v socat >/dev/null 2>&1") != 0) GTEST_SKIP() << "socat is not installed";
    const TempDirectory dir;
    const std::string link = dir.file("ttySOCAT");
    SocatEcho socat(link);
    const std::string ok = "SENDANDRECV(0102,r,st) -> 0   r=\"0102\"  st=0";
    ToolProcess tool({"--port", link, "--reconnect", "--set", "protocol=1,endmode=1,stoplen=2,wait=200", "--var",
                      "r:string", "--var", "st:double", "-e", "SENDANDRECV(0102,r,st)", "--repeat", "0", "--interval",
                      "50"});
    ASSERT_TRUE(tool.waitFor(ok)) << tool.sofar().out << tool.sofar().err;
    socat.stop();
    ASSERT_TRUE(tool.waitFor("waiting for it to come back")) << tool.sofar().err;
    // The tool's message alone would not prove that the link is gone; this makes sure the wait was
    // for a path that really was missing.
    EXPECT_FALSE(std::filesystem::exists(link));
    const size_t before = countOf(tool.sofar().out, ok);
    // Here the result matters: without the new link the tool would wait in vain and the next check
    // would only fail after its timeout.
    ASSERT_TRUE(socat.start());
    ASSERT_TRUE(tool.waitFor("is back; going on")) << tool.sofar().err;
    EXPECT_TRUE(tool.waitFor(ok, 20000, before + 2)) << tool.sofar().out;
    tool.interrupt();
    const ToolRun r = tool.finish();
    expectCleanEnd(r);
}

// Two interruptions in one watch: after the first the port returns and a frame arrives, after the
// second Ctrl-C ends the wait. Giving up on a missing port ends with 2, whereas Ctrl-C while a
// port is being watched ends with 0.
TEST(Workbench, MonitorWaitsForThePortToComeBackAndGivingUpEndsWithTwo) {
    const TempDirectory dir;
    PluggablePty device(dir.file("ttyV0"));
    ToolProcess tool({"--port", device.link(), "--reconnect", "--monitor", "--split", "stopchar=13"});
    ASSERT_TRUE(tool.waitFor("comm-host: watching")) << tool.sofar().err;
    device.unplug();
    ASSERT_TRUE(tool.waitFor("waiting for it to come back")) << tool.sofar().err;
    device.plugIn();
    // The device sends only after this message, when the tool has the new pty open. The frame is
    // number 1 because nothing was received before the interruption.
    ASSERT_TRUE(tool.waitFor("is back; going on")) << tool.sofar().err;
    device.send("UP\r");
    ASSERT_TRUE(tool.waitFor("#1  3 bytes  55 50 0D  |UP.|")) << tool.sofar().out;
    device.unplug();
    // Asks for two appearances, since the message of the first interruption is still in the
    // collected output and would satisfy a wait for one.
    ASSERT_TRUE(tool.waitFor("waiting for it to come back", 20000, 2)) << tool.sofar().err;
    tool.interrupt();
    const ToolRun r = tool.finish();
    expectCleanEnd(r);
    EXPECT_NE(r.err.find("stopped waiting for " + device.link()), std::string::npos) << r.err;
    EXPECT_EQ(r.exitCode, 2) << r.err;
}

TEST(Workbench, WithoutReconnectAPortThatWentAwayEndsTheRunWithTwo) {
    const TempDirectory dir;
    PluggablePty device(dir.file("ttyV0"), true);
    ToolProcess tool({"--port", device.link(), "--set", "protocol=1,endmode=1,stoplen=2,wait=200", "--var", "r:string",
                      "--var", "st:double", "-e", "SENDANDRECV(0102,r,st)", "--repeat", "0", "--interval", "50"});
    ASSERT_TRUE(tool.waitFor("st=0")) << tool.sofar().out << tool.sofar().err;
    device.unplug();
    // No Ctrl-C: the lost port alone must end a run that --repeat 0 would keep going for ever. The
    // code is 2, against 1 for a run that goes on after one failed exchange.
    const ToolRun r = tool.finish();
    expectCleanEnd(r);
    EXPECT_NE(r.err.find("comm-host: port: serial port"), std::string::npos) << r.err;
    EXPECT_EQ(r.exitCode, 2);
}

TEST(Workbench, PromptCompletesRunsFilesSetsVariablesAndWorksTheLine) {
    const TempDirectory dir;
    // The file declares z itself, so the later :vars also shows that a variable declared by a file
    // run with :run stays in the session.
    std::ofstream(dir.file("more.cmds")) << ":var z:int=5\nSENDANDRECV(0C0D,reply,st)\n";
    const std::string log = dir.file("session.log");
    // The tabs are completion keys: "SENDANDR" becomes SENDANDRECV, "rep" becomes reply, and "mo"
    // becomes more.cmds, the one file in the directory that begins so. Two lines are meant to
    // fail, the :set of an unknown name and :rts on a device without modem lines. The last
    // exchange shows that the session still works after them and after the change of baud rate.
    const ToolRun r = runToolAtTerminal(
        {"--simulate", "echo", "--set", "protocol=1,endmode=1,stoplen=2,wait=500", "--var", "reply:string", "--var",
         "st:double", "--var", "cmd:string", "--log", log},
        {"SENDANDR\t(0102,rep\t,st)", ":set cmd=0A0B", "SENDANDRECV(cmd,reply,st)", ":run " + dir.file("mo\t"), ":vars",
         ":set nothing=1", ":rts on", ":break 20", ":baud 250000", "SENDANDRECV(0E0F,reply,st)"},
        dir.path().string());
    expectCleanEnd(r);
    EXPECT_NE(r.out.find("SENDANDRECV(0102,reply,st) -> 0   reply=\"0102\"  st=0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("SENDANDRECV(cmd,reply,st) -> 0   reply=\"0A0B\"  st=0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("SENDANDRECV(0C0D,reply,st) -> 0   reply=\"0C0D\"  st=0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("z:int = 5"), std::string::npos) << "':run' completes the file name\n" << r.out;
    // Error messages are looked for in the output as well, because a run at a terminal collects
    // everything there.
    EXPECT_NE(r.out.find(":set nothing: no such variable"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("cannot set RTS on: the device has no modem control lines"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("break of 20 ms sent"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("baud 250000"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("SENDANDRECV(0E0F,reply,st) -> 0   reply=\"0E0F\"  st=0"), std::string::npos) << r.out;
    EXPECT_EQ(r.exitCode, 1) << "the refused directives count as failures";

    // The log has what was typed, with the prompt, and what was shown, each line stamped.
    const std::string logged = readFile(log);
    // Date, time and milliseconds, followed by one space. Putting it directly before each text
    // checks that the stamp belongs to that very line.
    const std::string stamp = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )";
    EXPECT_TRUE(std::regex_search(logged, std::regex(stamp + R"(comm> :baud 250000\n)"))) << logged;
    EXPECT_TRUE(std::regex_search(logged, std::regex(stamp + R"(baud 250000\n)"))) << logged;
    EXPECT_TRUE(std::regex_search(logged, std::regex(stamp + R"(comm-host: cannot set RTS on)"))) << logged;
    EXPECT_TRUE(
        std::regex_search(logged, std::regex(stamp + R"(SENDANDRECV\(0E0F,reply,st\) -> 0   reply="0E0F"  st=0\n)")))
        << logged;
    // 033 is the escape character that begins a terminal's colour sequences.
    EXPECT_EQ(logged.find('\033'), std::string::npos) << "colour sequences belong to the terminal only";
}

TEST(Workbench, DirectivesOfTheWorkbenchAnswerInJsonToo) {
    const TempDirectory dir;
    std::ofstream(dir.file("one.cmds")) << "SENDANDRECV(cmd,r,st)\n";
    // The directives come through standard input, not from a terminal. :break and :baud act on the
    // simulated device, which accepts both.
    const ToolRun r = runTool(with(ECHO_EXCHANGE, {"--var", "cmd:string", "--var", "s:string", "--json"}),
                              ":set cmd=0A0B\n:baud 31250\n:break 5\n:run " + dir.file("one.cmds") +
                                  "\n:set s=A\\x42\\r\n:vars\n");
    expectCleanEnd(r);
    const std::vector<nlohmann::json> lines = jsonLines(r.out);
    // Six directives give seven lines, because :run adds one for the command in its file. That
    // line comes before the one for :run itself, so index 3 is the exchange and index 4 the
    // directive.
    ASSERT_EQ(lines.size(), 7u) << r.out;
    EXPECT_EQ(lines[0]["directive"], ":set cmd");
    EXPECT_EQ(lines[1]["done"], "baud 31250");
    EXPECT_EQ(lines[2]["done"], "break of 5 ms sent");
    EXPECT_EQ(lines[3]["changed"]["r"], "0A0B");  // the file's command, with the value :set gave
    EXPECT_EQ(lines[4]["directive"], ":run " + dir.file("one.cmds"));
    // "A\x42\r" as typed is an A, the escape for B and the escape for a carriage return, so three
    // bytes are stored.
    EXPECT_EQ(lines[6]["variables"]["s"], "AB\r") << ":set takes C escapes";
    // Stops before the last line, the listing of :vars, which is checked by its content instead.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(lines[i]["ok"], true) << lines[i];
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

// Runs the same arguments twice with one log file. Every count of 2 below means that the second
// run added to the log and did not replace it, while the second run's own output still has its
// result and its trace.
TEST(Workbench, LogKeepsEarlierSessionsAndTheTerminalStillShowsEverything) {
    const TempDirectory dir;
    const std::string log = dir.file("run.log");
    const std::vector<std::string> args =
        with(ECHO_EXCHANGE, {"-e", "SENDANDRECV(0102,r,st)", "--trace", "--log", log});
    const ToolRun first = runTool(args);
    const ToolRun second = runTool(args);
    expectCleanEnd(second);
    EXPECT_NE(second.out.find("SENDANDRECV(0102,r,st) -> 0"), std::string::npos) << second.out;
    EXPECT_NE(second.out.find(" TX  01 02"), std::string::npos) << second.out;
    const std::string logged = readFile(log);
    EXPECT_EQ(countOf(logged, "--- comm-host started: "), 2u) << logged;
    EXPECT_EQ(countOf(logged, "SENDANDRECV(0102,r,st) -> 0   r=\"0102\"  st=0\n"), 2u) << logged;
    EXPECT_EQ(countOf(logged, " TX  01 02"), 2u) << logged;
    EXPECT_EQ(second.exitCode, 0) << second.err;

    // The directory does not exist, so the log cannot be created. That ends the run with 2, before
    // a session without the log that was asked for.
    const ToolRun refused = runTool({"--log", dir.file("no/such/dir/x.log"), "--info"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("cannot write the log"), std::string::npos) << refused.err;
}

// Settings given on the command line are part of opening the port, so one that cannot be applied
// ends the run with 2. This differs from the prompt, where a refused :rts is counted as a failure
// and the session goes on.
TEST(Workbench, AnyBaudRateAndModemLinesAtOpen) {
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string says;  // on standard error; empty: nothing
    } cases[] = {
        {{"--baud", "250000"}, 0, ""},
        {{"--baud", "31250"}, 0, ""},
        {{"--baud", "20"}, 2, "unsupported baud rate 20"},
        {{"--rts", "off"}, 2, "cannot set RTS off: the device has no modem control lines"},
        {{"--dtr", "maybe"}, 2, "--dtr 'maybe': use on or off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        // The same exchange in each case: where the setting is accepted, its reply shows that the
        // device still answers at that rate.
        const ToolRun r = runTool(with(with(ECHO_EXCHANGE, {"-e", "SENDANDRECV(0102,r,st)"}), c.args));
        expectCleanEnd(r);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        if (c.says.empty())
            EXPECT_NE(r.out.find("r=\"0102\"  st=0"), std::string::npos) << r.out;
        else
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace host_tool_tests
