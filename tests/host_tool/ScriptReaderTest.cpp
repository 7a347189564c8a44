#include <gtest/gtest.h>

#include <sstream>

#include "tool/ScriptReader.h"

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

TEST(ScriptReader, MissingFileIsAnErrorNamingIt) {
    std::vector<ScriptLine> lines;
    std::string error;
    EXPECT_FALSE(readScriptFile("/nonexistent/x.cmds", lines, error));
    EXPECT_NE(error.find("/nonexistent/x.cmds"), std::string::npos);
}

}  // namespace
}  // namespace comm_host
