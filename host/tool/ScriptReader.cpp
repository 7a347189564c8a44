/*
 * Turns a stream into trimmed, numbered lines. One function yields the next line, another calls it
 * until the input ends, and the file version adds the checks on opening and reading. The caller
 * holds the line counter, which must start at 0 and be passed on from call to call.
 */
#include "tool/ScriptReader.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "port/InputFile.h"
#include "tool/TextUtil.h"

namespace comm_host {
namespace {

const std::string UTF8_BOM = "\xEF\xBB\xBF";

}  // namespace

bool isBlankOrComment(const std::string& text) {
    const std::string t = trimmed(text);
    return t.empty() || t[0] == '#';
}

bool nextScriptLine(std::istream& in, int& lineNumber, ScriptLine& line, const std::string& origin,
                    BlankLines blanks) {
    std::string raw;
    while (std::getline(in, raw)) {
        // Counts before any skipping: after a comment and a blank line, a command is number 3.
        // Only the first line can lose a byte-order mark.
        if (lineNumber++ == 0 && raw.compare(0, UTF8_BOM.size(), UTF8_BOM) == 0) raw.erase(0, UTF8_BOM.size());
        std::string text = trimmed(raw);
        if (blanks == BlankLines::Skip && isBlankOrComment(text)) continue;
        line.number = lineNumber;
        line.text = std::move(text);
        line.origin = origin;
        return true;
    }
    return false;
}

std::vector<ScriptLine> readScriptLines(std::istream& in, const std::string& origin, BlankLines blanks) {
    std::vector<ScriptLine> lines;
    int lineNumber = 0;
    for (ScriptLine line; nextScriptLine(in, lineNumber, line, origin, blanks);) lines.push_back(line);
    return lines;
}

bool readScriptFile(const std::string& path, std::vector<ScriptLine>& lines, std::string& error,
                    BlankLines blanks) {
    if (!readableAsFile(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::vector<ScriptLine> read = readScriptLines(in, path, blanks);
    // Reading stops alike at the end and on a failure; only this tells them apart. Until here the
    // caller's lines are untouched.
    if (in.bad()) {
        error = "cannot read '" + path + "'";
        return false;
    }
    lines = std::move(read);
    return true;
}

}  // namespace comm_host
