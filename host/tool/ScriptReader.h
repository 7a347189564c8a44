// Reads command scripts and variable files: one entry a line, blank lines
// and lines starting with '#' skipped.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace comm_host {

struct ScriptLine {
    int number;        // counted from 1, for error messages
    std::string text;  // trimmed at both ends
};

// Only whole-line comments: a '#' later in a line may belong to data a
// command sends.
std::vector<ScriptLine> readScriptLines(std::istream& in);

// The same from a file; "-" reads standard input. False with a reason when
// the file cannot be opened.
bool readScriptFile(const std::string& path, std::vector<ScriptLine>& lines, std::string& error);

}  // namespace comm_host
