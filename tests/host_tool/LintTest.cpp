#include <gtest/gtest.h>

#include "tool/Lint.h"

namespace comm_host {
namespace {

std::string joined(const std::vector<std::string>& warnings) {
    std::string all;
    for (const std::string& w : warnings) all += w + "\n";
    return all;
}

Linter projectLinter() {
    return Linter({{"reply", DATATYPE_STRING}, {"st", DATATYPE_DOUBLE}, {"n", DATATYPE_INT}, {"cmd", DATATYPE_STRING}});
}

TEST(Lint, LikelyTyposAreNamed) {
    struct Case {
        const char* line;
        const char* warning;  // a part of the one warning expected
    };
    const Case cases[] = {
        {"SENDANDRECV(0102,rpely,st)", "'rpely' names no declared variable (did you mean 'reply'?)"},
        {"READ(reply,status)", "READ argument 2: 'status' names no declared variable"},
        {"READ(reply,st) SENDANDRECX(0102,reply,st)", "unknown keyword 'SENDANDRECX' in the chain"},
        {"FOO(1)", "unknown keyword 'FOO'"},
        {"RecvDataByLength(0 ,300,11,reply,st)", "a blank before the ',' in a numeric argument ('0 ')"},
        {"RecvDataByLength(0,300 ,11,reply,st)", "argument 2: a blank before the ','"},
        {"RecvDataByLength(0,3OO,11,reply,st)", "argument 2: '3OO' is not a number"},
        {"RecvDataByLength(0,cmd,11,reply,st)", "'cmd' is a string variable"},
        {"SENDANDRECV(0102,reply)", "SENDANDRECV takes 3 arguments, not 2"},
        {"READ(reply) junk", "'junk' after the last ')' is no command"},
        {"READ reply", "no '(' and ')'"},
    };
    for (const Case& c : cases) {
        Linter linter = projectLinter();
        const std::vector<std::string> warnings = linter.check(c.line);
        ASSERT_EQ(warnings.size(), 1u) << c.line << "\n" << joined(warnings);
        EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << c.line << "\n" << warnings[0];
    }
}

// A warning that fires on sound commands would teach users to ignore them.
TEST(Lint, SoundCommandsGiveNoWarning) {
    const char* lines[] = {
        "SENDANDRECV(0102,reply,st)",
        "SENDANDRECV(cmd,reply,st)",
        "READ(reply)",
        "RecvDataByLength(0, 300, 11, reply, st)",  // blanks after the commas are trimmed away
        "RecvDataByStopChar(1,n,0x0D,reply,st)",
        "RecvDataByStartStrAndStopStr(1,AB,CD,reply,st)",
        "CRC-16/MODBUS(010300000003,reply)",
        "crc16(0102,1021,0,0,reply)",
        "SETPARAM(1=2,2=300)",
        "QOLT_WRITE(1=a,b,c)",
        "ClearRecvBuff(anything, at all)",
        "READ(reply) SETPARAM(1=2)",
        "WRITE(0102) ",
        ":vars",
        "# a comment",
        "",
        "READ(reply,0)",  // not a name: the driver stores nowhere, but no typo either
    };
    for (const char* line : lines) {
        Linter linter = projectLinter();
        EXPECT_EQ(joined(linter.check(line)), "") << line;
    }
}

// The driver looks every argument up as a variable before it reads a
// number: a plain number that is also a variable's name is that variable.
TEST(Lint, ANumberThatNamesAVariableIsReadAsTheVariable) {
    const std::string line = "RecvDataByLength(0,300,11,reply,st)";
    const std::string warning = "argument 2: '300' is a string variable";
    Linter given({{"reply", DATATYPE_STRING}, {"st", DATATYPE_DOUBLE}, {"300", DATATYPE_STRING}});
    EXPECT_NE(joined(given.check(line)).find(warning), std::string::npos) << joined(given.check(line));
    Linter declaredLater = projectLinter();
    EXPECT_EQ(joined(declaredLater.check(line)), "");
    EXPECT_EQ(joined(declaredLater.check(":var 300:string")), "");
    EXPECT_NE(joined(declaredLater.check(line)).find(warning), std::string::npos) << joined(declaredLater.check(line));
}

// The session orders what a line stored by the arguments the linter kept
// of it: they must name the same places as the line read again.
TEST(Lint, TheArgumentsKeptOfALineGiveTheSameFirstMentions) {
    struct Case {
        std::string line;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"SENDANDRECV(0102, reply ,st)", {"st", "reply", "0102", "re"}},
        {"CHECKCRC1(313233, 0 ,5,n,st)", {"st", "n", "5", "0"}},
        {"READ(st,st)", {"st", "reply"}},
        {"RecvDataByLength(0,300,11,reply,st) ", {"reply", "st", "300"}},
        {"READ( ,reply)", {"reply", ""}},
    };
    for (const Case& c : cases) {
        Linter linter = projectLinter();
        std::optional<CutString> cut;
        linter.check(c.line, cut);
        ASSERT_TRUE(cut.has_value()) << c.line;
        EXPECT_TRUE(cut->argumentsKept) << c.line;
        EXPECT_EQ(firstMentionsOf(*cut, c.names), firstMentionsOf(cutCommands(c.line), c.names)) << c.line;
    }
    // A chain, and a line cut again in the same storage, keep none.
    Linter linter = projectLinter();
    std::optional<CutString> cut;
    const std::string lines[] = {"READ(reply,st) READ(st,reply)", "READ(reply,st)", "FOO(reply,st)"};
    for (const std::string& line : lines) {
        linter.check(line, cut);
        EXPECT_EQ(cut->argumentsKept, line == "READ(reply,st)") << line;
    }
}

TEST(Lint, AVarDirectiveDeclaresForTheLinesAfterIt) {
    Linter linter;
    EXPECT_NE(joined(linter.check("READ(later)")), "");
    EXPECT_EQ(joined(linter.check(":var later:string")), "");
    EXPECT_EQ(joined(linter.check("READ(later)")), "");
    EXPECT_EQ(joined(linter.check(std::string("READ(x)\0 FOO(1)", 15))), "");  // refused whole; no guesses
}

}  // namespace
}  // namespace comm_host
