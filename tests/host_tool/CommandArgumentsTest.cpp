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

// Every keyword's form with a status (its argument count), as the command
// reference gives them; none for the rest, in any case.
TEST(CommandArguments, EachKeywordsStatusFormHasItsCount) {
    const std::pair<const char*, size_t> forms[] = {
        {"READ", 2}, {"WRITE", 2}, {"SENDANDRECV", 3}, {"CHECKCRC1", 5}, {"UTF8TOASCII", 4},
        {"UTF8TOUNICODE", 4}, {"ASCIITOUTF8", 4}, {"UNICODETOUTF8", 4}, {"FORMATUTF8", 4},
        {"HEXSTRTOSTR", 4}, {"RecvDataByLength", 5}, {"RecvDataByStopChar", 5}, {"RecvDataByTime", 4},
        {"RecvDataByStopCharOrLength", 6}, {"RecvDataByStartCharAndStopChar", 6},
        {"RecvDataByStartStrAndStopStr", 5}, {"SendData", 3}, {"CheckSum", 3}, {"CheckXor", 3},
        {"sendandrecv", 3}, {"recvdatabytime", 4}, {"CHECKCRC", 0}, {"CRC8", 0}, {"CRC16", 0},
        {"CRC32", 0}, {"CRC-16/MODBUS", 0}, {"SETPARAM", 0}, {"QOLT_WRITE", 0}, {"HSTR2FLOAT", 0},
        {"ClearRecvBuff", 0}, {"REA", 0}, {"READS", 0}, {"", 0}, {"RecvDataByStartCharAndStopCharX", 0},
    };
    for (const auto& [keyword, count] : forms) EXPECT_EQ(detail::statusArgumentCount(keyword), count) << keyword;
}

// The linter finds the commas of short arguments all at once and those of
// long ones one by one: the count, the last and the arguments kept are
// those of the text cut at every ',', at every length and place of a comma,
// across the steps of the short reading and the hand-over to the long one;
// a NUL anywhere in a short or long line refuses it whole.
TEST(CommandArguments, TheLinterCutsArgumentsOfEveryLengthAtEveryComma) {
    for (size_t size = 0; size <= 90; ++size) {
        for (size_t at = 0; at <= size; ++at) {  // at == size: one comma fewer
            // Bytes one bit away from a ',' (and with the top bit set) around it.
            std::string args(size, '-');
            for (size_t i = 0; i < size; ++i) args[i] = static_cast<char>(i % 3 == 0 ? ',' ^ 0x01 : ',' ^ 0x80);
            if (at < size) args[at] = ',';
            if (at + 5 < size) args[at + 5] = ',';
            std::vector<std::string> pieces(1);
            for (const char ch : args) {
                if (ch == ',')
                    pieces.emplace_back();
                else
                    pieces.back() += ch;
            }
            const std::string line = "READ(" + args + ")";
            std::optional<CutString> cut;
            Linter().check(line, cut);
            ASSERT_TRUE(cut.has_value());
            ASSERT_EQ(cut->commands.size(), 1u);
            EXPECT_EQ(cut->commands[0].argumentCount, pieces.size()) << size << " " << at;
            EXPECT_EQ(cut->commands[0].lastArgument, pieces.back()) << size << " " << at;
            if (cut->argumentsKept) {
                ASSERT_EQ(cut->arguments.size(), pieces.size());
                for (size_t i = 0; i < pieces.size(); ++i) EXPECT_EQ(cut->arguments[i], pieces[i]) << size << " " << at;
            }
            std::string refused = "BOGUS(" + args + ")";
            EXPECT_FALSE(Linter().check(refused).empty());
            refused[std::min(at, size) + 6 - (at == size ? 1 : 0)] = '\0';
            EXPECT_TRUE(Linter().check(refused).empty()) << size << " " << at;
        }
    }
}

// An argument is trimmed as trimmedView trims it, with every byte at
// either end (the blanks, the other control bytes below them, those above).
TEST(CommandArguments, AnArgumentIsTrimmedAsAnyTextIs) {
    for (int c = 0; c < 256; ++c) {
        const std::string byte(1, static_cast<char>(c));
        for (const std::string& text : {byte, byte + "ab", "ab" + byte, byte + "a" + byte, byte + byte, std::string()}) {
            const std::string_view got = trimmedArgument(text);
            const std::string_view expected = trimmedView(text);
            EXPECT_EQ(got, expected) << c;
            if (!expected.empty()) {
                EXPECT_EQ(static_cast<const void*>(got.data()), expected.data()) << c;
            }
        }
    }
}

}  // namespace
}  // namespace comm_host
