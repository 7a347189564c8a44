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

// The next meaningful line, as it arrives (a pipe is run line by line);
// `lineNumber` counts every line read. False at the end of input.
bool nextScriptLine(std::istream& in, int& lineNumber, ScriptLine& line);

// The same from a file. False with a reason when it cannot be opened.
bool readScriptFile(const std::string& path, std::vector<ScriptLine>& lines, std::string& error);

}  // namespace comm_host
