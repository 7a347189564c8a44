/*
 * Tests the parser that turns "name:type=value" into a NamedValue, and the reader that applies it
 * to a file line by line. Two tables drive the parser, one of texts it must accept and one of
 * texts it must refuse with a message. The file test writes the same path three times and reads it
 * back after each, so it also covers line numbers, blank lines, line ends and a leading byte-order
 * mark.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TempDirectory.h"
#include "tool/VariableDeclaration.h"

namespace comm_host {
namespace {

TEST(VariableDeclaration, DeclarationsGiveNameTypeAndValue) {
    struct Case {
        const char* text;
        const char* name;
        DATATYPE type;
        const char* shown;  // the value in the field of its type
    };
    // Backslashes are doubled for C++: the parser gets a backslash and an r, and must give back
    // the single byte 0x0D. The literal for 0x02 is cut before AB because a C++ hex escape would
    // swallow those letters as further digits.
    const Case cases[] = {
        {"reply:string", "reply", DATATYPE_STRING, ""},
        {"st:double", "st", DATATYPE_DOUBLE, "0"},
        {"st:double=-4.5", "st", DATATYPE_DOUBLE, "-4.5"},
        {"n:int=0x10", "n", DATATYPE_INT, "16"},
        {"N:INT=-7", "N", DATATYPE_INT, "-7"},
        {"s:string= a,b=c ", "s", DATATYPE_STRING, " a,b=c "},  // kept exactly
        {"s:string=", "s", DATATYPE_STRING, ""},
        {"k:string=x:y", "k", DATATYPE_STRING, "x:y"},
        // C escapes: the only way to a control byte from a file or the prompt.
        {"c:string=TEMP?\\r", "c", DATATYPE_STRING, "TEMP?\r"},
        {"c:string=a\\r\\n\\tb", "c", DATATYPE_STRING, "a\r\n\tb"},
        {"c:string=\\x02AB\\x03", "c", DATATYPE_STRING, "\x02" "AB\x03"},
        {"c:string=\\xfF\\x7f", "c", DATATYPE_STRING, "\xFF\x7F"},
        {"c:string=C:\\\\temp", "c", DATATYPE_STRING, "C:\\temp"},
        {"c:string=\\\\r", "c", DATATYPE_STRING, "\\r"},  // an escaped backslash, then a plain r
    };
    for (const Case& c : cases) {
        NamedValue v;
        std::string error;
        // Stops the test on a refusal, since the checks below read what the parse filled in.
        ASSERT_TRUE(parseVariableDeclaration(c.text, v, error)) << c.text << ": " << error;
        EXPECT_EQ(v.name, c.name) << c.text;
        EXPECT_EQ(v.value.type, c.type) << c.text;
        switch (v.value.type) {
            case DATATYPE_INT:
                EXPECT_EQ(std::to_string(v.value.intValue), c.shown) << c.text;
                break;
            case DATATYPE_DOUBLE:
                EXPECT_EQ(v.value.doubleValue, std::stod(c.shown)) << c.text;
                break;
            case DATATYPE_STRING:
                EXPECT_EQ(v.value.stringValue, c.shown) << c.text;
                break;
        }
    }
}

TEST(VariableDeclaration, BadDeclarationsAreRefused) {
    // 3000000000 is above the largest 32-bit int, 2147483647, and 1e999 is beyond a double: out of
    // range is refused, not clamped. A hex escape needs two hex digits, so one digit or a G is
    // refused too.
    const char* cases[] = {"reply",    ":int",         "a b:int",       "a,b:int",
                           "f(x):int", "x:float",      "x:int=1.5",     "x:int=3000000000",
                           "x:int=",   "x:double=abc", "x:double=1e999",
                           // escapes that mean nothing are refused, not kept as they stand
                           "s:string=a\\qb", "s:string=end\\", "s:string=\\x4", "s:string=\\xG0"};
    for (const char* text : cases) {
        NamedValue v;
        std::string error;
        EXPECT_FALSE(parseVariableDeclaration(text, v, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(VariableDeclaration, FileDeclaresOneALineAndNamesTheBadLine) {
    const host_tool_tests::TempDirectory dir;
    const std::string path = dir.file("vars.txt");
    std::ofstream(path) << "# project variables\nreply:string\n\n  st:double=0\r\ncount:int=three\n";
    std::vector<NamedValue> vars;
    std::string error;
    EXPECT_FALSE(readVariableFile(path, vars, error));
    EXPECT_NE(error.find(path + ":5:"), std::string::npos) << error;

    std::ofstream(path) << "# project variables\nreply:string\n\n  st:double=-1\r\n";
    // Emptied so that the size checked below counts this file's declarations alone.
    vars.clear();
    ASSERT_TRUE(readVariableFile(path, vars, error)) << error;
    ASSERT_EQ(vars.size(), 2u);
    EXPECT_EQ(vars[0].name, "reply");
    EXPECT_EQ(vars[1].name, "st");
    EXPECT_EQ(vars[1].value.doubleValue, -1.0);

    // An editor's byte-order mark does not become part of the first name,
    // and values take escapes as on the command line.
    std::ofstream(path) << "\xEF\xBB\xBF" "cmd:string=ID\\r\n";
    vars.clear();
    ASSERT_TRUE(readVariableFile(path, vars, error)) << error;
    ASSERT_EQ(vars.size(), 1u);
    EXPECT_EQ(vars[0].name, "cmd");
    EXPECT_EQ(vars[0].value.stringValue, "ID\r");
}

}  // namespace
}  // namespace comm_host
