/*
 * Checks what the tool offers to complete a typed prefix, and that its keyword list matches the
 * documentation. The first tests pass a prefix and variable names to completionsFor and compare
 * the whole ordered result. The last one reads commands.md row by row, collects the keywords into
 * a set and compares that with commandKeywords().
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include "tool/Completion.h"
#include "tool/Keywords.h"

namespace comm_host {
namespace {

using Names = std::vector<std::string>;

TEST(Completion, OffersKeywordsWithoutCaseVariablesWithCaseAndDirectives) {
    const Names variables{"reply", "Rate", "st", "sendCount"};
    const struct {
        std::string prefix;
        // Order counts: names stand in byte order, upper case before lower, so "R" gives READ,
        // Rate, RecvDataByLength.
        Names expected;
    } cases[] = {
        {"SENDANDR", {"SENDANDRECV"}},
        {"sendandr", {"SENDANDRECV"}},  // the driver matches keywords without regard to case
        {"recvdatabys",
         {"RecvDataByStartCharAndStopChar", "RecvDataByStartStrAndStopStr", "RecvDataByStopChar",
          "RecvDataByStopCharOrLength"}},
        {"CRC-16/M", {"CRC-16/MAXIM", "CRC-16/MCRF4XX", "CRC-16/MODBUS"}},
        {"rep", {"reply"}},
        {"Re",
         {"READ", "RecvDataByLength", "RecvDataByStartCharAndStopChar", "RecvDataByStartStrAndStopStr",
          "RecvDataByStopChar", "RecvDataByStopCharOrLength", "RecvDataByTime"}},  // "reply" is lower case
        {"R",
         {"READ", "Rate", "RecvDataByLength", "RecvDataByStartCharAndStopChar", "RecvDataByStartStrAndStopStr",
          "RecvDataByStopChar", "RecvDataByStopCharOrLength", "RecvDataByTime"}},
        {"se", {"SENDANDRECV", "SETPARAM", "SendData", "sendCount"}},
        {"Se", {"SENDANDRECV", "SETPARAM", "SendData"}},
        {":r", {":rts", ":run"}},
        {":",
         {":baud", ":break", ":dtr", ":help", ":poll", ":quit", ":rts", ":run", ":set", ":var", ":vars", ":write"}},
        {"xyz", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        EXPECT_EQ(completionsFor(c.prefix, variables), c.expected);
    }
}

TEST(Completion, ANameThatIsBothVariableAndKeywordIsOfferedOnce) {
    EXPECT_EQ(completionsFor("READ", {"READ"}), (Names{"READ"}));
}

// The tool's list, held against the page that documents every keyword: a
// keyword added to the driver and its page but not here would not complete.
TEST(Completion, KeywordListIsTheDocumentedOne) {
    std::ifstream page(std::string(COMM_DOCS_DIR) + "/commands.md");
    ASSERT_TRUE(page) << COMM_DOCS_DIR;
    std::set<std::string> documented;
    // The first cell must be a bare word and a later cell must open with a link; names with '-' or
    // '/' don't match and need the catalogue pattern.
    const std::regex keywordRow(R"(^\| ([A-Za-z0-9_]+) \| .* \| \[)");
    const std::regex catalogueRow(R"(^\| \d+ \| `(CRC-[^`]+)` \|)");
    // One row holds three keywords, so each has its own group and all three are inserted.
    const std::regex presetRow(R"(^\| (CRC8), (CRC16), (CRC32) \|)");
    for (std::string line; std::getline(page, line);) {
        std::smatch m;
        if (std::regex_search(line, m, presetRow)) {
            documented.insert({m[1], m[2], m[3]});
        } else if (std::regex_search(line, m, catalogueRow) || std::regex_search(line, m, keywordRow)) {
            documented.insert(m[1]);
        }
    }
    const std::set<std::string> listed(commandKeywords().begin(), commandKeywords().end());
    // A set drops duplicates, so a keyword listed twice makes it smaller than the list.
    EXPECT_EQ(listed.size(), commandKeywords().size()) << "a keyword listed twice";
    // The fixed count also catches a keyword lost from list and page together; adding one means
    // raising this number.
    EXPECT_EQ(listed.size(), 69u);
    EXPECT_EQ(listed, documented);
}

}  // namespace
}  // namespace comm_host
