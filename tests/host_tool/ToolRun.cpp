#include "ToolRun.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

namespace host_tool_tests {
namespace {

void closeBoth(int fds[2]) {
    close(fds[0]);
    close(fds[1]);
}

using Clock = std::chrono::steady_clock;

std::vector<char*> argvOf(std::vector<std::string>& text) {
    std::vector<char*> argv;
    for (std::string& a : text) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    return argv;
}

int millisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// How long a child may go on once its outputs are closed.
constexpr auto REAP_GRACE = std::chrono::seconds(10);

// Whether the child ended within `grace`; its status in `status`.
bool endedWithin(pid_t pid, int& status, Clock::duration grace) {
    const auto deadline = Clock::now() + grace;
    for (;;) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid || (ended < 0 && errno != EINTR)) return true;
        if (Clock::now() >= deadline) return false;
        poll(nullptr, 0, 10);
    }
}

// Waits for the child and notes whether any of its group outlived it. One
// that closed its outputs but does not end is killed after a grace, as one
// that overstays with them open is: no test waits on a child for ever.
void reap(pid_t pid, ToolRun& run) {
    if (run.timedOut) kill(-pid, SIGKILL);
    int status = 0;
    if (!endedWithin(pid, status, REAP_GRACE)) {
        run.timedOut = true;
        kill(-pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    if (!run.timedOut && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.leftProcesses = kill(-pid, 0) == 0;
    if (run.leftProcesses) kill(-pid, SIGKILL);
}

// Starts the program in a process group of its own with its standard
// streams on the three pipes.
pid_t spawnOnPipes(const std::string& program, const std::vector<std::string>& args, int in[2], int out[2],
                   int err[2]) {
    std::vector<std::string> argvText{program};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv = argvOf(argvText);
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        closeBoth(in);
        closeBoth(out);
        closeBoth(err);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    setpgid(pid, pid);  // also here, so that the group exists before any kill
    return pid;
}

}  // namespace

ToolRun runTool(const std::vector<std::string>& args, const std::string& input, int timeoutSeconds) {
    return runProgram(COMM_HOST_BINARY, args, input, timeoutSeconds);
}

ToolRun runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                   int timeoutSeconds) {
    ToolRun run;
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return run;
    const pid_t pid = spawnOnPipes(program, args, in, out, err);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (!input.empty()) {
        const ssize_t written = write(in[1], input.data(), input.size());
        (void)written;  // a tool that exits early may not read it all
    }
    close(in[1]);

    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0) {
        const int left = millisecondsLeft(deadline);
        if (left == 0) {
            run.timedOut = true;
            break;
        }
        if (poll(fds, 2, left) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& f : fds)
        if (f.fd >= 0) close(f.fd);
    reap(pid, run);
    return run;
}

ToolRun runToolAtTerminal(const std::vector<std::string>& args, const std::vector<std::string>& lines,
                          const std::string& home, int timeoutSeconds) {
    ToolRun run;
    std::vector<std::string> argvText{COMM_HOST_BINARY};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv = argvOf(argvText);
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0) return run;
    if (pid == 0) {  // forkpty made it a session leader: its own process group
        setenv("HOME", home.c_str(), 1);
        unsetenv("NO_COLOR");
        execvp(argv[0], argv.data());
        _exit(127);
    }
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    const std::string prompt = "comm> ";
    // Keys typed while the line editor is between two modes can be dropped
    // by the terminal, as they would be for a person typing ahead: type only
    // once the tool has been quiet a moment after its prompt, and repeat a
    // Ctrl-D that brought no answer.
    const auto quiet = std::chrono::milliseconds(100);
    const auto unanswered = std::chrono::milliseconds(500);
    const auto busy = std::chrono::milliseconds(300);
    size_t typed = 0;        // lines typed so far; Ctrl-D is one more
    size_t promptsSeen = 0;  // prompts found in the output so far
    size_t promptsUsed = 0;  // prompts answered by a typed line
    size_t searchFrom = 0;
    auto lastOutput = Clock::now();
    for (;;) {
        const int left = millisecondsLeft(deadline);
        if (left == 0) {
            run.timedOut = true;
            break;
        }
        pollfd fd = {terminal, POLLIN, 0};
        if (poll(&fd, 1, left < 50 ? left : 50) < 0 && errno != EINTR) break;
        if (fd.revents != 0) {
            char buffer[4096];
            const ssize_t n = read(terminal, buffer, sizeof buffer);
            if (n <= 0) break;  // EIO once the tool has closed its side
            run.out.append(buffer, static_cast<size_t>(n));
            lastOutput = Clock::now();
            for (size_t at; (at = run.out.find(prompt, searchFrom)) != std::string::npos;
                 searchFrom = at + prompt.size())
                ++promptsSeen;
            continue;
        }
        const auto silent = Clock::now() - lastOutput;
        // A lone Ctrl-C goes to the command running, once it has been at work a moment.
        const bool interruptDue =
            typed < lines.size() && lines[typed] == CTRL_C && !run.out.empty() && silent >= busy;
        const bool promptWaiting = !interruptDue && promptsSeen > promptsUsed && typed <= lines.size() &&
                                   silent >= quiet && (typed == lines.size() || lines[typed] != CTRL_C);
        const bool endIgnored = typed == lines.size() + 1 && silent >= unanswered;
        if (!interruptDue && !promptWaiting && !endIgnored) continue;
        const std::string keys = interruptDue           ? lines[typed]
                                 : typed < lines.size() ? lines[typed] + "\r"
                                                        : std::string("\x04");
        if (write(terminal, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) break;
        if (promptWaiting) ++promptsUsed;
        if (interruptDue || promptWaiting) ++typed;
        lastOutput = Clock::now();
    }
    close(terminal);
    reap(pid, run);
    return run;
}

bool someoneHolds(const std::string& path) {
    std::error_code ec;
    for (const auto& process : std::filesystem::directory_iterator("/proc", ec)) {
        std::error_code fdError;
        for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", fdError)) {
            std::error_code linkError;
            if (std::filesystem::read_symlink(fd.path(), linkError) == path) return true;
        }
    }
    return false;
}

ToolProcess::ToolProcess(const std::vector<std::string>& args, Input input) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return;
    pid_ = spawnOnPipes(COMM_HOST_BINARY, args, in, out, err);
    close(in[0]);
    if (input == Input::Open) {
        input_ = in[1];
        fcntl(input_, F_SETFD, FD_CLOEXEC);  // the tools started later must not hold it open
    } else {
        close(in[1]);
    }
    close(out[1]);
    close(err[1]);
    fds_[0] = out[0];
    fds_[1] = err[0];
}

ToolProcess::~ToolProcess() {
    if (!finished_ && pid_ > 0) {
        kill(-pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    for (int fd : fds_)
        if (fd >= 0) close(fd);
    endInput();
}

bool ToolProcess::send(const std::string& text) {
    // A tool that has ended must fail the write, not end the test.
    const auto ignored = signal(SIGPIPE, SIG_IGN);
    (void)ignored;
    return input_ >= 0 && write(input_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void ToolProcess::endInput() {
    if (input_ >= 0) close(input_);
    input_ = -1;
}

bool ToolProcess::pump(int timeoutMs) {
    pollfd fds[2] = {{fds_[0], POLLIN, 0}, {fds_[1], POLLIN, 0}};
    if (fds_[0] < 0 && fds_[1] < 0) return false;
    if (poll(fds, 2, timeoutMs) < 0 && errno != EINTR) return false;
    std::string* sinks[2] = {&run_.out, &run_.err};
    for (int i = 0; i < 2; ++i) {
        if (fds_[i] < 0 || fds[i].revents == 0) continue;
        char buffer[4096];
        const ssize_t n = read(fds_[i], buffer, sizeof buffer);
        if (n > 0) {
            sinks[i]->append(buffer, static_cast<size_t>(n));
        } else {
            close(fds_[i]);
            fds_[i] = -1;
        }
    }
    return fds_[0] >= 0 || fds_[1] >= 0;
}

bool ToolProcess::waitFor(const std::string& text, int timeoutMs, size_t times) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto count = [&](const std::string& in) {
        size_t found = 0;
        for (size_t at = in.find(text); at != std::string::npos; at = in.find(text, at + text.size())) ++found;
        return found;
    };
    for (;;) {
        if (count(run_.out) + count(run_.err) >= times) return true;
        const int left = millisecondsLeft(deadline);
        if (left == 0 || !pump(left < 50 ? left : 50)) return count(run_.out) + count(run_.err) >= times;
    }
}

void ToolProcess::interrupt() {
    if (pid_ > 0) kill(pid_, SIGINT);
}

ToolRun ToolProcess::finish(int timeoutSeconds) {
    endInput();
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
        const int left = millisecondsLeft(deadline);
        if (left == 0) {
            run_.timedOut = true;
            break;
        }
        if (!pump(left < 50 ? left : 50)) break;
    }
    if (pid_ > 0) reap(pid_, run_);
    finished_ = true;
    return run_;
}

}  // namespace host_tool_tests
