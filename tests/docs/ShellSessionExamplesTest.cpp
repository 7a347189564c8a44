// Every shell-session block of README.md and docs/*.md runs: each "$ " line
// (with its "\" continuation lines) is a bash command, the lines after it
// are what it prints on standard output. The commands of one block run one
// after another in a fresh directory of their own, in which "examples"
// stands for the source tree's examples and comm-host is on the PATH. (A
// console block is a single comm-host run: ScriptExamplesTest.cpp.)
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>

#include "tests/docs/DocFiles.h"
#include "tests/host_tool/ToolRun.h"

namespace doc_examples {

struct ConsoleCommand {
    int line;
    std::string command;
    std::string expected;  // standard output, line by line
};

struct ConsoleBlock {
    std::string file;
    int line;
    std::vector<ConsoleCommand> commands;
};

namespace {

std::vector<ConsoleBlock> loadConsoleBlocks() {
    std::vector<ConsoleBlock> blocks;
    for (const std::string& file : documentFiles()) {
        const std::vector<SourceLine> lines = readDocument(file);
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].text != "```shell-session") continue;
            ConsoleBlock block{file, lines[i].number, {}};
            for (++i; i < lines.size() && lines[i].text != "```"; ++i) {
                const std::string& text = lines[i].text;
                if (text.rfind("$ ", 0) == 0) {
                    ConsoleCommand command{lines[i].number, text.substr(2), {}};
                    while (!command.command.empty() && command.command.back() == '\\' && i + 1 < lines.size())
                        command.command += "\n" + lines[++i].text;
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

void PrintTo(const ConsoleBlock& block, std::ostream* out) { *out << block.file << ":" << block.line; }

namespace {

class ShellSessionExample : public ::testing::TestWithParam<ConsoleBlock> {};

TEST_P(ShellSessionExample, PrintsWhatTheDocumentShows) {
#ifndef COMM_HOST_DIR
    GTEST_SKIP() << "comm-host is not part of this build";
#else
    const ConsoleBlock& block = GetParam();
    std::string directory = ::testing::TempDir() + "comm-docs-XXXXXX";
    ASSERT_NE(mkdtemp(&directory[0]), nullptr);
    const std::filesystem::path sourceTree = std::filesystem::path(COMM_DOCS_DIR).parent_path();
    std::filesystem::create_directory_symlink(sourceTree / "examples", std::filesystem::path(directory) / "examples");
    for (const ConsoleCommand& c : block.commands) {
        const std::string script = "export PATH=" + shellQuoted(COMM_HOST_DIR) + ":\"$PATH\"; cd " + shellQuoted(directory) +
                                   " && " + c.command;
        const host_tool_tests::ToolRun run = host_tool_tests::runProgram("bash", {"-c", script});
        EXPECT_FALSE(run.timedOut) << block.file << ":" << c.line;
        EXPECT_EQ(run.out, c.expected) << block.file << ":" << c.line << ": " << c.command << "\nstderr:\n" << run.err;
    }
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
#endif
}

std::string blockName(const ::testing::TestParamInfo<ConsoleBlock>& info) {
    std::string name;
    for (char c : info.param.file) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + "_line" + std::to_string(info.param.line);
}

INSTANTIATE_TEST_SUITE_P(Docs, ShellSessionExample, ::testing::ValuesIn(loadConsoleBlocks()), blockName);

}  // namespace
}  // namespace doc_examples
