// Runs the built comm-host as a user would, with a bounded wait: a run that
// overstays is killed with its whole process group.
#pragma once

#include <string>
#include <vector>

namespace host_tool_tests {

struct ToolRun {
    int exitCode = -1;  // -1 when it did not exit on its own
    bool timedOut = false;
    bool leftProcesses = false;  // something of its process group outlived it
    std::string out;
    std::string err;
};

// Standard input is `input` (empty: end of input at once).
ToolRun runTool(const std::vector<std::string>& args, const std::string& input = "", int timeoutSeconds = 30);
// The same for any program, found on the PATH when `program` has no slash.
ToolRun runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& input = "",
                   int timeoutSeconds = 30);

// Ctrl-C as a line of its own for runToolAtTerminal: typed not at a prompt
// but while the line before it runs, once the tool has printed something
// and then been quiet a moment.
inline const std::string CTRL_C = "\x03";

// Runs it on a pseudo-terminal, as a person at a terminal would: each line
// is typed once the prompt shows, then Ctrl-D. HOME is `home`, so that the
// prompt's history lands there. Everything it printed ends up in `out`.
ToolRun runToolAtTerminal(const std::vector<std::string>& args, const std::vector<std::string>& lines,
                          const std::string& home, int timeoutSeconds = 30);

// Whether some process holds `path` open (the tool, once it has opened its port).
bool someoneHolds(const std::string& path);

// A run the test watches as it goes, for what only shows over time (a
// monitor, a port that comes back, a run that ends at Ctrl-C): wait for a
// text to appear, press Ctrl-C, then collect the rest. Standard input is at
// its end from the start, or, with Input::Open, a pipe the test writes to
// as a program driving the tool would.
class ToolProcess {
public:
    enum class Input { Ended, Open };
    explicit ToolProcess(const std::vector<std::string>& args, Input input = Input::Ended);
    ~ToolProcess();  // kills whatever is left of its process group
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    // Collects output until `text` has appeared in standard output or error
    // at least `times` times; false when `timeoutMs` ran out first.
    bool waitFor(const std::string& text, int timeoutMs = 20000, size_t times = 1);
    // Ctrl-C, as a terminal sends it.
    void interrupt();
    // With Input::Open: `text` onto its standard input, and the end of it.
    bool send(const std::string& text);
    void endInput();
    // Waits for the end (killing the group after `timeoutSeconds`).
    ToolRun finish(int timeoutSeconds = 30);
    const ToolRun& sofar() const { return run_; }

private:
    // Reads what is there within `timeoutMs`; false once both outputs closed.
    bool pump(int timeoutMs);

    int pid_ = -1;
    int fds_[2] = {-1, -1};  // standard output, standard error
    int input_ = -1;         // its standard input, with Input::Open
    ToolRun run_;
    bool finished_ = false;
};

}  // namespace host_tool_tests
