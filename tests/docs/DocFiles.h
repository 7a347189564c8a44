// The documents and the executable examples inside them: fenced blocks
// marked comm-example in README.md and docs/*.md.
#pragma once

#include <string>
#include <vector>

namespace doc_examples {

struct SourceLine {
    int number;  // 1-based line number in the file
    std::string text;
};

struct Example {
    std::string file;  // relative to the source tree, e.g. docs/commands.md
    int line;          // line of the opening fence
    std::vector<SourceLine> lines;
};

// Every file that may hold examples, relative to the source tree.
std::vector<std::string> documentFiles();
// The lines of one of them (relative path as above).
std::vector<SourceLine> readDocument(const std::string& file);
// Every example of every document, in file and line order.
std::vector<Example> loadExamples();

}  // namespace doc_examples
