// Every ```console block of README.md and docs/*.md runs. Each "$ " line
// (with its "\" continuation lines) is a bash command; the lines after it
// are what it prints, standard output then standard error, and after a
// "$ echo $?" line the next one is its exit status (0 when not shown). The
// commands of one block run one after another in a fresh directory of
// their own, with comm-host on the PATH, "examples" standing for the source
// tree's examples, and every ```lua block of the document so far whose
// first line is "-- NAME.lua" written there as the file NAME.lua.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "tests/docs/DocFiles.h"
#include "tests/docs/ExampleText.h"
#include "tests/host_tool/ToolRun.h"

namespace doc_examples {

struct ShellCommand {
    int line;
    std::string command;
    std::string expected;  // standard output, then standard error
    int exitCode = 0;
};

struct ShellBlock {
    std::string file;
    int line;
    std::map<std::string, std::string> scripts;  // name -> text, as the document has them so far
    std::vector<ShellCommand> commands;
};

namespace {

bool isScriptName(const std::string& text) {
    return startsWith(text, "-- ") && text.size() >= 8 && text.compare(text.size() - 4, 4, ".lua") == 0;
}

std::vector<ShellBlock> loadShellBlocks() {
    std::vector<ShellBlock> blocks;
    for (const std::string& file : documentFiles()) {
        const std::vector<SourceLine> lines = readDocument(file);
        std::map<std::string, std::string> scripts;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string fence = trim(lines[i].text);
            if (fence != "```lua" && fence != "```console") continue;
            const int opening = lines[i].number;
            std::vector<SourceLine> body;
            for (++i; i < lines.size() && trim(lines[i].text) != "```"; ++i) body.push_back(lines[i]);
            if (fence == "```lua") {
                if (body.empty() || !isScriptName(body[0].text)) continue;
                std::string text;
                for (const SourceLine& l : body) text += l.text + "\n";
                scripts[body[0].text.substr(3)] = text;
                continue;
            }
            ShellBlock block{file, opening, scripts, {}};
            for (size_t k = 0; k < body.size(); ++k) {
                const std::string& text = body[k].text;
                if (text == "$ echo $?" && !block.commands.empty() && k + 1 < body.size()) {
                    block.commands.back().exitCode = std::stoi(body[++k].text);
                } else if (startsWith(text, "$ ")) {
                    ShellCommand command{body[k].number, text.substr(2), {}};
                    while (!command.command.empty() && command.command.back() == '\\' && k + 1 < body.size())
                        command.command += "\n" + body[++k].text;
                    block.commands.push_back(command);
                } else if (!block.commands.empty()) {
                    block.commands.back().expected += text + "\n";
                }
            }
            blocks.push_back(block);
        }
    }
    return blocks;
}

std::string shellQuoted(const std::string& path) { return "'" + path + "'"; }

}  // namespace

void PrintTo(const ShellBlock& block, std::ostream* out) { *out << block.file << ":" << block.line; }

namespace {

class ShellExample : public ::testing::TestWithParam<ShellBlock> {};

TEST_P(ShellExample, PrintsWhatTheDocumentShows) {
#ifndef COMM_HOST_DIR
    GTEST_SKIP() << "comm-host is not part of this build";
#else
    const ShellBlock& block = GetParam();
    std::string directory = ::testing::TempDir() + "comm-docs-XXXXXX";
    ASSERT_NE(mkdtemp(&directory[0]), nullptr);
    const std::filesystem::path here(directory);
    const std::filesystem::path sourceTree = std::filesystem::path(COMM_DOCS_DIR).parent_path();
    std::filesystem::create_directory_symlink(sourceTree / "examples", here / "examples");
    for (const auto& [name, text] : block.scripts) std::ofstream(here / name) << text;
    for (const ShellCommand& c : block.commands) {
        const std::string script = "export PATH=" + shellQuoted(COMM_HOST_DIR) + ":\"$PATH\"; cd " +
                                   shellQuoted(directory) + " && " + c.command;
        const host_tool_tests::ToolRun run = host_tool_tests::runProgram("bash", {"-c", script});
        EXPECT_FALSE(run.timedOut) << block.file << ":" << c.line;
        EXPECT_EQ(run.out + run.err, c.expected) << block.file << ":" << c.line << ": " << c.command;
        EXPECT_EQ(run.exitCode, c.exitCode) << block.file << ":" << c.line << ": " << c.command;
    }
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
#endif
}

std::string blockName(const ::testing::TestParamInfo<ShellBlock>& info) {
    std::string name;
    for (char c : info.param.file) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + "_line" + std::to_string(info.param.line);
}

INSTANTIATE_TEST_SUITE_P(Docs, ShellExample, ::testing::ValuesIn(loadShellBlocks()), blockName);

}  // namespace
}  // namespace doc_examples
