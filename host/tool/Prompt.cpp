#include "tool/Prompt.h"

#include <editline/readline.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tool/Completion.h"
#include "tool/SessionLog.h"

namespace comm_host {
namespace {

constexpr int HISTORY_LINES = 1000;
const char* const PROMPT = "comm> ";

// The line editor calls plain functions; one prompt is open at a time.
NameSource variableNames;
std::vector<std::string> matches;

extern "C" char* nextMatch(const char*, int state) {
    static size_t next = 0;
    if (state == 0) next = 0;
    return next < matches.size() ? strdup(matches[next++].c_str()) : nullptr;
}

extern "C" char** complete(const char* text, int start, int) {
    // After ":run " the word is a file name: the editor's own completion.
    const std::string before(rl_line_buffer, static_cast<size_t>(start));
    if (before.rfind(":run", 0) == 0) return nullptr;
    rl_attempted_completion_over = 1;
    matches = completionsFor(text, variableNames ? variableNames() : std::vector<std::string>{});
    return rl_completion_matches(text, nextMatch);
}

}  // namespace

Prompt::Prompt(std::string historyFile, NameSource variables) : historyFile_(std::move(historyFile)) {
    variableNames = std::move(variables);
    rl_attempted_completion_function = complete;
    // A word starts after a blank, a parenthesis, a comma or '=', so that
    // "SENDANDRECV(0102,rep" completes "rep".
    rl_basic_word_break_characters = " \t\n(),=";
    rl_completer_word_break_characters = const_cast<char*>(rl_basic_word_break_characters);
    rl_completion_append_character = '\0';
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
    char* text = readline(PROMPT);
    if (text == nullptr) return false;
    line = text;
    std::free(text);
    logTyped(PROMPT + line);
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
