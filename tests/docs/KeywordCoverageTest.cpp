// docs/commands.md shows every keyword at work: each of the 24 command
// keywords and "CRC8", "CRC16", "CRC32" is run by at least one of its
// examples (the catalogue names are run through its catalogue table), and
// its keyword overview follows the lookup order.
#include <gtest/gtest.h>

#include <set>
#include <strings.h>

#include "command/Keywords.h"
#include "tests/docs/DocFiles.h"
#include "tests/docs/ExampleRunner.h"
#include "tests/docs/ExampleText.h"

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

// The table "All keywords at a glance" says the keywords are tried in its
// order: its first column must be the driver's lookup order.
TEST(CommandReference, ListsTheKeywordsInLookupOrder) {
    const std::vector<SourceLine> lines = readDocument("docs/commands.md");
    size_t i = 0;
    while (i < lines.size() && lines[i].text != "## All keywords at a glance") ++i;
    std::vector<std::string> listed;
    for (; i < lines.size(); ++i) {
        const std::string& text = lines[i].text;
        if (startsWith(text, "## ") && !listed.empty()) break;
        if (!startsWith(text, "| ") || startsWith(text, "| Keyword") || startsWith(text, "|---")) continue;
        listed.push_back(trim(text.substr(2, text.find('|', 2) - 2)));
    }
    std::vector<std::string> lookup;
    for (const KEYWORD_ENTRY& entry : KEYWORD_TABLE) lookup.push_back(entry.keyword->GetString());
    lookup.push_back(std::string(IOCTRL_STR_CRCCHECKTYPE[0].GetString()) + ", " + IOCTRL_STR_CRCCHECKTYPE[1].GetString() +
                     ", " + IOCTRL_STR_CRCCHECKTYPE[2].GetString());
    lookup.push_back("the 42 catalogue names, `CRC-8` to `CRC-32/XFER`");
    EXPECT_EQ(listed, lookup);
}

}  // namespace
}  // namespace doc_examples
