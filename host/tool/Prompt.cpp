#include "tool/Prompt.h"

#include <editline/readline.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tool/SessionLog.h"

namespace comm_host {
namespace {

constexpr int HISTORY_LINES = 1000;

}  // namespace

Prompt::Prompt(std::string historyFile) : historyFile_(std::move(historyFile)) {
    using_history();
    stifle_history(HISTORY_LINES);
    if (!historyFile_.empty()) read_history(historyFile_.c_str());
}

Prompt::~Prompt() {
    if (historyFile_.empty()) return;
    const int error = write_history(historyFile_.c_str());
    if (error != 0)
        std::fprintf(stderr, "comm-host: history not saved to %s: %s\n", historyFile_.c_str(), std::strerror(error));
}

bool Prompt::readLine(std::string& line) {
    char* text = readline("comm> ");
    if (text == nullptr) return false;
    line = text;
    std::free(text);
    logTyped("comm> " + line);
    // Repeating the line just entered adds nothing to the history.
    if (!line.empty() && line != lastLine_) add_history(line.c_str());
    lastLine_ = line;
    return true;
}

std::string defaultHistoryFile() {
    const char* home = std::getenv("HOME");
    return home == nullptr || *home == '\0' ? std::string() : std::string(home) + "/.comm_host_history";
}

}  // namespace comm_host
