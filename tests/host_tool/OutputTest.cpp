/*
 * Checks how values and outcomes of commands, channel writes and polls are turned into a text line
 * or a JSON object. The outcomes are built by hand with command() and explained(), so no port or
 * script is involved. Text is compared character by character, spacing and colour codes included,
 * while JSON is parsed back first, so the order of its keys does not matter. The last two tests
 * compare long texts with the same bytes formatted alone, to show that the place of a byte does
 * not change how it is shown.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tool/Output.h"
#include "Values.h"

namespace comm_host {
namespace {


// The kind is left at its default. Names in negative mark which of the changed variables are a
// failed status; the helper does not derive them from the values, so a test can have a negative
// variable that is not a status.
Outcome command(const std::string& cmd, int result, std::vector<NamedValue> changed,
                std::vector<std::string> negative = {}) {
    Outcome o;
    o.command = cmd;
    o.result = result;
    o.changed = std::move(changed);
    o.negativeStatus = std::move(negative);
    return o;
}

TEST(Output, ValuesAreShownExactlyAndReadably) {
    struct Case {
        Value value;
        const char* shown;
    };
    // Numbers take the fewest digits that still read back as the same double, as with 1.0 / 3.
    // Quotes tell the text 0102 from a number. The text with a zero byte is given its length, 6,
    // because a plain literal would end at that byte.
    const Case cases[] = {
        {integer(-4), "-4"},
        {number(0), "0"},
        {number(-4), "-4"},
        {number(12.5), "12.5"},
        {number(0.1), "0.1"},
        {number(1.0 / 3), "0.3333333333333333"},
        {number(1e300), "1e+300"},
        {text("0102"), "\"0102\""},
        {text("COMM-SIM 1.0\r"), "\"COMM-SIM 1.0\\r\""},
        {text("a\"b\\c\n\t"), "\"a\\\"b\\\\c\\n\\t\""},
        {text(std::string("\x02OK\x03\x00\x7F", 6)), "\"\\x02OK\\x03\\x00\\x7F\""},
        {text("温度"), "\"温度\""},            // UTF-8 stays
        {text("\xD6\xD0"), "\"\\xD6\\xD0\""},  // GB18030 bytes are not UTF-8
        {text("\xE4\xB8"), "\"\\xE4\\xB8\""},  // a cut sequence
        {text("\xC0\xAF"), "\"\\xC0\\xAF\""},  // an overlong form
    };
    for (const Case& c : cases) EXPECT_EQ(formatValue(c.value), c.shown);
}

// A double's exponent form is kept for what its digits cannot show in
// fewer characters; 100 written as 1e+02 read as a different number.
TEST(Output, DoublesAtOrAboveTenShowTheirWholeDigits) {
    // With one significant digit, 10 would come out as 1e+01. The turn lies between 1e16, written
    // with all 17 digits, and 1e17, which keeps its exponent. Negative zero keeps its sign.
    const std::pair<double, const char*> cases[] = {
        {10, "10"},
        {-10, "-10"},
        {100, "100"},
        {1500, "1500"},
        {-2e6, "-2000000"},
        {123456789012.0, "123456789012"},
        {1e16, "10000000000000000"},
        {1e17, "1e+17"},
        {1.5e20, "1.5e+20"},
        {1234.5, "1234.5"},
        {0.0001, "0.0001"},
        {2.5e-7, "2.5e-07"},
        {-0.0, "-0"},
    };
    for (const auto& [value, shown] : cases) EXPECT_EQ(formatValue(number(value)), shown) << value;
}

// Three spaces set off the changed variables and two separate them from each other; with none
// changed the line ends after the result.
TEST(Output, TextLineShowsCommandResultAndChangedVariables) {
    EXPECT_EQ(formatText(command("SENDANDRECV(0102,reply,st)", 0, {{"reply", text("0102")}, {"st", number(0)}}), false),
              "SENDANDRECV(0102,reply,st) -> 0   reply=\"0102\"  st=0");
    EXPECT_EQ(formatText(command("FOO(1)", 2, {}), false), "FOO(1) -> 2");

    // The command text stays empty, because for this kind the line is made from the write.
    Outcome write;
    write.kind = Outcome::Kind::ChannelWrite;
    write.write.channel = 2;
    write.write.value = text("0102");
    EXPECT_EQ(formatText(write, false), "write channel 2 = \"0102\" -> 0");

    Outcome poll;
    poll.kind = Outcome::Kind::Poll;
    poll.pollNumber = 3;
    EXPECT_EQ(formatText(poll, false), "poll 3 -> 0   nothing delivered");
    // A delivery counts channels from 0, so 1 is shown as ch2, whereas the write above holds the
    // number 2 and is shown as 2.
    poll.deliveries = {{1, text("0102")}};
    EXPECT_EQ(formatText(poll, false), "poll 3 -> 0   ch2=\"0102\"");
}

// n=-1 stays plain although it is negative, because only st is listed as a status. A result other
// than 0 is marked by itself. The codes are bold red and reset, and they enclose just the failed
// part.
TEST(Output, ColorMarksOnlyAFailedResultAndNegativeStatus) {
    const Outcome failed = command("SENDANDRECV(0102,reply,st)", 0, {{"n", number(-1)}, {"st", number(-4)}}, {"st"});
    EXPECT_EQ(formatText(failed, true), "SENDANDRECV(0102,reply,st) -> 0   n=-1  \033[1;31mst=-4\033[0m");
    EXPECT_EQ(formatText(failed, false), "SENDANDRECV(0102,reply,st) -> 0   n=-1  st=-4");
    EXPECT_EQ(formatText(command("FOO(1)", 2, {}), true), "FOO(1) -> \033[1;31m2\033[0m");
    EXPECT_EQ(formatText(command("READ(r)", 0, {{"r", text("x")}}), true), "READ(r) -> 0   r=\"x\"");
}

TEST(Output, JsonCarriesTheSameFactsAndKeepsBytesThatAreNotUtf8) {
    auto j = nlohmann::json::parse(
        formatJson(command("SENDANDRECV(0102,reply,st)", 0,
                           {{"reply", text("\xD6\xD0")}, {"st", number(-4)}, {"n", integer(3)}}, {"st"})));
    EXPECT_EQ(j["command"], "SENDANDRECV(0102,reply,st)");
    EXPECT_EQ(j["result"], 0);
    // The result is 0, yet the command is not ok because a status variable is negative; both
    // conditions count.
    EXPECT_EQ(j["ok"], false);
    EXPECT_EQ(j["changed"]["st"], -4.0);
    EXPECT_EQ(j["changed"]["n"], 3);
    EXPECT_EQ(j["negative_status"], nlohmann::json::array({"st"}));
    // JSON text has to be UTF-8, so bytes that are not are carried exactly as hexadecimal digits
    // under the variable's name. The second object below shows that the key is absent when it is
    // not needed.
    EXPECT_EQ(j["hex"]["reply"], "D6D0");

    auto ok = nlohmann::json::parse(formatJson(command("READ(r)", 0, {{"r", text("中")}})));
    EXPECT_EQ(ok["ok"], true);
    EXPECT_EQ(ok["changed"]["r"], "中");
    EXPECT_FALSE(ok.contains("hex"));

    Outcome poll;
    poll.kind = Outcome::Kind::Poll;
    poll.pollNumber = 1;
    // Channel 0 of the delivery appears as 1 in JSON, the same shift as in the text line.
    poll.deliveries = {{0, text("hi")}};
    auto p = nlohmann::json::parse(formatJson(poll));
    EXPECT_EQ(p["poll"], 1);
    EXPECT_EQ(p["deliveries"][0]["channel"], 1);
    EXPECT_EQ(p["deliveries"][0]["value"], "hi");

    Outcome write;
    write.kind = Outcome::Kind::ChannelWrite;
    write.write.channel = 1;
    write.write.value = number(2.5);
    // A write has no status variables, so this result alone makes ok false.
    write.result = 4;
    auto w = nlohmann::json::parse(formatJson(write));
    EXPECT_EQ(w["write"]["channel"], 1);
    EXPECT_EQ(w["write"]["type"], "double");
    EXPECT_EQ(w["write"]["value"], 2.5);
    EXPECT_EQ(w["ok"], false);
}

// Takes the outcome by value and returns it, so it can wrap a call of command() and leave other
// outcomes unchanged.
Outcome explained(Outcome o, const std::string& meaning, std::vector<NamedValue> statusMeanings = {}) {
    o.meaning = meaning;
    o.statusMeanings = std::move(statusMeanings);
    return o;
}

// The name follows the number it explains and lies inside the same colour span. A result of 0 has
// no name in the text line.
TEST(Output, CodesAreShownWithTheirNames) {
    const Outcome noReply = explained(command("SENDANDRECV(0102,reply,st)", 0, {{"st", number(-4)}}, {"st"}), "",
                                      {{"st", text("no reply")}});
    EXPECT_EQ(formatText(noReply, false), "SENDANDRECV(0102,reply,st) -> 0   st=-4 no reply");
    EXPECT_EQ(formatText(noReply, true), "SENDANDRECV(0102,reply,st) -> 0   \033[1;31mst=-4 no reply\033[0m");
    const Outcome unknown = explained(command("FOO(1)", 2, {}), "unknown keyword");
    EXPECT_EQ(formatText(unknown, false), "FOO(1) -> 2 unknown keyword");
    EXPECT_EQ(formatText(unknown, true), "FOO(1) -> \033[1;31m2 unknown keyword\033[0m");

    auto j = nlohmann::json::parse(formatJson(noReply));
    // The meaning was set to an empty text above, so the word for a successful result comes from
    // the formatter.
    EXPECT_EQ(j["meaning"], "done");
    EXPECT_EQ(j["status_meaning"]["st"], "no reply");
    auto u = nlohmann::json::parse(formatJson(unknown));
    EXPECT_EQ(u["result"], 2);
    EXPECT_EQ(u["meaning"], "unknown keyword");
    EXPECT_FALSE(u.contains("status_meaning"));
}

// What a command holds is shown, not played on the terminal; JSON keeps the
// exact bytes beside the readable text when they are not UTF-8.
TEST(Output, CommandsAreEchoedWithControlAndForeignBytesEscaped) {
    struct Case {
        std::string command;
        const char* shown;
        const char* hex;  // nullptr: the command is UTF-8 and carries no hex
    };
    // Unlike in a value, quotes in a command are left as they are, since the command is not itself
    // quoted. The hexadecimal form covers the entire command, not just the foreign part: 17 bytes
    // give 34 digits, with D6D0 after the eleven bytes of "SendData(1,".
    const Case cases[] = {
        {"WRITE(0102)", "WRITE(0102)", nullptr},
        {"SendData(1,\x1b[2J,st)", "SendData(1,\\x1B[2J,st)", nullptr},
        {"SendData(1,A\rB\tC,st)", "SendData(1,A\\rB\\tC,st)", nullptr},
        {"SendData(1,\"x\",st)", "SendData(1,\"x\",st)", nullptr},
        {"SendData(1,a\\r,st)", "SendData(1,a\\\\r,st)", nullptr},  // a typed backslash is not a CR
        {"SendData(1,温度,st)", "SendData(1,温度,st)", nullptr},
        {"SendData(1,\xD6\xD0,st)", "SendData(1,\\xD6\\xD0,st)", "53656E644461746128312CD6D02C737429"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatText(command(c.command, 0, {}), false), std::string(c.shown) + " -> 0") << c.command;
        auto j = nlohmann::json::parse(formatJson(command(c.command, 0, {})));
        if (c.hex == nullptr)
            EXPECT_FALSE(j.contains("command_hex")) << c.command;
        else
            EXPECT_EQ(j["command_hex"], c.hex) << c.command;
    }
}

// The note stands last, three spaces after the variables, and the status is still shown.
TEST(Output, ACancelledOperationSaysSo) {
    Outcome o = command("READ(r,st)", 0, {{"st", number(-4)}}, {"st"});
    o.cancelled = true;
    EXPECT_EQ(formatText(o, false), "READ(r,st) -> 0   st=-4   (cancelled)");
    EXPECT_EQ(nlohmann::json::parse(formatJson(o))["cancelled"], true);
}

// The byte 0x02 is a control character but valid UTF-8, so JSON can hold it and s gets no
// hexadecimal form; g does.
TEST(Output, VariablesAsJsonKeepTypesAndBytes) {
    auto j =
        nlohmann::json::parse(formatVariablesJson({{"n", integer(3)}, {"s", text("\x02")}, {"g", text("\xD6\xD0")}}));
    EXPECT_EQ(j["variables"]["n"], 3);
    EXPECT_EQ(j["variables"]["s"], "\x02");
    EXPECT_EQ(j["hex"]["g"], "D6D0");
    EXPECT_FALSE(j["hex"].contains("s"));
}

// The newline in the value has to be escaped, or a reader that takes one object per line would cut
// it in two.
TEST(Output, JsonIsOneLine) {
    const std::string line = formatJson(command("READ(r)", 0, {{"r", text("a\nb")}}));
    EXPECT_EQ(line.find('\n'), std::string::npos);
}

// Long texts are looked at several bytes at a time: a byte that must be
// escaped, or a UTF-8 sequence, is shown the same at whatever place of a
// long plain run it stands (the first word, across a word's end, the tail).
TEST(Output, EscapesHoldAtEveryPlaceOfALongText) {
    // Formats the text and drops the quote at each end, so that results can be joined and compared
    // piece by piece.
    const auto inner = [](const std::string& s) {
        const std::string shown = formatValue(text(s));
        return shown.substr(1, shown.size() - 2);
    };
    // A three-byte and a four-byte sequence, a sequence cut short, and then each single byte from
    // 0 to 255.
    std::vector<std::string> pieces = {"温", "\xF0\x9F\x98\x80", "\xE4\xB8"};
    for (int b = 0; b < 256; ++b) pieces.emplace_back(1, static_cast<char>(b));
    // 17 plain bytes before the piece let it begin at every offset of two 8-byte words and just
    // past them. The text after it is ASCII, so it can never complete the cut sequence.
    const std::string before(17, 'a');
    const std::string after(19, 'z');
    for (const std::string& piece : pieces) {
        const std::string alone = inner(piece);  // shorter than a step: byte by byte
        for (size_t at = 0; at <= before.size(); ++at) {
            const std::string head = before.substr(0, at);
            // The plain letters must come through unchanged and the piece must look as it does
            // alone, which is also how a wrong step over a border would show.
            EXPECT_EQ(inner(head + piece + after), head + alone + after) << "at " << at << ": " << alone;
        }
    }
}

// A text long enough to be read 32 bytes a turn: every piece at every place
// of the first turns and across their borders, alone and twice in a turn,
// and a text whose escapes make it four times as long, each shown as its
// bytes are shown one by one.
TEST(Output, EscapesHoldAtEveryPlaceOfATextReadInTurns) {
    const auto inner = [](const std::string& s) {
        const std::string shown = formatValue(text(s));
        return shown.substr(1, shown.size() - 2);
    };
    // Adds two escapes side by side and a valid character followed by a letter and a bad byte, so
    // plain and escaped parts alternate within one piece.
    std::vector<std::string> pieces = {"温", "\xF0\x9F\x98\x80", "\xE4\xB8", "\r\n", "\xE4\xB8\xADz\xFF"};
    for (int b = 0; b < 256; ++b) pieces.emplace_back(1, static_cast<char>(b));
    // 100 bytes take the piece across the borders at 32, 64 and 96; the tail of 70 leaves more
    // than two full turns after it.
    const std::string plain(100, 'a');
    const std::string tail(70, 'z');
    for (const std::string& piece : pieces) {
        const std::string alone = inner(piece);
        for (size_t at = 0; at <= plain.size(); ++at) {
            const std::string head = plain.substr(0, at);
            // ASSERT stops at the first difference; with 261 pieces at 101 places each, EXPECT
            // could print thousands of failures.
            ASSERT_EQ(inner(head + piece + tail), head + alone + tail) << "at " << at << ": " << alone;
            // The b between the two pieces keeps them apart, so each is still judged by itself.
            ASSERT_EQ(inner(head + piece + "b" + piece + tail), head + alone + "b" + alone + tail)
                << "twice, at " << at << ": " << alone;
        }
    }
    // 5000 bytes run through the values 0 to 31 again and again, so nearly the whole text needs
    // escapes. The expected text is gathered from one-byte calls, and the plain tail shows that
    // normal copying resumes after the growth.
    std::string controls, shown;
    for (int n = 0; n < 5000; ++n) {
        controls += static_cast<char>(n % 32);
        shown += inner(std::string(1, static_cast<char>(n % 32)));
    }
    EXPECT_EQ(inner(controls + tail), shown + tail);
}

}  // namespace
}  // namespace comm_host
