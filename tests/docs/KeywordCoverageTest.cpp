// docs/commands.md shows every keyword at work: each of the 24 command
// keywords and "CRC8", "CRC16", "CRC32" is run by at least one of its
// examples (the catalogue names are run through its catalogue table).
#include <gtest/gtest.h>

#include <set>
#include <strings.h>

#include "command/Keywords.h"
#include "tests/docs/DocFiles.h"
#include "tests/docs/ExampleRunner.h"

namespace doc_examples {
namespace {

TEST(CommandReference, RunsEveryKeywordInAnExample) {
    std::set<std::string> run;
    for (const Example& example : loadExamples()) {
        if (example.file != "docs/commands.md") continue;
        for (const std::string& name : commandNames(example)) run.insert(name);
    }
    auto covered = [&](const CString& keyword) {
        for (const std::string& name : run) {
            if (strcasecmp(name.c_str(), keyword.GetString()) == 0) return true;
        }
        return false;
    };
    for (const KEYWORD_ENTRY& entry : KEYWORD_TABLE) {
        EXPECT_TRUE(covered(*entry.keyword)) << "docs/commands.md has no example that runs " << entry.keyword->GetString();
    }
    for (const CString& keyword : IOCTRL_STR_CRCCHECKTYPE) {
        EXPECT_TRUE(covered(keyword)) << "docs/commands.md has no example that runs " << keyword.GetString();
    }
}

}  // namespace
}  // namespace doc_examples
