/*
 * Checks a session log by comparing the file it leaves with what the terminal received. String
 * streams take the terminal's place before the log opens, and the log sits in an inner scope so
 * that it ends while they are still there. The file is read only after that, since the closing
 * line and any unfinished line are expected in it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <sstream>

#include "TempDirectory.h"
#include "tool/SessionLog.h"

namespace comm_host {
namespace {

// A file that cannot be opened gives an empty string, so the caller's comparison fails.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The terminal is played by string streams put behind std::cout and std::cerr.
class TerminalStandIn {
public:
    // rdbuf returns the buffer it replaces, kept here for the destructor. The string streams must
    // stay declared before these pointers, because members are built in declaration order.
    TerminalStandIn() : out_(std::cout.rdbuf(outText.rdbuf())), err_(std::cerr.rdbuf(errText.rdbuf())) {}
    // Runs before the string streams are destroyed, so std::cout and std::cerr never keep a dead
    // buffer.
    ~TerminalStandIn() {
        std::cout.rdbuf(out_);
        std::cerr.rdbuf(err_);
    }
    std::ostringstream outText;
    std::ostringstream errText;

private:
    std::streambuf* out_;
    std::streambuf* err_;
};

TEST(SessionLog, CopiesBothOutputsLineByLineWithStampsAndTheTerminalKeepsEverything) {
    const host_tool_tests::TempDirectory dir;
    const std::string path = dir.file("s.log");
    {
        TerminalStandIn terminal;
        {
            std::string error;
            const auto log = SessionLog::open(path, "--simulate echo", error);
            ASSERT_TRUE(log) << error;
            std::cout << "READ(r) -> " << 0 << "   r=\"x\"\n";
            // The log writes a line once it is complete: "4 failed" ends first and so precedes the
            // joined "comm-host: a warning".
            std::cerr << "comm-host: a warn";  // a line written in two pieces
            std::cout << "\033[1;31m4\033[0m failed\n";
            std::cerr << "ing\n";
            // Reaches the log only; the terminal text expected below lacks it.
            logTyped("comm> :vars");
            std::cout << "no newline at the end";
        }
        EXPECT_EQ(terminal.outText.str(), "READ(r) -> 0   r=\"x\"\n\033[1;31m4\033[0m failed\nno newline at the end");
        EXPECT_EQ(terminal.errText.str(), "comm-host: a warning\n");
        std::cout << "after the log\n";  // the log is closed: the terminal only
        EXPECT_EQ(terminal.outText.str().find("after") != std::string::npos, true);
    }
    const std::string stamp = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )";
    const std::regex expected("^" + stamp + "--- comm-host started: --simulate echo\n" + stamp +
                              R"(READ\(r\) -> 0   r="x"\n)" + stamp + "4 failed\n" + stamp + "comm-host: a warning\n" +
                              stamp + "comm> :vars\n" + stamp + "no newline at the end\n" + stamp +
                              "--- comm-host ended\n$");
    const std::string logged = readFile(path);
    EXPECT_TRUE(std::regex_match(logged, expected)) << logged;
}

TEST(SessionLog, AppendsToAnEarlierLogAndRefusesAPlaceItCannotWrite) {
    const host_tool_tests::TempDirectory dir;
    const std::string path = dir.file("s.log");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // log opens.
    std::ofstream(path) << "earlier\n";
    std::string error;
    {
        TerminalStandIn terminal;
        const auto log = SessionLog::open(path, "", error);
        ASSERT_TRUE(log) << error;
    }
    EXPECT_EQ(readFile(path).rfind("earlier\n", 0), 0u);
    EXPECT_EQ(SessionLog::open(dir.file("missing/s.log"), "", error), nullptr);
    EXPECT_NE(error.find("cannot write the log '" + dir.file("missing/s.log") + "': No such file or directory"),
              std::string::npos)
        << error;
}

TEST(SessionLog, ColourSequencesAreTakenOutAndNothingElse) {
    // A sequence cut short is dropped to the line's end, while an escape without a bracket, or a
    // bracket without an escape, stays.
    const struct {
        std::string line, plain;
    } cases[] = {
        {"\033[1;31m4\033[0m", "4"},
        {"st=\033[1;31m-4\033[0m ok", "st=-4 ok"},
        {"no colour [1;31m", "no colour [1;31m"},
        {"cut at the end \033[1;3", "cut at the end "},
        {"\033x kept", "\033x kept"},
    };
    for (const auto& c : cases) EXPECT_EQ(withoutColour(c.line), c.plain) << c.line;
}

}  // namespace
}  // namespace comm_host
