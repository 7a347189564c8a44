#include "tool/ScriptReader.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <sys/stat.h>

#include "tool/TextUtil.h"

namespace comm_host {

bool nextScriptLine(std::istream& in, int& lineNumber, ScriptLine& line) {
    std::string raw;
    while (std::getline(in, raw)) {
        ++lineNumber;
        std::string text = trimmed(raw);
        if (text.empty() || text[0] == '#') continue;
        line = {lineNumber, std::move(text)};
        return true;
    }
    return false;
}

std::vector<ScriptLine> readScriptLines(std::istream& in) {
    std::vector<ScriptLine> lines;
    int lineNumber = 0;
    for (ScriptLine line; nextScriptLine(in, lineNumber, line);) lines.push_back(line);
    return lines;
}

bool readScriptFile(const std::string& path, std::vector<ScriptLine>& lines, std::string& error) {
    // A directory reads as no lines at all, and a device such as /dev/zero
    // as one line that never ends; neither is a script, so both are refused
    // by name. A pipe is taken: a process writes it and ends it.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && (S_ISDIR(info.st_mode) || S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))) {
        error = "cannot read '" + path + "': " + (S_ISDIR(info.st_mode) ? "a directory" : "a device, not a file");
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        error = "cannot read '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::vector<ScriptLine> read = readScriptLines(in);
    if (in.bad()) {
        error = "cannot read '" + path + "'";
        return false;
    }
    lines = std::move(read);
    return true;
}

}  // namespace comm_host
