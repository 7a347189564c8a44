#include <gtest/gtest.h>

#include "tool/CommandForms.h"

namespace comm_host {
namespace {

// The same number means different things for different commands, so the
// name must come from the command that gave it.
TEST(CommandForms, TheHostResultIsNamedByTheFirstCommandOfTheString) {
    struct Case {
        const char* command;
        int hostResult;
        const char* meaning;
    };
    const Case cases[] = {
        {"FOO(1)", 2, "unknown keyword"},
        {"WRITE(123)", 2, "not hexadecimal"},
        {"write(0102,st)", 3, "nothing sent"},
        {"READ(a,b,c)", 5, "wrong number of arguments"},
        {"RecvDataByLength(0,300,11,r,st)", 4, "no reply"},
        {"recvdatabylength(0,300,11,r,st)", 5, "reply incomplete"},
        {"RecvDataByLength(0,300,-1,r,st)", 2, "unusable end condition"},
        {"CRC-16/MODBUS(01)", 1, "wrong number of arguments"},
        {"SETPARAM(9=1)", 2, "setting refused"},
        {"QOLT_WRITE(1:ABC)", 8, "no '='"},
        {"READ(r) FOO(1)", 0, ""},     // the chain's later failure does not reach the host
        {"FOO(1) READ(r)", 2, "unknown keyword"},
        {"no parentheses", 4, "no parentheses"},
        {"READ(r", 4, "no parentheses"},
        {"SENDANDRECV(0102,r,st)", 0, ""},
        {"CheckSum(01,c,s)", 7, ""},  // a code the command does not give: no guess
    };
    for (const Case& c : cases) EXPECT_EQ(hostResultMeaning(c.command, c.hostResult), c.meaning) << c.command;
}

TEST(CommandForms, StatusValuesAreNamedByTheirCommand) {
    struct Case {
        const char* keyword;
        double status;
        const char* meaning;
    };
    const Case cases[] = {
        {"SENDANDRECV", -4, "no reply"},
        {"SENDANDRECV", -3, "nothing sent"},
        {"SENDANDRECV", -5, "reply incomplete"},
        {"READ", -4, "no reply"},
        {"READ", -6, "settings cannot keep a reply"},
        {"SENDANDRECV", -6, "settings cannot keep a reply"},
        {"RecvDataByTime", -6, ""},  // the receive commands never give it
        {"RecvDataByStartStrAndStopStr", -2, "unusable end condition"},
        {"CheckXor", -2, "not hexadecimal"},
        {"UTF8TOASCII", -3, "conversion not available"},
        {"SENDANDRECV", 0, ""},
        {"SENDANDRECV", -4.5, ""},  // no code at all
        {"CRC-16/MODBUS", -1, ""},  // it has no status variable
    };
    for (const Case& c : cases) EXPECT_EQ(statusMeaning(c.keyword, c.status), c.meaning) << c.keyword << c.status;
}

TEST(CommandForms, EveryKeywordIsKnownInAnyCaseAndNothingElse) {
    for (const char* keyword : {"QOLT_WRITE", "read", "SendAndRecv", "CRC32", "crc-16/modbus", "CRC-32/XFER",
                                "ClearRecvBuff", "RecvDataByStartStrAndStopStr", "HEXSTRTOSTR"})
        EXPECT_TRUE(isKeyword(keyword)) << keyword;
    for (const char* name : {"FOO", "SENDANDRECEIVE", "CRC-16/MODBUSX", "", "CRC64"})
        EXPECT_FALSE(isKeyword(name)) << name;
}

}  // namespace
}  // namespace comm_host
