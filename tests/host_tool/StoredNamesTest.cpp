// What a line shows of the variables it stored is read from its cut string
// in one pass: it must agree with the readers of mentions and statuses one
// by one, on a cut of its own and on the linter's, for single commands,
// chains and strings the driver cuts oddly.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tool/CommandArguments.h"
#include "tool/Lint.h"

namespace comm_host {
namespace {

using Statuses = std::vector<std::pair<std::string, std::string>>;

// forEachStatusArgument's statuses of stored names, a repeat (the same
// variable after the same keyword as its last one kept) kept once.
Statuses expectedStatuses(const CutString& cut, const std::vector<std::string>& names) {
    Statuses kept;
    forEachStatusArgument(cut, [&](std::string_view keyword, std::string_view name) {
        bool stored = false;
        for (const std::string& n : names) stored = stored || n == name;
        if (!stored) return;
        for (size_t k = kept.size(); k-- > 0;)
            if (kept[k].second == name) {
                if (kept[k].first == keyword) return;
                break;
            }
        kept.emplace_back(std::string(keyword), std::string(name));
    });
    return kept;
}

void agree(const CutString& cut, const std::vector<std::string>& names, const std::string& line) {
    const std::vector<std::string_view> views(names.begin(), names.end());
    StoredNamesRead read;
    readStoredNames(cut, views, true, read);
    EXPECT_EQ(read.first, firstMentionsOf(cut, names)) << line;
    Statuses got;
    for (const StatusMention& s : read.statuses) got.emplace_back(std::string(s.keyword), names[s.variable]);
    EXPECT_EQ(got, expectedStatuses(cut, names)) << line;
    // Without the mentions, the same statuses.
    StoredNamesRead unordered;
    readStoredNames(cut, views, false, unordered);
    EXPECT_EQ(unordered.statuses.size(), read.statuses.size()) << line;
}

TEST(StoredNames, OneReadingAgreesWithTheMentionsAndTheStatusesReadApart) {
    struct Case {
        const char* line;
        std::vector<std::string> names;  // as the host recorded them
    };
    const Case cases[] = {
        {"CHECKCRC1(313233343536373839,0,5,r,st)", {"r", "st"}},
        {"CHECKCRC1(313233343536373839,0,5,r,st)", {"st", "r"}},
        {"SENDANDRECV(0102, reply ,st)", {"st", "reply"}},
        {"sendandrecv ( 01 , r , s )", {"r", "s"}},
        {"SendAndRecv(01,r,s)", {"s"}},
        {"READ(st,st)", {"st"}},
        {"READ(t,a) SETPARAM(1=2) SENDANDRECV(01,r,b) READ(t) READ(t,c,d)", {"b", "r", "a", "t"}},
        {"WRITE(123,st)READ(r,st)", {"r", "st"}},
        {"READ(r,st)WRITE(123,st)READ(r,st)", {"st", "r"}},
        {"CHECKCRC1(31,0,5,r,st)CHECKCRC1(31,0,5,r, st )checkcrc1(31,0,5,r,st2)", {"r", "st", "st2"}},
        {"RecvDataByTime(0,500,r) RecvDataByTime(0,500,r,st)", {"r", "st"}},
        {"X)READ(a,b) READ(a,b", {"a", "b"}},
        {"READ(a) trailing", {"b", "a"}},
        {"HSTR2FLOAT(-3,x)", {"x"}},
        {"CRC-16/MODBUS(0103,crc)", {"crc", "unnamed"}},
        {"READ( ,reply)", {"reply", ""}},
        {"RecvDataByStartCharAndStopChar(0,50,2,3,t,s)RecvDataByStartStrAndStopStr(0,02,03,t,s)", {"s", "t"}},
        {"UTF8TOASCII(abc,r,0,st)UTF8TOASCII(abc,r,0)", {"st", "r"}},
    };
    for (const Case& c : cases) {
        const std::string line = c.line;
        agree(cutCommands(line), c.names, line);
        std::optional<CutString> linted;
        Linter({{"r", DATATYPE_STRING}, {"st", DATATYPE_DOUBLE}}).check(line, linted);
        ASSERT_TRUE(linted.has_value()) << line;
        agree(*linted, c.names, line + " (linted)");
    }
}

TEST(StoredNames, ALongChainKeepsOneStatusForARepeatAndFindsEveryName) {
    std::string chain;
    for (int i = 0; i < 1000; ++i) chain += "CHECKCRC1(3132,0,5,r,st)";
    chain += "READ(q,st)";
    const std::vector<std::string> names = {"st", "q", "r"};
    const CutString cut = cutCommands(chain);
    agree(cut, names, "chain");
    StoredNamesRead read;
    readStoredNames(cut, {names.begin(), names.end()}, true, read);
    ASSERT_EQ(read.statuses.size(), 2u);  // CHECKCRC1's st once, then READ's
    EXPECT_EQ(read.statuses[1].keyword, "READ");
    EXPECT_EQ(read.first, (std::vector<size_t>{4, 5000, 3}));
}

}  // namespace
}  // namespace comm_host
