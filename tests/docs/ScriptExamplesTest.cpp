// The Lua examples of README.md and docs/*.md, run with the built comm-host.
// A ```lua block whose first line is "-- NAME.lua" is a script file; a
// ```console block whose first line is "$ comm-host ..." runs the tool (in a
// fresh directory holding the document's scripts so far) and shows what it
// prints, standard output then standard error, and, after "$ echo $?", its
// exit status (0 when not shown).
#include <gtest/gtest.h>

#ifdef COMM_HOST_BINARY

#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include "tests/docs/DocFiles.h"
#include "tests/docs/ExampleText.h"
#include "tests/host_tool/TempDirectory.h"
#include "tests/host_tool/ToolRun.h"

namespace doc_examples {
namespace {

struct ScriptExample {
    std::string file;
    int line;                                    // of the console block's first line
    std::map<std::string, std::string> scripts;  // name -> text, as the document has them so far
    std::vector<std::string> args;
    std::string output;
    int exitCode = 0;
};

void PrintTo(const ScriptExample& example, std::ostream* out) { *out << example.file << ":" << example.line; }

// Blank-separated words; '...' keeps blanks (no other quoting is used).
std::vector<std::string> commandWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (const char c : text) {
        if (c == '\'') {
            quoted = !quoted;
            inWord = true;
        } else if (c == ' ' && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

std::vector<ScriptExample> loadScriptExamples() {
    std::vector<ScriptExample> examples;
    for (const std::string& file : documentFiles()) {
        const std::vector<SourceLine> lines = readDocument(file);
        std::map<std::string, std::string> scripts;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string fence = trim(lines[i].text);
            if (fence != "```lua" && fence != "```console") continue;
            std::vector<SourceLine> body;
            for (++i; i < lines.size() && trim(lines[i].text) != "```"; ++i) body.push_back(lines[i]);
            if (body.empty()) continue;
            if (fence == "```lua") {
                if (!startsWith(body[0].text, "-- ") || body[0].text.size() < 8 ||
                    body[0].text.compare(body[0].text.size() - 4, 4, ".lua") != 0)
                    continue;
                std::string text;
                for (const SourceLine& l : body) text += l.text + "\n";
                scripts[body[0].text.substr(3)] = text;
                continue;
            }
            if (!startsWith(body[0].text, "$ comm-host ")) continue;
            ScriptExample example{file, body[0].number, scripts, commandWords(body[0].text.substr(12)), "", 0};
            for (size_t k = 1; k < body.size(); ++k) {
                if (body[k].text == "$ echo $?" && k + 1 < body.size()) {
                    example.exitCode = std::stoi(body[k + 1].text);
                    break;
                }
                example.output += body[k].text + "\n";
            }
            examples.push_back(std::move(example));
        }
    }
    return examples;
}

class DocumentedScript : public ::testing::TestWithParam<ScriptExample> {};

TEST_P(DocumentedScript, RunsAsShown) {
    const ScriptExample& example = GetParam();
    host_tool_tests::TempDirectory directory;
    for (const auto& [name, text] : example.scripts) std::ofstream(directory.file(name)) << text;
    // Scripts are named as the document names them, relative to where the tool runs.
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(directory.path().c_str()), 0);
    const host_tool_tests::ToolRun run = host_tool_tests::runTool(example.args);
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.out + run.err, example.output) << example.file << ":" << example.line;
    EXPECT_EQ(run.exitCode, example.exitCode) << example.file << ":" << example.line;
}

std::string scriptExampleName(const ::testing::TestParamInfo<ScriptExample>& info) {
    std::string name;
    for (char c : info.param.file) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + "_line" + std::to_string(info.param.line);
}

INSTANTIATE_TEST_SUITE_P(Docs, DocumentedScript, ::testing::ValuesIn(loadScriptExamples()), scriptExampleName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DocumentedScript);

}  // namespace
}  // namespace doc_examples

#endif
