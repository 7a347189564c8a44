#include "tool/Completion.h"

#include <algorithm>

#include "tool/Keywords.h"
#include "tool/TextUtil.h"

namespace comm_host {
namespace {

bool startsWith(const std::string& text, const std::string& prefix, bool ignoreCase) {
    if (text.size() < prefix.size()) return false;
    const std::string head = text.substr(0, prefix.size());
    return ignoreCase ? equalsIgnoreCase(head, prefix) : head == prefix;
}

}  // namespace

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
