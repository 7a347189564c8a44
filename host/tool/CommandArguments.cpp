#include "tool/CommandArguments.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "tool/CommandForms.h"
#include "tool/TextUtil.h"

namespace comm_host {
namespace {

// Keyword and the number of arguments of its form with a status variable,
// which is always the last argument.
struct StatusForm {
    std::string_view keyword;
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
        visit(trimmedArgument(args.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start)));
        if (at == std::string_view::npos) return;
        start = at + 1;
    }
}

template <typename Visit>
void forEachCommand(const std::string& commandString, Visit visit) {
    for (const CutCommand& command : cutCommands(commandString).commands) visit(command.name, command.args);
}

}  // namespace

// A window moves over the string instead of the rest being erased after
// every command, so a chain of a million commands is cut in linear time.
CutString cutCommands(const std::string& commandString) {
    CutString cut;
    cutCommands(commandString, cut);
    return cut;
}

void cutCommands(const std::string& commandString, CutString& cut) {
    cut.commands.clear();
    cut.misplaced = false;
    cut.argumentsKept = false;
    const char* const begin = commandString.data();
    const char* const end = begin + commandString.size();
    const auto next = [end](const char* from, char ch) {
        return static_cast<const char*>(std::memchr(from, ch, static_cast<size_t>(end - from)));
    };
    // Each search goes on from where the last left off, so all of them
    // together read the string once; a "(" found before stays found until
    // the cut has passed it, and one not found is found no more.
    const char* start = begin;
    const char* open = next(start, '(');
    const char* close = next(start, ')');
    for (;;) {
        if (open == nullptr || close == nullptr) {
            cut.leftover = trimmedView(std::string_view(start, static_cast<size_t>(end - start)));
            return;
        }
        if (open < close)
            cut.commands.push_back({trimmedArgument(std::string_view(start, static_cast<size_t>(open - start))),
                                    std::string_view(open + 1, static_cast<size_t>(close - open - 1)), 0, {}});
        else
            cut.misplaced = true;
        start = close + 1;
        // A line mostly ends at its last ")": nothing is left to search.
        if (start == end) {
            cut.leftover.clear();
            return;
        }
        if (open < start) open = next(start, '(');
        close = next(start, ')');
    }
}

std::vector<StatusArgument> statusArgumentsWithKeywords(const std::string& commandString) {
    return statusArgumentsOf(cutCommands(commandString));
}

std::vector<StatusArgument> statusArgumentsOf(const CutString& cut) {
    std::vector<StatusArgument> result;
    forEachStatusArgument(cut, [&](std::string_view keyword, std::string_view name) {
        result.push_back({std::string(keyword), std::string(name)});
    });
    return result;
}

namespace detail {

size_t statusArgumentCount(std::string_view keyword) {
    for (const StatusForm& form : STATUS_FORMS)
        if (sameKeyword(keyword, form.keyword)) return form.argumentCount;
    return 0;
}

bool lastOfArguments(const CutCommand& command, size_t count, std::string_view& last) {
    if (command.argumentCount != 0) {
        if (command.argumentCount != count) return false;
        last = trimmedArgument(command.lastArgument);
        return true;
    }
    const std::string_view args = command.args;
    size_t commas = 0;
    size_t lastComma = std::string_view::npos;
    for (size_t at = args.find(','); at != std::string_view::npos; at = args.find(',', at + 1)) {
        if (++commas >= count) return false;
        lastComma = at;
    }
    if (commas + 1 != count) return false;
    last = trimmedArgument(args.substr(lastComma + 1));  // npos + 1 is 0: the whole text
    return true;
}

}  // namespace detail

std::vector<size_t> firstMentionsOf(const CutString& cut, const std::vector<std::string>& names) {
    std::vector<size_t> first;
    firstMentionsOf(cut, std::vector<std::string_view>(names.begin(), names.end()), first);
    return first;
}

void firstMentionsOf(const CutString& cut, const std::vector<std::string_view>& names, std::vector<size_t>& first) {
    // A command stores a handful of names: they are compared one by one,
    // with nothing built for the search.
    first.assign(names.size(), SIZE_MAX);
    size_t left = names.size();
    if (left == 0) return;
    // Names are a few bytes: compared here rather than by a call to memcmp.
    const auto same = [](std::string_view item, std::string_view name) {
        if (item.size() != name.size()) return false;
        for (size_t k = 0; k < item.size(); ++k)
            if (item[k] != name[k]) return false;
        return true;
    };
    if (cut.argumentsKept) {
        // The arguments of one command are a handful: each name is sought
        // among them, most told apart by their length alone.
        const std::vector<std::string_view>& items = cut.arguments;
        for (size_t i = 0; i < names.size(); ++i)
            for (size_t index = 0; index < items.size(); ++index)
                if (same(items[index], names[i])) {
                    first[i] = index;
                    break;
                }
        return;
    }
    // An item of another length than every name is none of them (a
    // chain's data mostly is): it is not compared.
    size_t shortest = SIZE_MAX;
    size_t longest = 0;
    for (const std::string_view name : names) {
        shortest = std::min(shortest, name.size());
        longest = std::max(longest, name.size());
    }
    size_t index = 0;
    for (const CutCommand& command : cut.commands) {
        const std::string_view args = command.args;
        for (size_t start = 0;; ++index) {
            const size_t at = args.find(',', start);
            const size_t end = at == std::string_view::npos ? args.size() : at;
            const std::string_view item = trimmedArgument(args.substr(start, end - start));
            if (item.size() >= shortest && item.size() <= longest) {
                for (size_t i = 0; i < names.size(); ++i)
                    if (first[i] == SIZE_MAX && same(item, names[i])) {
                        first[i] = index;
                        if (--left == 0) return;  // the rest can find nothing more
                    }
            }
            if (at == std::string_view::npos) break;
            start = at + 1;
        }
        ++index;
    }
}

std::vector<std::string> statusArguments(const std::string& commandString) {
    std::vector<std::string> names;
    for (const StatusArgument& status : statusArgumentsWithKeywords(commandString)) names.push_back(status.name);
    return names;
}

std::unordered_map<std::string, size_t> firstMentions(const std::string& commandString) {
    std::unordered_map<std::string, size_t> first;
    size_t index = 0;
    forEachCommand(commandString, [&](std::string_view, std::string_view args) {
        // "1=2" items (SETPARAM, QOLT_WRITE) name nothing; a name is the whole item.
        forEachItem(args, [&](std::string_view item) { first.emplace(std::string(item), index++); });
    });
    return first;
}

size_t firstMention(const std::string& commandString, const std::string& name) {
    const auto mentions = firstMentions(commandString);
    const auto found = mentions.find(name);
    return found == mentions.end() ? SIZE_MAX : found->second;
}

}  // namespace comm_host
