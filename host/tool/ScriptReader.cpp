#include "tool/ScriptReader.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "tool/InputFile.h"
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
    if (!readableAsFile(path, error)) return false;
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
