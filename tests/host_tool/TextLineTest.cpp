// A command's text line is written in one of two ways: on the stack when
// all its texts are short and plain, piece by piece otherwise. Whichever
// way, it must read the same, also for the texts at the limits between the
// two and for those that turn out to need an escape.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "tool/Output.h"
#include "Values.h"

namespace comm_host {
namespace {

const std::string RED = "\033[1;31m";
const std::string RESET = "\033[0m";

// The line as its parts show one by one.
std::string composed(const Outcome& o, bool color) {
    const bool paintResult = color && o.result != 0;
    std::string line = displayedCommand(o.command) + " -> " + (paintResult ? RED : "") + std::to_string(o.result);
    if (!o.meaning.empty()) line += " " + o.meaning;
    if (paintResult) line += RESET;
    bool first = true;
    for (const NamedValue& v : o.changed) {
        const bool paint = color && o.isNegativeStatus(v.name);
        line += first ? "   " : "  ";
        first = false;
        line += (paint ? RED : "") + v.name + "=" + formatValue(v.value);
        for (const NamedValue& m : o.statusMeanings)
            if (m.name == v.name) {
                line += " " + m.value.stringValue;
                break;
            }
        if (paint) line += RESET;
    }
    if (o.cancelled) line += "   (cancelled)";
    return line;
}

Outcome lineOf(const std::string& cmd, int result, std::vector<NamedValue> changed) {
    Outcome o;
    o.command = cmd;
    o.result = result;
    o.changed = std::move(changed);
    return o;
}

TEST(TextLine, ReadsTheSameWhicheverWayItIsWritten) {
    const std::string plain64(64, 'a');
    std::vector<Outcome> lines = {
        lineOf("CHECKCRC1(313233343536373839,0,5,r,st)", 0, {{"r", text("4B37")}, {"st", integer(0)}}),
        lineOf(std::string(63, 'C'), 0, {}),
        lineOf(plain64, 0, {}),
        lineOf(std::string(65, 'C'), 0, {}),
        lineOf(std::string(63, 'C') + "\r", 0, {}),    // an escape as the last byte of the most
        lineOf(std::string(62, 'C') + "\xC3\xA9", 0, {}),  // UTF-8 at the end
        lineOf(std::string(63, 'C') + "\xFF", 0, {}),
        lineOf("\x1b" + std::string(63, 'C'), 0, {}),
        lineOf("R(t)", 0, {{"t", text(std::string(63, 'x'))}}),
        lineOf("R(t)", 0, {{"t", text(plain64)}}),
        lineOf("R(t)", 0, {{"t", text(std::string(65, 'x'))}}),
        lineOf("R(t)", 0, {{"t", text(std::string(63, 'x') + "\"")}}),
        lineOf("R(t)", 0, {{"t", text(std::string(63, 'x') + "\\")}}),
        lineOf("R(t)", 0, {{"t", text(std::string(63, 'x') + "\x7F")}}),
        lineOf("R(t)", 0, {{"t", text("\t" + std::string(63, 'x'))}}),
        lineOf("R(t)", 0, {{"t", text("")}, {"u", text("\"")}, {"w", text("ab")}}),
        lineOf("R(n,d,e)", 0, {{"n", integer(INT_MIN)}, {"d", number(-2.2250738585072014e-308)}, {"e", number(100)}}),
        lineOf("R(n)", INT_MIN, {{"n", integer(INT_MAX)}}),
        lineOf(plain64, -12, {{plain64, text(plain64)}, {"b" + plain64, text(plain64)}, {"c", text(plain64)},
                              {"d", text(plain64)}, {"e", number(-1.5e-300)}}),  // more than the stack's room
    };
    Outcome failed = lineOf("SENDANDRECV(0102,r,st)", 3, {{"r", text("")}, {"st", integer(-5)}, {"x", number(-1)}});
    failed.meaning = "wrong number of arguments";
    failed.negativeStatus = {"st", "x"};
    failed.statusMeanings = {{"st", text("reply incomplete")}, {"x", text(std::string(300, 'm'))}};
    lines.push_back(failed);
    failed.statusMeanings.pop_back();
    lines.push_back(failed);
    failed.meaning = std::string(400, 'w');
    lines.push_back(failed);
    failed.cancelled = true;
    lines.push_back(failed);

    for (const Outcome& o : lines)
        for (bool color : {false, true}) {
            const std::string expected = composed(o, color);
            EXPECT_EQ(formatText(o, color), expected) << expected;
            std::vector<ShownValue> values;
            for (const NamedValue& v : o.changed) values.push_back({&v.name, &v.value});
            char stack[SHORT_TEXT_LINE];
            const size_t size = writeShortText(stack, {o, o.command, values}, color);
            if (size != 0) {
                EXPECT_EQ(std::string(stack, size), expected);
            }
        }
}

// Lines that the stack does not take are left to the pieces: those of
// channel writes and polls, and a command's with a text to escape or too long.
TEST(TextLine, OnlyShortPlainCommandLinesAreWrittenOnTheStack) {
    const auto onStack = [](const Outcome& o) {
        std::vector<ShownValue> values;
        for (const NamedValue& v : o.changed) values.push_back({&v.name, &v.value});
        char stack[SHORT_TEXT_LINE];
        return writeShortText(stack, {o, o.command, values}, false) != 0;
    };
    EXPECT_TRUE(onStack(lineOf("CHECKCRC1(313233343536373839,0,5,r,st)", 0, {{"r", text("4B37")}, {"st", integer(0)}})));
    EXPECT_TRUE(onStack(lineOf(std::string(64, 'C'), 0, {{"t", text(std::string(64, 'x'))}})));
    EXPECT_FALSE(onStack(lineOf(std::string(65, 'C'), 0, {})));
    EXPECT_FALSE(onStack(lineOf("R(t)", 0, {{"t", text(std::string(65, 'x'))}})));
    EXPECT_FALSE(onStack(lineOf("R(t)", 0, {{"t", text("a\rb")}})));
    EXPECT_FALSE(onStack(lineOf("R(\x02)", 0, {})));
    Outcome poll;
    poll.kind = Outcome::Kind::Poll;
    EXPECT_FALSE(onStack(poll));
}

}  // namespace
}  // namespace comm_host
