// Reads command scripts and variable files: one entry a line, blank lines
// and lines starting with '#' skipped (or kept, for output that answers
// every line).
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace comm_host {

struct ScriptLine {
    int number = 0;      // counted from 1, for error messages
    std::string text;    // trimmed at both ends; NUL bytes are kept, so that they can be refused
    std::string origin;  // the file's path, "-" for standard input

    // "file:12", for messages.
    std::string where() const { return origin + ":" + std::to_string(number); }
};

enum class BlankLines { Skip, Keep };

// Only whole-line comments: a '#' later in a line may belong to data a
// command sends. A byte-order mark at the start of the input is dropped: an
// editor's UTF-8 signature is not part of the first command.
std::vector<ScriptLine> readScriptLines(std::istream& in, const std::string& origin = "-",
                                        BlankLines blanks = BlankLines::Skip);

// The next line, as it arrives (a pipe is run line by line); `lineNumber`
// counts every line read. False at the end of input.
bool nextScriptLine(std::istream& in, int& lineNumber, ScriptLine& line, const std::string& origin = "-",
                    BlankLines blanks = BlankLines::Skip);

// The same from a file. False with a reason when it cannot be opened.
bool readScriptFile(const std::string& path, std::vector<ScriptLine>& lines, std::string& error,
                    BlankLines blanks = BlankLines::Skip);

// Whether a kept line is one that Skip would have left out.
bool isBlankOrComment(const std::string& text);

}  // namespace comm_host
