#include <gtest/gtest.h>

#include <cstdint>

#include "tool/CommandArguments.h"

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
    };
    for (const Case& c : cases) {
        std::vector<size_t> single;
        for (const std::string& name : c.names) single.push_back(firstMention(c.command, name));
        EXPECT_EQ(firstMentionsOf(cutCommands(c.command), c.names), single) << c.command;
    }
}

}  // namespace
}  // namespace comm_host
