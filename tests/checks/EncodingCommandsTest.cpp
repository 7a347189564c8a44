/*
 * Checks the commands that convert between UTF-8, GB18030, UTF-16 and hexadecimal text, and the
 * conversion routine ConvertCode. Most tests hand tables of argument text to a fixture, which
 * resets the variables R and S, calls the handler directly and compares its return code, R and S.
 * Others go through the device's dispatcher, which reports failures as positive numbers. Where
 * iconv is available, random text and random bytes are also converted by the C library and the two
 * results compared. Tests that replace the charset opener or the process locale change shared
 * state that has to be put back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "checks/ConvertCode.h"
#include "checks/ConvertCodeTesting.h"
#include "checks/EncodingCommands.h"
#include "tests/support/Device.h"
#include "tests/support/Utf8Text.h"

#if __has_include(<iconv.h>)
#include <iconv.h>
// The comparisons with the C library are compiled only when this is defined; the table tests do
// not depend on it.
#define COMM_TEST_HAS_ICONV 1
#endif

namespace {

using testing_support::Device;
using Handler = int (*)(QOLT_DATA&, CString&);

[[maybe_unused]] std::string hexOf(const std::string& bytes) {  // unused where there is no iconv to compare with
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Going through unsigned char keeps the index in range: E4 gives 14 and 4, while a negative
    // char would shift to a negative index.
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 0x0F];
    }
    return out;
}

// args is what stands between a command's parentheses. The markers "old" and 99 must match the
// values that call() sets beforehand.
struct Example {
    Handler handler;
    const char* args;
    int code;
    const char* result;  // R afterwards ("old": unchanged)
    int status;          // S afterwards (99: not written)
};

struct Encodings : ::testing::Test {
    // flag is a string variable whose text reads "1", so its refusal as a swap flag depends on its
    // type and not on its value.
    Encodings() { dev.host.stringVar("R", "old").intVar("S", 99).stringVar("T").stringVar("flag", "1"); }
    // Resets the opener even when a test leaves early on a failed assertion, so the next test does
    // not inherit a replacement.
    ~Encodings() override { setCharsetOpenerForTesting(nullptr); }

    // Only R, S and the list of stores are reset; T and variables added by a test keep their
    // values between calls.
    int call(Handler handler, const std::string& args) {
        dev.host.vars["R"].s = "old";
        dev.host.vars["S"].i = 99;
        dev.host.stores.clear();
        // The handler takes a non-const reference, so the text needs a named object.
        CString text(args.c_str());
        return handler(dev.data(), text);
    }
    // Each case runs on fresh R and S; a case that leaves S alone also
    // stores nothing anywhere.
    template <size_t N>
    void expectAll(const Example (&cases)[N]) {
        for (const Example& c : cases) {
            // EXPECT lets the remaining rows run after a mismatch, and the argument text
            // identifies the row.
            EXPECT_EQ(call(c.handler, c.args), c.code) << c.args;
            EXPECT_EQ(R(), c.result) << c.args;
            EXPECT_EQ(S(), c.status) << c.args;
            // Catches a handler that writes to some other variable, which comparing R and S alone
            // would miss. The std::string makes this a comparison of text, not of pointers.
            if (c.status == 99 && std::string(c.result) == "old") {
                EXPECT_TRUE(dev.host.stores.empty()) << c.args;
            }
        }
    }
    const std::string& R() const { return dev.host.getString("R"); }
    int S() const { return dev.host.getInt("S"); }

    Device dev;
};

TEST_F(Encodings, DocumentedExamples) {
    using namespace CDevBas;
    // In the four conversion commands, a fourth argument makes the UTF-8 side hexadecimal too and
    // sends the code to S. Swapping works on byte pairs, with a zero completing an odd end: "A中"
    // is 41 D6 D0, padded to 41D6 D000, and becomes D641 00D0.
    const Example cases[] = {
        {mf_Utf8ToAscii, "中,R,0", 0, "D6D0", 99},
        {mf_Utf8ToAscii, "E4B8AD,R,0,S", 0, "D6D0", 0},
        {mf_Utf8ToAscii, "e4b8ad,R,0,S", 0, "D6D0", 0},
        {mf_Utf8ToAscii, ",R,0", 0, "", 99},
        {mf_Utf8ToAscii, "中,R,1", 0, "D0D6", 99},
        {mf_Utf8ToAscii, "A中,R,1", 0, "D64100D0", 99},
        {mf_Utf8ToUnicode, "A,R,0", 0, "41000000", 99},
        {mf_Utf8ToUnicode, "A,R,1", 0, "00410000", 99},
        {mf_Utf8ToUnicode, ",R,0", 0, "0000", 99},
        {mf_Utf8ToUnicode, "4100,R,0,S", 0, "41000000", 0},  // the source ends at its zero byte
        {mf_AsciiToUtf8, "D6D0,R,0", 0, "中", 99},
        {mf_AsciiToUtf8, "D6D0,R,0,S", 0, "E4B8AD", 0},
        {mf_AsciiToUtf8, "D6D,R,0,S", 0, "", 0},
        {mf_AsciiToUtf8, "D0D6,R,1", 0, "中", 99},
        {mf_AsciiToUtf8, "410042,R,0", 0, "A", 99},  // the text ends at its first zero
        {mf_UnicodeToUtf8, "2D4E,R,0", 0, "中", 99},
        {mf_UnicodeToUtf8, "4E2D,R,1", 0, "中", 99},
        {mf_UnicodeToUtf8, "2D4E00,R,0", 0, "中", 99},
        {mf_UnicodeToUtf8, "2D4E,R,0,S", 0, "E4B8AD", 0},
        {mf_UnicodeToUtf8, "41004200,R,0", 0, "AB", 99},  // last byte zero: no terminator added
        {mf_UnicodeToUtf8, ",R,0,S", 0, "", 0},
        {mf_FormatUtf8, "中,R", 0, "E4B8AD", 99},
        {mf_FormatUtf8, "中,R,1,S", 0, "B8E400AD", 0},
        {mf_FormatUtf8, "中,R,0,S", 0, "E4B8AD", 0},
        {mf_FormatUtf8, ",R", 0, "", 99},
        {HexstrToStr, "414243,R,0,S", 0, "ABC", 0},
        {HexstrToStr, "410042,R,0,S", 0, "A", 0},
        {HexstrToStr, "4241,R,1,S", 0, "AB", 0},
        {HexstrToStr, "41424,R,0,S", -2, "old", -2},
        {HexstrToStr, ",R,0,S", -2, "old", -2},
    };
    expectAll(cases);
}

// Mended: room for every character, so two U+00A9 (four bytes each in
// GB18030) are converted whole, and no zero bytes are added.
TEST_F(Encodings, RoomForEveryCharacterAndNoPadding) {
    using namespace CDevBas;
    // U+1F600 takes two UTF-16 units, D83D and DE00. In little-endian order they read 3DD8 00DE,
    // followed by the 0000 terminator.
    const Example cases[] = {
        {mf_Utf8ToAscii, "©©,R,0", 0, "8130843881308438", 99},
        {mf_Utf8ToAscii, "C2A9C2A9,R,0,S", 0, "8130843881308438", 0},
        {mf_Utf8ToAscii, "😀,R,0", 0, "9439FC36", 99},
        {mf_Utf8ToUnicode, "😀,R,0", 0, "3DD800DE0000", 99},
        // Input the source encoding cannot take is dropped; the rest stands.
        {mf_Utf8ToAscii, "41FF42,R,0,S", 0, "4142", 0},
        {mf_Utf8ToAscii, "41E4B8,R,0,S", 0, "41", 0},  // cut short at the end
        {mf_Utf8ToUnicode, "41FF42,R,0,S", 0, "410042000000", 0},
        {mf_AsciiToUtf8, "41FF42,R,0,S", 0, "4142", 0},
        {mf_UnicodeToUtf8, "00D84100,R,0,S", 0, "41", 0},  // lone surrogate
    };
    expectAll(cases);
}

TEST_F(Encodings, BadArgumentsAndCounts) {
    using namespace CDevBas;
    // A numeric variable, for the rows where the source must be a string.
    dev.host.intVar("number", 5);
    // A wrong argument count gives -1 and leaves S alone, even if S was named. With four
    // arguments, S receives the same code as the return value. mf_FormatUtf8 answers a numeric
    // source with -1 where the others give -2. An empty hexadecimal source is an error for
    // mf_Utf8ToUnicode, though mf_UnicodeToUtf8 accepts one.
    const Example cases[] = {
        {mf_Utf8ToAscii, "A,R", -1, "old", 99},
        {mf_Utf8ToAscii, "A,R,0,S,X", -1, "old", 99},
        {mf_Utf8ToUnicode, "A", -1, "old", 99},
        {mf_AsciiToUtf8, "41,R", -1, "old", 99},
        {mf_UnicodeToUtf8, "41,R,0,S,X", -1, "old", 99},
        {mf_FormatUtf8, "A,R,0", -1, "old", 99},
        {mf_FormatUtf8, "A", -1, "old", 99},
        {HexstrToStr, "41,R,0", -1, "old", 99},
        // A string variable as the swap flag.
        {mf_Utf8ToAscii, "A,R,flag", -2, "old", 99},
        {mf_Utf8ToUnicode, "A,R,flag", -2, "old", 99},
        {mf_AsciiToUtf8, "41,R,flag", -2, "old", 99},
        {mf_UnicodeToUtf8, "4100,R,flag", -2, "old", 99},
        {mf_Utf8ToAscii, "41,R,flag,S", -2, "old", -2},
        {mf_FormatUtf8, "A,R,flag,S", -2, "old", -2},
        {HexstrToStr, "41,R,flag,S", -2, "old", -2},
        // A numeric variable as the source.
        {mf_Utf8ToAscii, "number,R,0", -2, "old", 99},
        {mf_Utf8ToUnicode, "number,R,0,S", -2, "old", -2},
        {mf_AsciiToUtf8, "number,R,0,S", -2, "old", -2},
        {mf_UnicodeToUtf8, "number,R,0", -2, "old", 99},
        {mf_FormatUtf8, "number,R", -1, "old", 99},
        {mf_FormatUtf8, "number,R,0,S", -1, "old", -1},
        {HexstrToStr, "number,R,0,S", -2, "old", -2},
        // Four arguments take hexadecimal text, which must convert.
        {mf_Utf8ToAscii, "414,R,0,S", -2, "old", -2},
        {mf_Utf8ToUnicode, ",R,0,S", -2, "old", -2},
    };
    expectAll(cases);
}

TEST_F(Encodings, SwapFlagCountsOnlyWhenItRoundsToOne) {
    // A numeric variable is a valid flag, unlike the string variable in the table of bad
    // arguments.
    dev.host.doubleVar("d", 0.6);
    // 0.5 and 0.6 round up to 1 and 1.4 rounds down to it; blanks around the number do not matter.
    const char* const flags[] = {"1", "0.5", "1.4", "d", " 1 "};
    // 1.5 rounds to 2 and therefore does not swap. 2 and -1 show that being non-zero is not
    // enough, and text that is no number counts as no swap.
    const char* const others[] = {"0", "2", "-1", "1.5", "abc", ""};
    for (const char* flag : flags) {
        call(CDevBas::mf_Utf8ToUnicode, std::string("A,R,") + flag);
        // "A" is the unit 0041, so the first byte shows the order: 00 when swapped, 41 when not.
        // The last four digits are the terminator.
        EXPECT_EQ(R(), "00410000") << flag;
    }
    for (const char* flag : others) {
        call(CDevBas::mf_Utf8ToUnicode, std::string("A,R,") + flag);
        EXPECT_EQ(R(), "41000000") << flag;
    }
}

// Stands in for the charset opener and refuses every pair of encodings.
std::unique_ptr<charset::Conversion> openNothing(const char*, const char*) { return nullptr; }

// Mended: a conversion that cannot be opened fails with -3, reports it in
// the status and leaves the result alone.
TEST_F(Encodings, ConversionThatCannotBeOpenedFails) {
    using namespace CDevBas;
    // Stays in force until the fixture's destructor resets it, so the dispatcher call at the end
    // of the test fails as well.
    setCharsetOpenerForTesting(openNothing);
    // Empty sources fail too, so the opening is attempted even with nothing to convert. The last
    // two rows succeed because turning bytes into hexadecimal and back needs no charset
    // conversion.
    const Example cases[] = {
        {mf_Utf8ToAscii, "A,R,0", -3, "old", 99},      {mf_Utf8ToAscii, "41,R,0,S", -3, "old", -3},
        {mf_Utf8ToUnicode, ",R,0", -3, "old", 99},     {mf_Utf8ToUnicode, "41,R,1,S", -3, "old", -3},
        {mf_AsciiToUtf8, "D6D0,R,0", -3, "old", 99},   {mf_AsciiToUtf8, ",R,0,S", -3, "old", -3},
        {mf_UnicodeToUtf8, "2D4E,R,0", -3, "old", 99}, {mf_UnicodeToUtf8, "2D4E,R,0,S", -3, "old", -3},
        {mf_FormatUtf8, "A,R", 0, "41", 99},           {HexstrToStr, "41,R,0,S", 0, "A", 0},
    };
    expectAll(cases);
    // The dispatcher turns the handler's -3 into 3.
    EXPECT_EQ(dev.run("UTF8TOASCII(41,R,0,S)"), 3);
}

// Command names work in either letter case. These calls bypass call(), so R is not reset between
// them; each expected value differs from the one before it, so a command that stored nothing would
// be noticed.
TEST_F(Encodings, ThroughTheDispatcher) {
    EXPECT_EQ(dev.run("utf8toascii(E4B8AD,R,0,S)"), 0);
    EXPECT_EQ(R(), "D6D0");
    EXPECT_EQ(dev.run("UNICODETOUTF8(2D4E,R,0)"), 0);
    EXPECT_EQ(R(), "中");
    // Five digits do not form whole bytes; the handler's -2 arrives here as 2.
    EXPECT_EQ(dev.run("HEXSTRTOSTR(41424,R,0,S)"), 2);
    EXPECT_EQ(dev.run("FORMATUTF8(中,R)"), 0);
    EXPECT_EQ(R(), "E4B8AD");
}

// Decimal numbers are read the same whatever the process locale; a host
// with a decimal comma must not turn 1.0 into 1 followed by junk.
TEST_F(Encodings, NumbersIgnoreTheProcessLocale) {
    // Names for the same locale differ between systems, so several spellings are tried.
    const char* const candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "nl_NL.UTF-8"};
    // Copied at once, because a later setlocale call may overwrite the string it returned.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* chosen = nullptr;
    for (const char* name : candidates) {
        // A failed attempt leaves the locale as it was, so nothing needs restoring when the test
        // is skipped.
        if (std::setlocale(LC_ALL, name) != nullptr) {
            chosen = name;
            break;
        }
    }
    if (chosen == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
    // If reading stopped at the point, 0.6 would become 0 and the result would be 41000000,
    // without the swap.
    call(CDevBas::mf_Utf8ToUnicode, "A,R,0.6");
    const std::string swapped = R();
    // Here a cut at the point would turn 4.6 into 4. The expected 4B37 is the CRC-16/MODBUS value
    // for these nine digits.
    dev.run("CHECKCRC(123456789,4.6,R)");
    const std::string preset = R();
    // Both results are already copied, so the locale is restored before any expectation can fail.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(swapped, "00410000") << chosen;
    EXPECT_EQ(preset, "4B37") << chosen;
}

TEST(ConvertCode, ClearsTheRoomAndCountsItDown) {
    char in[] = "A\xE4\xB8\xAD";
    char out[8];
    // The filler shows that zeros found later were written by the call.
    std::memset(out, 'x', sizeof out);
    unsigned int room = sizeof out;
    EXPECT_EQ(CDevServer::ConvertCode("UTF-8", "UTF-16LE//IGNORE", in, 4, out, room), 0);
    // The input yields four bytes, 41 00 2D 4E, so four of the eight remain. room is both input
    // and output.
    EXPECT_EQ(room, 4u);
    // The explicit length is needed because the literal contains zeros and would otherwise end
    // after "A".
    EXPECT_EQ(std::string(out, 8), std::string("A\0\x2D\x4E\0\0\0\0", 8));

    // No room for the second character: the first stays, failure reported.
    room = 3;
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(CDevServer::ConvertCode("UTF-8", "UTF-16LE//IGNORE", in, 4, out, room), CONVERT_CODE_FAILED);
    EXPECT_EQ(room, 1u);
    // The third byte was cleared although no character fitted there; the fourth lies beyond the
    // stated room and keeps its filler.
    EXPECT_EQ(std::string(out, 4), std::string("A\0\0x", 4));
}

TEST(ConvertCode, UnknownEncodingFailsAndLeavesTheOutputAlone) {
    char in[] = "A";
    char out[4] = {'x', 'x', 'x', 'x'};
    unsigned int room = sizeof out;
    EXPECT_EQ(CDevServer::ConvertCode("UTF-8", "NO-SUCH-CODE//IGNORE", in, 1, out, room), CONVERT_CODE_FAILED);
    // Room and filler are both untouched: an encoding that cannot be opened is detected before the
    // output is cleared.
    EXPECT_EQ(room, 4u);
    EXPECT_EQ(std::string(out, 4), "xxxx");
    size_t left = sizeof out;
    // The unknown name is now the first encoding instead of the second, and convertCode names the
    // reason where ConvertCode returns its general failure code.
    EXPECT_EQ(convertCode("NO-SUCH-CODE", "UTF-8", in, 1, out, left), CodeConversion::CannotOpen);
}

#ifdef COMM_TEST_HAS_ICONV

// The C library's iconv called directly, with ample room: the bytes it
// produces from `input`.
std::string iconvReference(const char* from, const char* to, const std::string& input) {
    // iconv_open takes the target encoding first, the reverse of this function's parameters.
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(static_cast<intptr_t>(-1))) return "<cannot open>";
    // Four output bytes for each input byte, plus eight, leave space for the widest growth used
    // here: one ASCII byte becomes two in UTF-16, and two bytes of UTF-8 can become four in
    // GB18030.
    std::string out(4 * input.size() + 8, '\0');
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char* target = &out[0];
    size_t outLeft = out.size();
    // The return value is not examined, since iconv reports an error for a sequence cut short at
    // the end even though the output before it stands. outLeft tells how much was produced.
    iconv(cd, &in, &inLeft, &target, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// Without a zero, find returns npos and substr keeps the whole string.
std::string upToZero(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

using testing_support::appendUtf8;

// Random text of ASCII, CJK and other characters: Latin-1, Greek and
// Cyrillic, the few code points where GB18030 decoders are known to differ
// (U+1E3F, U+E7C7), private use, CJK extension B and emoji.
std::string randomText(std::mt19937& rng, int characters) {
    struct Range {
        uint32_t first, last;
    };
    // Both ends are included. No range contains zero, which would end a source early, or the
    // surrogates D800 to DFFF, which have no valid UTF-8 form.
    static const Range ranges[] = {
        {0x20, 0x7E},       {0x01, 0x7F},       {0x4E00, 0x9FFF}, {0x3000, 0x30FF}, {0xAC00, 0xD7A3},
        {0xA0, 0xFF},       {0x370, 0x4FF},     {0x1E3F, 0x1E3F}, {0xE7C7, 0xE7C7}, {0xE000, 0xF8FF},
        {0x20000, 0x2A6DF}, {0x1F300, 0x1F64F}, {0xFF00, 0xFFEF}, {0x2000, 0x2BFF}, {0xFFFD, 0xFFFD},
    };
    // Each of the 15 ranges is equally likely whatever its size, so a range of one code point such
    // as U+1E3F turns up about once in 15 characters.
    std::uniform_int_distribution<size_t> pick(0, sizeof ranges / sizeof ranges[0] - 1);
    std::string text;
    for (int k = 0; k < characters; ++k) {
        const Range& r = ranges[pick(rng)];
        appendUtf8(text, std::uniform_int_distribution<uint32_t>(r.first, r.last)(rng));
    }
    return text;
}

TEST_F(Encodings, RandomTextAgreesWithTheCLibrarysIconv) {
    // The fixed seed repeats the same texts on every run with the same library.
    std::mt19937 rng(1222);
    for (int trial = 0; trial < 200; ++trial) {
        // Lengths run from 0 to 39, five times each, so the empty text is covered.
        const std::string text = randomText(rng, trial % 40);
        SCOPED_TRACE(hexOf(text));
        // The text goes through a variable because it may contain commas, which would split the
        // argument list.
        dev.host.vars["T"].s = text;
        // A few code points (some private-use ones) have no GB18030 form in
        // the C library: they are dropped on the way there.
        const std::string gb = iconvReference("UTF-8", "GB18030//IGNORE", text);
        // The added zero becomes the 16-bit terminator that mf_Utf8ToUnicode puts at the end of
        // its result.
        const std::string utf16 = iconvReference("UTF-8", "UTF-16LE//IGNORE", text + std::string(1, '\0'));
        const std::string utf16be = iconvReference("UTF-8", "UTF-16BE//IGNORE", text + std::string(1, '\0'));
        const std::string fromGb = upToZero(iconvReference("GB18030", "UTF-8//IGNORE", gb + std::string(1, '\0')));
        // Tests the reference itself: the text must survive the way to UTF-16 and back, since it
        // is later expected unchanged from mf_UnicodeToUtf8.
        EXPECT_EQ(upToZero(iconvReference("UTF-16LE", "UTF-8", utf16)), text);

        ASSERT_EQ(call(CDevBas::mf_Utf8ToAscii, "T,R,0"), 0);
        ASSERT_EQ(R(), hexOf(gb));
        // An empty text gives an empty hexadecimal source, which this form refuses with -2,
        // leaving no converted result to compare.
        ASSERT_EQ(call(CDevBas::mf_Utf8ToAscii, hexOf(text) + ",R,0,S"), text.empty() ? -2 : 0);
        if (!text.empty()) {
            ASSERT_EQ(R(), hexOf(gb));
        }
        ASSERT_EQ(call(CDevBas::mf_Utf8ToUnicode, "T,R,0"), 0);
        ASSERT_EQ(R(), hexOf(utf16));
        ASSERT_EQ(call(CDevBas::mf_Utf8ToUnicode, "T,R,1"), 0);
        ASSERT_EQ(R(), hexOf(utf16be));

        ASSERT_EQ(call(CDevBas::mf_AsciiToUtf8, hexOf(gb) + ",R,0"), 0);
        ASSERT_EQ(R(), fromGb);
        ASSERT_EQ(call(CDevBas::mf_AsciiToUtf8, hexOf(gb) + ",R,0,S"), 0);
        ASSERT_EQ(R(), hexOf(fromGb));
        // The source includes its terminator, and the text returned must stop before it.
        ASSERT_EQ(call(CDevBas::mf_UnicodeToUtf8, hexOf(utf16) + ",R,0"), 0);
        ASSERT_EQ(R(), text);
        ASSERT_EQ(call(CDevBas::mf_UnicodeToUtf8, hexOf(utf16be) + ",R,1,S"), 0);
        ASSERT_EQ(R(), hexOf(text));
    }
}

// Random bytes are mostly not valid in the source encoding: what iconv
// skips under "//IGNORE" is dropped, exactly as the C library does it.
TEST_F(Encodings, InvalidInputIsSkippedAsTheCLibrarySkipsIt) {
    std::mt19937 rng(99);
    // Zero is left out because it would end the source and hide the bytes after it.
    std::uniform_int_distribution<int> byte(1, 255);
    for (int trial = 0; trial < 300; ++trial) {
        std::string bytes(static_cast<size_t>(trial % 24), '\0');
        for (char& b : bytes) b = static_cast<char>(byte(rng));
        SCOPED_TRACE(hexOf(bytes));
        const std::string hex = hexOf(bytes);
        // A single byte at the end is no UTF-16 unit, so the reference drops it: five bytes become
        // four, then two zeros are added as the terminator.
        std::string even = bytes.substr(0, bytes.size() & ~size_t{1});
        if (even.empty() || even.back() != '\0') even += std::string(2, '\0');

        ASSERT_EQ(call(CDevBas::mf_AsciiToUtf8, hex + ",R,0,S"), 0);
        ASSERT_EQ(R(), hexOf(upToZero(iconvReference("GB18030", "UTF-8//IGNORE", bytes + std::string(1, '\0')))));
        ASSERT_EQ(call(CDevBas::mf_UnicodeToUtf8, hex + ",R,0,S"), 0);
        // The cut is made on the UTF-8 result, where a zero byte can only be the terminator; in
        // UTF-16 ordinary characters contain zero bytes.
        ASSERT_EQ(R(), hexOf(upToZero(iconvReference("UTF-16LE", "UTF-8//IGNORE", even))));
        // The two commands with a UTF-8 source refuse empty hexadecimal text, while the two above
        // accept it.
        if (!bytes.empty()) {
            ASSERT_EQ(call(CDevBas::mf_Utf8ToAscii, hex + ",R,0,S"), 0);
            ASSERT_EQ(R(), hexOf(iconvReference("UTF-8", "GB18030//IGNORE", bytes)));
            ASSERT_EQ(call(CDevBas::mf_Utf8ToUnicode, hex + ",R,0,S"), 0);
            // The zero is added for the UTF-16 reference but not for GB18030, whose result carries
            // no terminator.
            ASSERT_EQ(R(), hexOf(iconvReference("UTF-8", "UTF-16LE//IGNORE", bytes + std::string(1, '\0'))));
        }
    }
}

#endif  // COMM_TEST_HAS_ICONV

}  // namespace
