// The session reads what a line stored (where each name stands first, which
// status arguments name one) either from what the linter found of the
// line's commands or, without the linter, from the keywords' forms itself.
// Both must give what the line says, pinned here, so that a fault in either
// shows whatever the other does.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tool/CommandArguments.h"
#include "tool/Lint.h"

namespace comm_host {
namespace {

using Statuses = std::vector<std::pair<std::string, std::string>>;  // keyword, name

struct Case {
    const char* line;
    std::vector<std::string> names;  // as the host recorded them
    std::vector<size_t> first;       // per name
    Statuses statuses;
};

const size_t NONE = SIZE_MAX;

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"CHECKCRC1(313233343536373839,0,5,r,st)", {"r", "st"}, {3, 4}, {{"CHECKCRC1", "st"}}},
        {"SENDANDRECV(0102, reply ,st)", {"st", "reply"}, {2, 1}, {{"SENDANDRECV", "st"}}},
        {"sendandrecv ( 01 , r , s )", {"r", "s"}, {1, 2}, {{"sendandrecv", "s"}}},
        {"Read(r,st)", {"st"}, {1}, {{"Read", "st"}}},
        {"READ(st,st)", {"st"}, {0}, {{"READ", "st"}}},
        // The short form has no status; a count that fits no form has none.
        {"READ(r)", {"r"}, {0}, {}},
        {"READ(r,st,x)", {"r", "st"}, {0, 1}, {}},
        {"CHECKCRC1(31,0,5,r)", {"r"}, {3}, {}},
        // Its last argument is an output, not a status.
        {"CHECKCRC(313233,5,r)", {"r"}, {2}, {}},
        {"CRC-16/MODBUS(0103,crc)", {"crc", "unnamed"}, {1, NONE}, {}},
        {"FOO(a,st)", {"st"}, {1}, {}},
        {"HSTR2FLOAT(-3,x)", {"x"}, {1}, {}},
        {"READ( ,reply)", {"reply", ""}, {1, 0}, {{"READ", "reply"}}},
        {"UTF8TOASCII(abc,r,0,st)UTF8TOASCII(abc,r,0)", {"st", "r"}, {3, 1}, {{"UTF8TOASCII", "st"}}},
        {"FORMATUTF8(abc,r)FORMATUTF8(abc,r,0,st)", {"r", "st"}, {1, 5}, {{"FORMATUTF8", "st"}}},
        {"SETPARAM(1=2)READ(r,st)", {"r", "st"}, {1, 2}, {{"READ", "st"}}},
        // A status after another keyword is kept again; a repeat after the same is not.
        {"READ(r,st)WRITE(123,st)READ(r,st)",
         {"st", "r"},
         {1, 0},
         {{"READ", "st"}, {"WRITE", "st"}, {"READ", "st"}}},
        {"CHECKCRC1(31,0,5,r,st)CHECKCRC1(31,0,5,r, st )checkcrc1(31,0,5,r,st2)",
         {"r", "st", "st2"},
         {3, 4, 14},
         {{"CHECKCRC1", "st"}, {"checkcrc1", "st2"}}},
        {"RecvDataByTime(0,500,r) RecvDataByTime(0,500,r,st)", {"r", "st"}, {2, 6}, {{"RecvDataByTime", "st"}}},
        {"RecvDataByStartCharAndStopChar(0,50,2,3,t,s)RecvDataByStartStrAndStopStr(0,02,03,t,s)",
         {"s", "t"},
         {5, 4},
         {{"RecvDataByStartCharAndStopChar", "s"}, {"RecvDataByStartStrAndStopStr", "s"}}},
        {"SendData(0,0102,st) CheckSum(0102,sum,st) CheckXor(0102,x,y)",
         {"st", "y"},
         {2, 8},
         {{"SendData", "st"}, {"CheckSum", "st"}, {"CheckXor", "y"}}},
        // A status not stored is not read; an unknown keyword in a chain has none.
        {"WRITE(123,st) READ(q,st)", {"q"}, {2}, {}},
        {"WRITE(123,st) BOGUS(q,st) READ(q)", {"st", "q"}, {1, 2}, {{"WRITE", "st"}}},
        {"X)READ(a,b) READ(a,b", {"a", "b"}, {0, 1}, {{"READ", "b"}}},
    };
    return table;
}

void expectRead(const CutString& cut, const Case& c) {
    const std::vector<std::string_view> views(c.names.begin(), c.names.end());
    StoredNamesRead read;
    readStoredNames(cut, views, true, read);
    EXPECT_EQ(read.first, c.first);
    Statuses got;
    for (const StatusMention& s : read.statuses) got.emplace_back(std::string(s.keyword), c.names[s.variable]);
    EXPECT_EQ(got, c.statuses);
    // Without the mentions, the same statuses, in storage used before.
    readStoredNames(cut, views, false, read);
    got.clear();
    for (const StatusMention& s : read.statuses) got.emplace_back(std::string(s.keyword), c.names[s.variable]);
    EXPECT_EQ(got, c.statuses);
}

TEST(LintedStoredNames, TheLintersFindingsAndTheSessionsOwnReadingGiveWhatTheLineSays) {
    for (const Case& c : cases()) {
        const std::string line = c.line;
        {
            SCOPED_TRACE(line + " (the session's own reading)");
            const CutString cut = cutCommands(line);
            for (const CutCommand& command : cut.commands) EXPECT_EQ(command.status, CutCommand::Status::Unread);
            expectRead(cut, c);
        }
        {
            SCOPED_TRACE(line + " (the linter's findings)");
            std::optional<CutString> linted;
            Linter({{"r", DATATYPE_STRING}, {"st", DATATYPE_DOUBLE}}).check(line, linted);
            ASSERT_TRUE(linted.has_value());
            for (const CutCommand& command : linted->commands)
                EXPECT_NE(command.status, CutCommand::Status::Unread) << command.name;
            expectRead(*linted, c);
            // The linter's counts and arguments, its findings of the statuses not.
            for (CutCommand& command : linted->commands) command.status = CutCommand::Status::Unread;
            SCOPED_TRACE("findings of the statuses dropped");
            expectRead(*linted, c);
        }
    }
}

// The session takes the linter's word for a status rather than looking the
// form up again: a finding is what decides.
TEST(LintedStoredNames, AFindingDecidesWhetherTheLastArgumentIsAStatus) {
    for (const char* text : {"READ(r,st)", "READ(r,st)CHECKCRC(31,5,st)"}) {
        const std::string line = text;
        std::optional<CutString> linted;
        Linter().check(line, linted);
        ASSERT_TRUE(linted.has_value());
        for (CutCommand& command : linted->commands)
            command.status =
                command.status == CutCommand::Status::Last ? CutCommand::Status::None : CutCommand::Status::Last;
        StoredNamesRead read;
        readStoredNames(*linted, {"st"}, false, read);
        ASSERT_EQ(read.statuses.size(), linted->commands.size() - 1) << line;
        if (!read.statuses.empty()) {
            EXPECT_EQ(read.statuses[0].keyword, "CHECKCRC") << line;
        }
    }
}

}  // namespace
}  // namespace comm_host
