#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tool/ScriptReader.h"
#include "tool/StdioLines.h"

namespace comm_host {
namespace {

TEST(ScriptReader, SkipsBlankAndCommentLinesAndKeepsLineNumbers) {
    std::istringstream in(
        "# read the id\n"
        "SENDANDRECV(49440D,reply,st)\r\n"
        "\n"
        "   \t\n"
        "  # indented comment\n"
        "  WRITE(#01)  \n"
        "READ(r) SETPARAM(1=2)");
    const std::vector<ScriptLine> lines = readScriptLines(in);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].number, 2);
    EXPECT_EQ(lines[0].text, "SENDANDRECV(49440D,reply,st)");
    EXPECT_EQ(lines[1].number, 6);
    EXPECT_EQ(lines[1].text, "WRITE(#01)");  // a '#' inside a command is data
    EXPECT_EQ(lines[2].number, 7);
    EXPECT_EQ(lines[2].text, "READ(r) SETPARAM(1=2)");
}

TEST(ScriptReader, ALeadingByteOrderMarkIsDroppedAndOnlyThere) {
    std::istringstream in("\xEF\xBB\xBF:var r:string\nREAD(\xEF\xBB\xBFr)\n");
    const std::vector<ScriptLine> lines = readScriptLines(in, "s.cmds");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, ":var r:string");
    EXPECT_EQ(lines[0].where(), "s.cmds:1");
    EXPECT_EQ(lines[1].text, "READ(\xEF\xBB\xBFr)");  // later ones are data

    std::istringstream commentFirst("\xEF\xBB\xBF# header\nREAD(r)\n");
    const std::vector<ScriptLine> afterComment = readScriptLines(commentFirst);
    ASSERT_EQ(afterComment.size(), 1u);
    EXPECT_EQ(afterComment[0].number, 2);
}

// For output that answers every line, blank and comment lines are kept; a
// NUL byte is kept too, so that the line can be refused rather than cut.
TEST(ScriptReader, KeepsEveryLineWhenAskedAndNulBytesAlways) {
    std::istringstream in(std::string("# c\n\nCRC-16/MODBUS(0102,c)\0 WRITE(FFFF)\n", 40));
    const std::vector<ScriptLine> lines = readScriptLines(in, "-", BlankLines::Keep);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(isBlankOrComment(lines[0].text));
    EXPECT_TRUE(isBlankOrComment(lines[1].text));
    EXPECT_EQ(lines[2].text, std::string("CRC-16/MODBUS(0102,c)\0 WRITE(FFFF)", 34));
}

TEST(ScriptReader, MissingFileIsAnErrorNamingIt) {
    std::vector<ScriptLine> lines;
    std::string error;
    EXPECT_FALSE(readScriptFile("/nonexistent/x.cmds", lines, error));
    EXPECT_NE(error.find("/nonexistent/x.cmds"), std::string::npos);
}

// Standard input is read a line at a time from the C library's buffer:
// the lines are those any stream gives, and nothing beyond the line taken
// is read away from another reader of that buffer.
TEST(ScriptReader, StandardInputGivesTheLinesAStreamGivesAndReadsNoFurther) {
    const std::string inputs[] = {
        "\xEF\xBB\xBFREAD(r)\n\n# note\nWRITE(01)",
        std::string("SendData(1,a\0b,st)\r\nREAD(r)\r\n", 29),
        "CHECKCRC1(" + std::string(100000, '3') + ",0,5,r,st)\nREAD(r)\n",
        "\n\n",
    };
    const auto sameFields = [](const ScriptLine& a, const ScriptLine& b) {
        return a.number == b.number && a.text == b.text && a.origin == b.origin;
    };
    for (const std::string& input : inputs) {
        std::string copy = input;
        FILE* file = fmemopen(copy.data(), copy.size(), "r");
        ASSERT_NE(file, nullptr);
        StdioLines buffer(file);
        std::istream in(&buffer);
        const std::vector<ScriptLine> fromFile = readScriptLines(in, "-", BlankLines::Keep);
        std::istringstream plain(input);
        const std::vector<ScriptLine> fromStream = readScriptLines(plain, "-", BlankLines::Keep);
        ASSERT_EQ(fromFile.size(), fromStream.size()) << input.substr(0, 40);
        for (size_t i = 0; i < fromFile.size(); ++i) EXPECT_TRUE(sameFields(fromFile[i], fromStream[i])) << i;
        fclose(file);
    }

    char text[] = "READ(r)\nWRITE(01)\n";
    FILE* file = fmemopen(text, sizeof text - 1, "r");
    ASSERT_NE(file, nullptr);
    StdioLines buffer(file);
    std::istream in(&buffer);
    int number = 0;
    ScriptLine line;
    ASSERT_TRUE(nextScriptLine(in, number, line));
    EXPECT_EQ(line.text, "READ(r)");
    char rest[32] = "";
    ASSERT_NE(fgets(rest, sizeof rest, file), nullptr);
    EXPECT_STREQ(rest, "WRITE(01)\n");
    fclose(file);
}

}  // namespace
}  // namespace comm_host
