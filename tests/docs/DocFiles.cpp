/*
 * Lists the documents, reads each into numbered lines and cuts the marked fenced blocks out of
 * them. loadExamples drives the other two functions. The line numbers attached while reading
 * travel with each example, so a later failure can point back into the document.
 */
#include "tests/docs/DocFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/docs/ExampleText.h"

namespace doc_examples {

namespace {
const char* const FENCE_OPEN = "```comm-example";
const char* const FENCE = "```";

std::filesystem::path sourceTree() { return std::filesystem::path(COMM_DOCS_DIR).parent_path(); }
}  // namespace

std::vector<std::string> documentFiles() {
    std::vector<std::string> files{"README.md"};
    std::vector<std::string> docs;
    // With an error code, a docs folder that cannot be opened yields an empty listing instead of
    // an exception, leaving README.md alone.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(COMM_DOCS_DIR, ec)) {
        if (entry.path().extension() == ".md") docs.push_back("docs/" + entry.path().filename().string());
    }
    std::sort(docs.begin(), docs.end());
    files.insert(files.end(), docs.begin(), docs.end());
    return files;
}

std::vector<SourceLine> readDocument(const std::string& file) {
    std::vector<SourceLine> lines;
    std::ifstream in(sourceTree() / file);
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        lines.push_back({number, text});
    }
    return lines;
}

std::vector<Example> loadExamples() {
    std::vector<Example> examples;
    for (const std::string& file : documentFiles()) {
        const std::vector<SourceLine> lines = readDocument(file);
        for (size_t i = 0; i < lines.size(); ++i) {
            if (trim(lines[i].text) != FENCE_OPEN) continue;
            Example example{file, lines[i].number, {}};
            // Advances the outer index to the closing fence, which the outer loop then steps over.
            // A block left open runs to the end of the file.
            for (++i; i < lines.size() && trim(lines[i].text) != FENCE; ++i) example.lines.push_back(lines[i]);
            examples.push_back(std::move(example));
        }
    }
    return examples;
}

}  // namespace doc_examples
