#include "tool/CommandArguments.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "tool/TextUtil.h"

namespace comm_host {
namespace {

// Keyword and the number of arguments of its form with a status variable,
// which is always the last argument.
struct StatusForm {
    const char* keyword;
    size_t argumentCount;
};

constexpr StatusForm STATUS_FORMS[] = {
    {"READ", 2},
    {"WRITE", 2},
    {"SENDANDRECV", 3},
    {"CHECKCRC1", 5},
    {"UTF8TOASCII", 4},
    {"UTF8TOUNICODE", 4},
    {"ASCIITOUTF8", 4},
    {"UNICODETOUTF8", 4},
    {"FORMATUTF8", 4},
    {"HEXSTRTOSTR", 4},
    {"RecvDataByLength", 5},
    {"RecvDataByStopChar", 5},
    {"RecvDataByTime", 4},
    {"RecvDataByStopCharOrLength", 6},
    {"RecvDataByStartCharAndStopChar", 6},
    {"RecvDataByStartStrAndStopStr", 5},
    {"SendData", 3},
    {"CheckSum", 3},
    {"CheckXor", 3},
};

// Each argument of `args` (cut at every ","), trimmed, in order; no copies.
template <typename Visit>
void forEachItem(std::string_view args, Visit visit) {
    for (size_t start = 0;;) {
        const size_t at = args.find(',', start);
        visit(trimmedView(args.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start)));
        if (at == std::string_view::npos) return;
        start = at + 1;
    }
}

void addStatusArgument(const std::string& name, const std::string& args, std::vector<StatusArgument>& out) {
    for (const StatusForm& form : STATUS_FORMS) {
        if (!equalsIgnoreCase(name, form.keyword)) continue;
        const size_t items = static_cast<size_t>(std::count(args.begin(), args.end(), ',')) + 1;
        if (items == form.argumentCount) {
            const size_t last = args.rfind(',');
            out.push_back({name, std::string(trimmedView(std::string_view(args).substr(last + 1)))});
        }
        return;
    }
}

template <typename Visit>
void forEachCommand(const std::string& commandString, Visit visit) {
    for (const CutCommand& command : cutCommands(commandString).commands) visit(command.name, command.args);
}

}  // namespace

namespace {
// The next position of `ch` at or after `from`, remembering the last answer
// so that all searches of one string together read it once.
class NextPosition {
public:
    NextPosition(const std::string& text, char ch) : text_(text), ch_(ch) {}
    size_t from(size_t start) {
        if (known_ != std::string::npos && known_ >= start) return known_;
        if (exhausted_) return std::string::npos;
        known_ = text_.find(ch_, start);
        exhausted_ = known_ == std::string::npos;
        return known_;
    }

private:
    const std::string& text_;
    char ch_;
    size_t known_ = std::string::npos;
    bool exhausted_ = false;
};
}  // namespace

// A window moves over the string instead of the rest being erased after
// every command, so a chain of a million commands is cut in linear time.
CutString cutCommands(const std::string& commandString) {
    CutString cut;
    NextPosition nextOpen(commandString, '('), nextClose(commandString, ')');
    size_t start = 0;
    for (;;) {
        const size_t open = nextOpen.from(start);
        const size_t close = nextClose.from(start);
        if (open == std::string::npos || close == std::string::npos) {
            cut.leftover = trimmed(commandString.substr(start));
            return cut;
        }
        if (open < close)
            cut.commands.push_back({std::string(trimmedView(std::string_view(commandString).substr(start, open - start))),
                                    commandString.substr(open + 1, close - open - 1)});
        else
            cut.misplaced = true;
        start = close + 1;
    }
}

std::vector<StatusArgument> statusArgumentsWithKeywords(const std::string& commandString) {
    return statusArgumentsOf(cutCommands(commandString));
}

std::vector<StatusArgument> statusArgumentsOf(const CutString& cut) {
    std::vector<StatusArgument> result;
    for (const CutCommand& command : cut.commands) addStatusArgument(command.name, command.args, result);
    return result;
}

std::vector<size_t> firstMentionsOf(const CutString& cut, const std::vector<std::string>& names) {
    // A command stores a handful of names: they are compared one by one,
    // with nothing built for the search.
    std::vector<size_t> first(names.size(), SIZE_MAX);
    size_t left = names.size();
    size_t index = 0;
    for (const CutCommand& command : cut.commands) {
        if (left == 0) break;
        forEachItem(command.args, [&](std::string_view item) {
            for (size_t i = 0; i < names.size(); ++i)
                if (first[i] == SIZE_MAX && item == names[i]) {
                    first[i] = index;
                    --left;
                }
            ++index;
        });
    }
    return first;
}

std::vector<std::string> statusArguments(const std::string& commandString) {
    std::vector<std::string> names;
    for (const StatusArgument& status : statusArgumentsWithKeywords(commandString)) names.push_back(status.name);
    return names;
}

std::unordered_map<std::string, size_t> firstMentions(const std::string& commandString) {
    std::unordered_map<std::string, size_t> first;
    size_t index = 0;
    forEachCommand(commandString, [&](const std::string&, const std::string& args) {
        // "1=2" items (SETPARAM, QOLT_WRITE) name nothing; a name is the whole item.
        for (const std::string& item : splitText(args, ',')) first.emplace(trimmed(item), index++);
    });
    return first;
}

size_t firstMention(const std::string& commandString, const std::string& name) {
    const auto mentions = firstMentions(commandString);
    const auto found = mentions.find(name);
    return found == mentions.end() ? SIZE_MAX : found->second;
}

}  // namespace comm_host
