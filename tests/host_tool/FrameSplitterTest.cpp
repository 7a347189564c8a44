/*
 * Checks how a stream of received bytes is cut into frames. A rule is parsed from text, with the
 * device settings behind it for "endmode", and goes to a FrameSplitter; this is fed pieces and
 * silences and then finished, and the frames it gave are compared in order. Since the splitter
 * keeps its state between pieces, the cases break the input at awkward places. The last test looks
 * at the parsing alone, with its limits and messages.
 */
#include <gtest/gtest.h>

#include "tool/FrameSplitter.h"

namespace comm_host {
namespace {

using Kind = Frame::Kind;

// Holds just the kind and the bytes of a frame, so that a comparison does not depend on the clock
// time given to feed.
struct Shown {
    Kind kind;
    std::string bytes;
    bool operator==(const Shown& other) const { return kind == other.kind && bytes == other.bytes; }
};

// gtest uses this to print a mismatch. It has to stand in the same namespace as Shown to be found;
// the kind appears as its number.
std::ostream& operator<<(std::ostream& out, const Shown& shown) {
    return out << static_cast<int>(shown.kind) << ":\"" << shown.bytes << "\"";
}

// "|" in a piece is a silence long enough for the rule; the splitter is
// finished after the last piece.
std::vector<Shown> split(const SplitRule& rule, const std::vector<std::string>& pieces) {
    // One splitter serves the whole list, so an unfinished frame carries over from piece to piece,
    // and the frames collect in one vector in the order they were cut.
    FrameSplitter splitter(rule);
    std::vector<Frame> frames;
    for (const std::string& piece : pieces) {
        if (piece == "|") {
            splitter.silence(frames);
            continue;
        }
        splitter.feed(reinterpret_cast<const unsigned char*>(piece.data()), piece.size(),
                      std::chrono::system_clock::now(), frames);
    }
    splitter.finish(frames);
    std::vector<Shown> shown;
    for (const Frame& f : frames) shown.push_back({f.kind, f.bytes});
    return shown;
}

// The 20 is the silence in milliseconds used when the text names none. If the text is refused, the
// failure is recorded and a default rule is returned.
SplitRule rule(const std::string& text, DeviceSettings settings = {}) {
    SplitRule made;
    std::string error;
    EXPECT_TRUE(parseSplitRule(text, settings, 20, made, error)) << text << ": " << error;
    return made;
}

TEST(FrameSplitter, CutsByEachRuleWhereverThePiecesBreak) {
    DeviceSettings startStop;
    startStop.values[DeviceSettings::EndMode] = 4;
    startStop.values[DeviceSettings::StartChar] = '<';
    startStop.values[DeviceSettings::StopChar] = '>';
    // Two cases are worth tracing. For "zz<a" then "<b>", the second "<" starts afresh, so "<a" is
    // given up as outside and "<b>" is the frame. For the stop string 0D 0A, "\r\r\n" needs the
    // second "\r" to count as a new beginning of the match; a splitter that dropped it would miss
    // the end.
    const struct {
        const char* what;
        SplitRule rule;
        std::vector<std::string> pieces;
        std::vector<Shown> frames;
    } cases[] = {
        {"stop character across pieces",
         rule("stopchar=13"),
         {"A", "B\rC", "D\r\r"},
         {{Kind::Complete, "AB\r"}, {Kind::Complete, "CD\r"}, {Kind::Complete, "\r"}}},
        {"stop character, the rest incomplete",
         rule("stopchar=0x0A"),
         {"x\ny"},
         {{Kind::Complete, "x\n"}, {Kind::Incomplete, "y"}}},
        {"a silence does not end a stop-character frame",
         rule("stopchar=13"),
         {"AB", "|", "C\r"},
         {{Kind::Complete, "ABC\r"}}},
        {"length",
         rule("length=2"),
         {"abc", "de"},
         {{Kind::Complete, "ab"}, {Kind::Complete, "cd"}, {Kind::Incomplete, "e"}}},
        {"silence ends a frame, several silences make no empty ones",
         rule("silence"),
         {"12", "3", "|", "|", "45", "|"},
         {{Kind::Complete, "123"}, {Kind::Complete, "45"}}},
        {"silence: what is left at the end is a whole frame", rule("silence=5"), {"ab"}, {{Kind::Complete, "ab"}}},
        {"stop string split between pieces",
         rule("stopstring=0d0A"),
         {"OK\r", "\n", "\r\r\n"},
         {{Kind::Complete, "OK\r\n"}, {Kind::Complete, "\r\r\n"}}},
        {"start and stop: noise outside, the last start byte begins the frame",
         rule("endmode", startStop),
         {"zz<a", "<b>", "q", "|", "<c"},
         {{Kind::Outside, "zz"},
          {Kind::Outside, "<a"},
          {Kind::Complete, "<b>"},
          {Kind::Outside, "q"},
          {Kind::Incomplete, "<c"}}},
        {"start and stop: a stop byte outside a frame ends nothing",
         rule("endmode", startStop),
         {">x<y>"},
         {{Kind::Outside, ">x"}, {Kind::Complete, "<y>"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(split(c.rule, c.pieces), c.frames);
    }
}

TEST(FrameSplitter, StopCharacterOrLengthEndsAtWhicheverComesFirst) {
    DeviceSettings settings;
    settings.values[DeviceSettings::EndMode] = 3;
    settings.values[DeviceSettings::StopLength] = 3;
    settings.values[DeviceSettings::StopChar] = ';';
    // Traced with length 3: "a;" ends at the stop character after two bytes, "bcd" ends by length,
    // and in "ef;" both come at the same byte, which must give one frame and no empty one after
    // it.
    EXPECT_EQ(split(rule("endmode", settings), {"a;bcdef;"}),
              (std::vector<Shown>{{Kind::Complete, "a;"}, {Kind::Complete, "bcd"}, {Kind::Complete, "ef;"}}));
}

TEST(FrameSplitter, AFrameThatNeverEndsIsShownInPiecesOfTheLimit) {
    // Twice the limit and five bytes more, so two full cuts are due and five bytes remain for an
    // ordinary frame.
    const std::string endless(MAX_FRAME_BYTES * 2 + 5, 'x');
    for (const char* text : {"silence", "stopchar=13"}) {
        SCOPED_TRACE(text);
        // The final "\r" is the stop character for one rule and plain data for the other, whose
        // frame is closed by finish. Either way the last frame holds the five left-over bytes and
        // the "\r".
        const std::vector<Shown> frames = split(rule(text), {endless, "\r"});
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(frames[0], (Shown{Kind::Cut, std::string(MAX_FRAME_BYTES, 'x')}));
        EXPECT_EQ(frames[1], (Shown{Kind::Cut, std::string(MAX_FRAME_BYTES, 'x')}));
        EXPECT_EQ(frames[2].bytes, "xxxxx\r");
    }
}

TEST(FrameSplitter, RulesFromTheSettingsAndFromSplitText) {
    const auto settingsWith = [](int mode, int wait, int length) {
        DeviceSettings s;
        s.values[DeviceSettings::EndMode] = mode;
        s.values[DeviceSettings::Wait] = wait;
        s.values[DeviceSettings::StopLength] = length;
        return s;
    };
    // For a refused text the expected kind and silence are mere fillers and are not compared. The
    // expected error is a part of the message, so a case can name just the words that matter to
    // it.
    const struct {
        std::string text;
        DeviceSettings settings;
        bool ok;
        SplitRule::Kind kind;
        unsigned int silenceMs;
        std::string error;
    } cases[] = {
        {"endmode", settingsWith(0, 500, 8), true, SplitRule::Kind::StopChar, 20, ""},
        {"endmode", settingsWith(1, 500, 8), true, SplitRule::Kind::Length, 20, ""},
        {"endmode", settingsWith(2, 150, 8), true, SplitRule::Kind::Silence, 150, ""},  // the wait time
        {"endmode", settingsWith(3, 500, 8), true, SplitRule::Kind::StopCharOrLength, 20, ""},
        {"endmode", settingsWith(4, 500, 8), true, SplitRule::Kind::StartStop, 20, ""},
        {"endmode", settingsWith(7, 500, 8), false, {}, 0, "end mode 7 cuts no frames; give --split"},
        {"endmode", settingsWith(1, 500, 0), false, {}, 0, "end mode 1 with stop length 0 cuts no frames"},
        {"silence", {}, true, SplitRule::Kind::Silence, 20, ""},  // the line's reply gap
        {"silence=75", {}, true, SplitRule::Kind::Silence, 75, ""},
        {"silence=0", {}, false, {}, 0, "--split silence=MS takes 1 to 60000 ms"},
        {"stopchar=256", {}, false, {}, 0, "--split stopchar=N takes a byte value"},
        {"stopchar=", {}, false, {}, 0, "takes a byte value"},
        {"length=0", {}, false, {}, 0, "--split length=N takes 1 to 1048576"},
        {"stopstring=0D0", {}, false, {}, 0, "takes bytes in hexadecimal"},
        {"stopstring=0G", {}, false, {}, 0, "takes bytes in hexadecimal"},
        {"stopchar", {}, false, {}, 0, "use endmode, silence[=MS], stopchar=N, length=N or stopstring=HEX"},
        {"lines", {}, false, {}, 0, "--split 'lines'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SplitRule made;
        std::string error;
        // Stops at a wrong verdict, since the checks below read either the rule or the error,
        // depending on which one was expected.
        ASSERT_EQ(parseSplitRule(c.text, c.settings, 20, made, error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(made.kind, c.kind);
            EXPECT_EQ(made.silenceMs, c.silenceMs);
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

}  // namespace
}  // namespace comm_host
