#include "tool/Completion.h"

#include <editline/readline.h>

#include <algorithm>
#include <cstring>

#include "tool/Keywords.h"
#include "tool/TextUtil.h"

namespace comm_host {
namespace {

bool startsWith(const std::string& text, const std::string& prefix, bool ignoreCase) {
    if (text.size() < prefix.size()) return false;
    const std::string head = text.substr(0, prefix.size());
    return ignoreCase ? equalsIgnoreCase(head, prefix) : head == prefix;
}

// The line editor calls plain functions; one prompt is open at a time.
NameSource variableSource;
std::vector<std::string> matches;

extern "C" char* nextMatch(const char*, int state) {
    static size_t next = 0;
    if (state == 0) next = 0;
    return next < matches.size() ? strdup(matches[next++].c_str()) : nullptr;
}

extern "C" char** complete(const char* text, int start, int) {
    // After ":run " the word is a file name: the editor's own completion.
    const std::string before(rl_line_buffer, static_cast<size_t>(start));
    rl_attempted_completion_over = 0;  // the editor leaves it as the last call set it
    if (before.rfind(":run", 0) == 0) return nullptr;
    rl_attempted_completion_over = 1;
    matches = completionsFor(text, variableSource ? variableSource() : std::vector<std::string>{});
    return rl_completion_matches(text, nextMatch);
}

}  // namespace

void installCompletion(NameSource variableNames) {
    variableSource = std::move(variableNames);
    rl_attempted_completion_function = complete;
    // A word starts after a blank, a parenthesis, a comma or '=', so that
    // "SENDANDRECV(0102,rep" completes "rep".
    rl_basic_word_break_characters = " \t\n(),=";
    rl_completer_word_break_characters = const_cast<char*>(rl_basic_word_break_characters);
    rl_completion_append_character = '\0';
}

const std::vector<std::string>& directiveNames() {
    static const std::vector<std::string> names{":poll", ":write", ":var",   ":set",  ":vars", ":run",
                                                ":rts",  ":dtr",   ":break", ":baud", ":help", ":quit"};
    return names;
}

std::vector<std::string> completionsFor(const std::string& prefix, const std::vector<std::string>& variableNames) {
    std::vector<std::string> found;
    const std::vector<std::string>& pool = !prefix.empty() && prefix[0] == ':' ? directiveNames() : commandKeywords();
    for (const std::string& name : pool)
        if (startsWith(name, prefix, true)) found.push_back(name);
    for (const std::string& name : variableNames)
        if (startsWith(name, prefix, false)) found.push_back(name);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

}  // namespace comm_host
