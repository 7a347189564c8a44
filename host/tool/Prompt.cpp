#include "tool/Prompt.h"

#include <editline/readline.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "tool/Interrupt.h"
#include "tool/SessionLog.h"

namespace comm_host {
namespace {

constexpr int HISTORY_LINES = 1000;
constexpr int CTRL_C = 0x03;

bool cancelSeen = false;  // set by readKey while the editor reads a line

int cancelLine() {
    cancelSeen = true;
    // The editor has the terminal's echo off: show the cut as a shell does.
    const ssize_t ignored = ::write(STDOUT_FILENO, "^C", 2);
    (void)ignored;
    return '\n';
}

// The editor's reader: one byte of standard input, or the end of the line
// being typed when Ctrl-C comes (as a signal, or as the byte itself when the
// editor has the terminal's signals off). The editor then hands back the
// line, which readLine drops.
int readKey(FILE*) {
    for (;;) {
        pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {interrupt::wakeFd(), POLLIN, 0}};
        const int rc = ::poll(p, p[1].fd >= 0 ? 2 : 1, -1);
        if (rc < 0 && errno != EINTR) return EOF;
        if (interrupt::pending()) {
            interrupt::clear();
            return cancelLine();
        }
        if (rc <= 0 || (p[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        unsigned char byte = 0;
        const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return EOF;
        if (byte == CTRL_C) return cancelLine();
        return byte;
    }
}

}  // namespace

Prompt::Prompt(std::string historyFile) : historyFile_(std::move(historyFile)) {
    // Before the editor starts: it must neither catch signals itself nor read
    // the terminal but through readKey.
    rl_catch_signals = 0;
    rl_getc_function = readKey;
    using_history();
    stifle_history(HISTORY_LINES);
    if (!historyFile_.empty()) read_history(historyFile_.c_str());
}

Prompt::~Prompt() { saveHistory(); }

void Prompt::saveHistory() {
    if (historyFile_.empty() || historySaveFailed_) return;
    const int error = write_history(historyFile_.c_str());
    if (error != 0) {
        historySaveFailed_ = true;  // said once, not after every line
        // Through std::cerr, which a session log copies, as every other message.
        std::cerr << "comm-host: history not saved to " << historyFile_ << ": " << std::strerror(error) << '\n';
    }
}

bool Prompt::readLine(std::string& line) {
    cancelSeen = false;
    char* text = readline("comm> ");
    if (text == nullptr) return false;
    line = text;
    std::free(text);
    lineCancelled_ = cancelSeen;
    if (lineCancelled_) {
        // Dropped, as a shell drops a line cut by Ctrl-C; the prompt comes back.
        logTyped("comm> " + line + "^C");
        line.clear();
        return true;
    }
    logTyped("comm> " + line);
    // Repeating the line just entered adds nothing to the history.
    if (!line.empty() && line != lastLine_) {
        add_history(line.c_str());
        // Saved line by line: a session that ends badly keeps what was typed.
        saveHistory();
    }
    lastLine_ = line;
    return true;
}

std::string defaultHistoryFile() {
    const char* home = std::getenv("HOME");
    return home == nullptr || *home == '\0' ? std::string() : std::string(home) + "/.comm_host_history";
}

}  // namespace comm_host
