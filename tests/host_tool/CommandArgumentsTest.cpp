#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <utility>

#include "tool/CommandArguments.h"
#include "tool/Lint.h"

namespace comm_host {
namespace {

using Names = std::vector<std::string>;

TEST(CommandArguments, StatusIsTheLastArgumentOfTheFormWithStatus) {
    struct Case {
        const char* command;
        Names expected;
    };
    const Case cases[] = {
        {"SENDANDRECV(0102,reply,st)", {"st"}},
        {"sendandrecv ( 01 , r , s )", {"s"}},
        {"READ(t)", {}},
        {"READ(t, c)", {"c"}},
        {"WRITE(0102)", {}},
        {"WRITE(0102,ws)", {"ws"}},
        {"SendData(0,0102,st)", {"st"}},
        {"RecvDataByLength(0,500,8,r,st)", {"st"}},
        {"RecvDataByTime(0,500,r)", {}},  // wrong count: the driver writes nothing
        {"CHECKCRC1(01,0,5,R,S)", {"S"}},
        {"ASCIITOUTF8(D6D0,R,0)", {}},
        {"ASCIITOUTF8(D6D0,R,0,S)", {"S"}},
        {"HSTR2FLOAT(-3,x)", {}},  // stores a value, not a status
        {"CRC-16/MODBUS(0103,crc)", {}},
        // Chains: every command counts.
        {"READ(t,a) SETPARAM(1=2) SENDANDRECV(01,r,b)", {"a", "b"}},
        {"X)Y(Z)", {}},
        {"READ(t,a", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(statusArguments(c.command), c.expected) << c.command;
}

TEST(CommandArguments, VariablesAreFoundWhereTheCommandNamesThemFirst) {
    const std::string chain = "SENDANDRECV(0102, reply ,st) READ(st2,reply)";
    EXPECT_EQ(firstMention(chain, "reply"), 1u);
    EXPECT_EQ(firstMention(chain, "st"), 2u);
    EXPECT_EQ(firstMention(chain, "st2"), 3u);  // not taken for "st"
    EXPECT_EQ(firstMention(chain, "0102"), 0u);
    EXPECT_EQ(firstMention(chain, "rep"), SIZE_MAX);
    EXPECT_EQ(firstMention("SETPARAM(1=2)", "1"), SIZE_MAX);
}

// The session asks for the names a command stored, all at once, on a string
// it has cut once: each gets the place a single search gives it.
TEST(CommandArguments, NamesAskedTogetherGetTheirOwnFirstPlaces) {
    struct Case {
        std::string command;
        Names names;
    };
    const Case cases[] = {
        {"SENDANDRECV(0102, reply ,st) READ(st2,reply)", {"st2", "reply", "st", "rep", "0102"}},
        {"READ(t,c) READ(t,c) READ(x,c)", {"x", "c", "t"}},
        {"SETPARAM(1=2) READ(t\t,\rc )", {"c", "t", "1"}},
        {"X)READ(a,b)", {"b", "a"}},
        {"READ(a,b", {"a"}},
        {"READ(a,b)", {}},
        {"READ(st,st) READ(r,st) READ(r,x)", {"r", "st", "x"}},
        {"CHECKCRC1(313233, 0 ,5,r,st)CHECKCRC1(3132,0,5,rr,st)", {"st", "rr", "r", "0", "5", "313233"}},
        {"READ( ,r) READ(,  r)", {"r", ""}},
    };
    for (const Case& c : cases) {
        std::vector<size_t> single;
        for (const std::string& name : c.names) single.push_back(firstMention(c.command, name));
        EXPECT_EQ(firstMentionsOf(cutCommands(c.command), c.names), single) << c.command;
    }
}

// The linter reads a number as the driver's library would: a plain decimal
// integer without the library, anything else with it. Both must agree on
// every text, the sign of a zero included.
TEST(CommandArguments, PlainIntegersReadAsStrtodReadsThem) {
    const auto strtodReads = [](const std::string& text, double& value) {
        if (text.empty()) return false;
        errno = 0;
        char* end = nullptr;
        value = std::strtod(text.c_str(), &end);
        return errno != ERANGE && end == text.c_str() + text.size();
    };
    const auto plainForm = [](const std::string& text) {
        size_t i = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
        const size_t digits = text.size() - i;
        for (; i < text.size(); ++i)
            if (text[i] < '0' || text[i] > '9') return false;
        return digits >= 1 && digits <= 15;
    };
    const auto agree = [&](const std::string& text) {
        double fast = 1, library = 2;
        const bool plain = readPlainInteger(text, fast);
        EXPECT_EQ(plain, plainForm(text)) << "'" << text << "'";
        if (!plain) return;
        ASSERT_TRUE(strtodReads(text, library)) << "'" << text << "'";
        EXPECT_EQ(std::memcmp(&fast, &library, sizeof fast), 0) << "'" << text << "': " << fast << " against " << library;
    };
    const char* const table[] = {
        "0", "-0", "+0", "5", "-5", "+5", "007", "-000", "999999999999999", "-999999999999999", "123456789012345",
        "1000000000000000", "9007199254740993", "", "-", "+", "1.5", "1.", ".5", "1e3", "0x10", " 1", "1 ", "--1",
        "+-1", "1-", "inf", "nan", "1,2", "\xD9\xA1", "12a", "a12"};
    for (const char* text : table) agree(text);
    std::mt19937 random(20261224);
    const std::string alphabet = "0123456789+-.eEx ";
    for (int n = 0; n < 200000; ++n) {
        std::string text;
        const bool digitsOnly = n % 2 == 0;
        if (digitsOnly && random() % 2 == 0) text += "+-"[random() % 2];
        const size_t length = random() % 18;
        for (size_t i = 0; i < length; ++i)
            text += digitsOnly ? static_cast<char>('0' + random() % 10) : alphabet[random() % alphabet.size()];
        agree(text);
    }
}

// What the linter leaves of its reading in the cut is what the session
// would read itself: a string cut and linted gives the statuses of one cut
// and not linted.
TEST(CommandArguments, StatusesReadTheSameFromTheLintersReading) {
    const std::string commands[] = {
        "CHECKCRC1(31,0,5,r,st)CHECKCRC1(31,0,5,r, st )checkcrc1(31,0,5,r,st2)",
        "READ(t,a) SETPARAM(1=2) SENDANDRECV(01,r,b) READ(t) READ(t,c,d)",
        "sendandrecv ( 01 , r , s ) RecvDataByTime(0,500,r) WRITE(0102,ws)",
        "X)READ(a,b) READ(a,b",
    };
    for (const std::string& command : commands) {
        std::optional<CutString> linted;
        Linter({{"r", DATATYPE_STRING}}).check(command, linted);
        ASSERT_TRUE(linted.has_value()) << command;
        std::vector<std::pair<std::string, std::string>> fromLinter, fromCut;
        forEachStatusArgument(*linted, [&](std::string_view k, std::string_view n) { fromLinter.emplace_back(k, n); });
        forEachStatusArgument(cutCommands(command),
                              [&](std::string_view k, std::string_view n) { fromCut.emplace_back(k, n); });
        EXPECT_EQ(fromLinter, fromCut) << command;
        std::vector<std::pair<std::string, std::string>> expected;
        for (const StatusArgument& s : statusArgumentsWithKeywords(command)) expected.emplace_back(s.keyword, s.name);
        EXPECT_EQ(fromCut, expected) << command;
    }
}

}  // namespace
}  // namespace comm_host
