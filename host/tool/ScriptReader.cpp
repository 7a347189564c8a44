#include "tool/ScriptReader.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "tool/TextUtil.h"

namespace comm_host {

std::vector<ScriptLine> readScriptLines(std::istream& in) {
    std::vector<ScriptLine> lines;
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        std::string text = trimmed(raw);
        if (text.empty() || text[0] == '#') continue;
        lines.push_back({number, std::move(text)});
    }
    return lines;
}

bool readScriptFile(const std::string& path, std::vector<ScriptLine>& lines, std::string& error) {
    if (path == "-") {
        lines = readScriptLines(std::cin);
        return true;
    }
    std::ifstream in(path);
    if (!in) {
        error = "cannot read '" + path + "': " + std::strerror(errno);
        return false;
    }
    lines = readScriptLines(in);
    return true;
}

}  // namespace comm_host
