#include "tool/CommandArguments.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "tool/CommandForms.h"
#include "tool/TextUtil.h"

namespace comm_host {
namespace {

// Names and keywords are a few bytes: compared here rather than by a call
// to memcmp, eight at a time from eight on (the last eight read again where
// the length is no multiple of eight).
bool sameName(std::string_view item, std::string_view name) {
    const size_t size = item.size();
    if (size != name.size()) return false;
    if (size < 8) {
        for (size_t k = 0; k < size; ++k)
            if (item[k] != name[k]) return false;
        return true;
    }
    std::uint64_t a, b;
    for (size_t k = 0; k + 8 < size; k += 8) {
        std::memcpy(&a, item.data() + k, sizeof a);
        std::memcpy(&b, name.data() + k, sizeof b);
        if (a != b) return false;
    }
    std::memcpy(&a, item.data() + size - 8, sizeof a);
    std::memcpy(&b, name.data() + size - 8, sizeof b);
    return a == b;
}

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
    const KeywordForms* forms = formsOf(keyword);
    return forms == nullptr ? 0 : forms->statusCount;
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
    const auto same = sameName;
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

namespace {

// `name`, the status argument after `keyword`, kept when it names one of
// `names`, unless the last status kept for that one came after the same
// keyword. A chain of a thousand commands keeps a handful, one a variable
// or so, so the last is found near the end.
void keepStatus(std::vector<StatusMention>& statuses, const std::vector<std::string_view>& names,
                std::string_view keyword, std::string_view name) {
    for (size_t i = 0; i < names.size(); ++i)
        if (sameName(name, names[i])) {
            for (size_t k = statuses.size(); k-- > 0;)
                if (statuses[k].variable == i) {
                    if (statuses[k].keyword == keyword) return;
                    break;
                }
            statuses.push_back({keyword, i});
            return;
        }
}

// readStoredNames of one command whose arguments the linter cut and
// trimmed already: each name is sought among them, most told apart by
// their length alone, and the status is the last of them when they are
// as many as its form has.
void readKeptArguments(const CutString& cut, const std::vector<std::string_view>& names, bool needFirst,
                       StoredNamesRead& read) {
    const std::vector<std::string_view>& items = cut.arguments;
    if (needFirst) {
        std::vector<size_t>& first = read.first;
        if (first.size() != names.size()) first.resize(names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            size_t found = SIZE_MAX;
            for (size_t index = 0; index < items.size(); ++index)
                if (sameName(items[index], names[i])) {
                    found = index;
                    break;
                }
            first[i] = found;
        }
    }
    const CutCommand& command = cut.commands.front();
    // The linter that kept them found whether the last is a status already.
    bool hasStatus = command.status == CutCommand::Status::Last;
    if (command.status == CutCommand::Status::Unread) {
        const size_t statusCount = detail::statusArgumentCount(command.name);
        hasStatus = statusCount != 0 && items.size() == statusCount;
    }
    if (!hasStatus) return;
    // The one status of the line: none kept before it can make it a repeat.
    const std::string_view status = items.back();
    for (size_t i = 0; i < names.size(); ++i)
        if (sameName(status, names[i])) {
            read.statuses.push_back({command.name, i});
            return;
        }
}

}  // namespace

void readStoredNames(const CutString& cut, const std::vector<std::string_view>& names, bool needFirst,
                     StoredNamesRead& read) {
    read.statuses.clear();
    const size_t count = names.size();
    if (count == 0) return;
    if (cut.argumentsKept && cut.commands.size() == 1) {
        readKeptArguments(cut, names, needFirst, read);
        return;
    }
    // A chain mostly repeats its keyword: the form is looked up again only
    // for another one.
    std::string_view formKeyword;
    size_t form = 0;
    bool formKnown = false;
    const auto formOf = [&](std::string_view keyword) {
        if (!formKnown || !sameName(keyword, formKeyword)) {
            formKeyword = keyword;
            form = detail::statusArgumentCount(keyword);
            formKnown = true;
        }
        return form;
    };
    std::vector<size_t>& first = read.first;
    size_t left = 0;
    size_t shortest = SIZE_MAX;
    size_t longest = 0;
    if (needFirst) {
        if (first.size() != count) first.resize(count);
        left = count;
        for (size_t i = 0; i < count; ++i) {
            first[i] = SIZE_MAX;
            shortest = std::min(shortest, names[i].size());
            longest = std::max(longest, names[i].size());
        }
    }
    // The status handed to keepStatus last: kept then, or a repeat of the
    // one kept before.
    struct {
        bool known;
        std::string_view keyword;
        std::string_view name;
    } lastKept{false, {}, {}};
    size_t index = 0;
    for (const CutCommand& command : cut.commands) {
        // What the linter found of the command's status, when it read it;
        // otherwise its form is looked up here.
        const CutCommand::Status found = command.status;
        const bool linted = found != CutCommand::Status::Unread;
        const size_t statusCount = linted ? 0 : formOf(command.name);
        std::string_view last;
        bool hasStatus = false;
        if (left != 0) {
            // The arguments are cut once for the names and the status both.
            const std::string_view args = command.args;
            size_t items = 0;
            for (size_t start = 0;; ++index) {
                const size_t at = args.find(',', start);
                const size_t end = at == std::string_view::npos ? args.size() : at;
                last = trimmedArgument(args.substr(start, end - start));
                ++items;
                // An item of another length than every name is none of them
                // (a chain's data mostly is): it is not compared.
                if (left != 0 && last.size() >= shortest && last.size() <= longest)
                    for (size_t i = 0; i < count; ++i)
                        if (first[i] == SIZE_MAX && sameName(last, names[i])) {
                            first[i] = index;
                            --left;
                        }
                if (at == std::string_view::npos) break;
                start = at + 1;
            }
            ++index;
            if (linted)
                hasStatus = found == CutCommand::Status::Last;  // `last` is that argument, trimmed
            else if (statusCount != 0)
                hasStatus = command.argumentCount != 0 ? detail::lastOfArguments(command, statusCount, last)
                                                       : items == statusCount;
        } else if (linted) {
            hasStatus = found == CutCommand::Status::Last;
            if (hasStatus) last = trimmedArgument(command.lastArgument);
        } else if (statusCount != 0 && command.argumentCount != 0) {
            // The linter's count and last argument.
            hasStatus = command.argumentCount == statusCount;
            if (hasStatus) last = trimmedArgument(command.lastArgument);
        } else if (statusCount != 0) {
            hasStatus = detail::lastOfArguments(command, statusCount, last);
        }
        if (!hasStatus) continue;
        // A chain names the same status after the same keyword again and
        // again: what the status before was told comes again.
        if (lastKept.known && sameName(last, lastKept.name) && sameName(command.name, lastKept.keyword)) continue;
        keepStatus(read.statuses, names, command.name, last);
        lastKept = {true, command.name, last};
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
