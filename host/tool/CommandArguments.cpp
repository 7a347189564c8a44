#include "tool/CommandArguments.h"

#include <cstdint>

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

void addStatusArgument(const std::string& name, const std::string& args, std::vector<StatusArgument>& out) {
    for (const StatusForm& form : STATUS_FORMS) {
        if (!equalsIgnoreCase(name, form.keyword)) continue;
        const std::vector<std::string> items = splitText(args, ',');
        if (items.size() == form.argumentCount) out.push_back({name, trimmed(items.back())});
        return;
    }
}

template <typename Visit>
void forEachCommand(const std::string& commandString, Visit visit) {
    for (const CutCommand& command : cutCommands(commandString).commands) visit(command.name, command.args);
}

}  // namespace

CutString cutCommands(const std::string& commandString) {
    CutString cut;
    std::string rest = commandString;
    for (;;) {
        const size_t open = rest.find('(');
        const size_t close = rest.find(')');
        if (open == std::string::npos || close == std::string::npos) {
            cut.leftover = trimmed(rest);
            return cut;
        }
        if (open < close)
            cut.commands.push_back({trimmed(rest.substr(0, open)), rest.substr(open + 1, close - open - 1)});
        else
            cut.misplaced = true;
        rest.erase(0, close + 1);
    }
}

std::vector<StatusArgument> statusArgumentsWithKeywords(const std::string& commandString) {
    std::vector<StatusArgument> result;
    forEachCommand(commandString,
                   [&](const std::string& name, const std::string& args) { addStatusArgument(name, args, result); });
    return result;
}

std::vector<std::string> statusArguments(const std::string& commandString) {
    std::vector<std::string> names;
    for (const StatusArgument& status : statusArgumentsWithKeywords(commandString)) names.push_back(status.name);
    return names;
}

size_t firstMention(const std::string& commandString, const std::string& name) {
    size_t index = 0;
    size_t found = SIZE_MAX;
    forEachCommand(commandString, [&](const std::string&, const std::string& args) {
        for (const std::string& item : splitText(args, ',')) {
            // "1=2" items (SETPARAM, QOLT_WRITE) name nothing; a name is the whole item.
            if (found == SIZE_MAX && trimmed(item) == name) found = index;
            ++index;
        }
    });
    return found;
}

}  // namespace comm_host
