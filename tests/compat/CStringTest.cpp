/*
 * Exercises the CString string class through its public calls: sharing of the empty text, copying,
 * appending, direct buffer access, searching, slicing, trimming, upper-casing and formatting. The
 * tests stand alone, each building its own strings and mostly comparing them through one helper
 * that respects the stored length. The formatting test alone touches process-wide state, the
 * numeric locale, and puts it back before it ends.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "compat/CString.h"

namespace {

// Built from pointer and length, so a zero byte inside the text is compared too instead of ending
// it.
std::string str(const CString& s) { return std::string(s.GetString(), static_cast<size_t>(s.GetLength())); }

TEST(CString, EmptyTextsShareTheNilText) {
    CString a, b("");
    EXPECT_EQ(a.GetString(), _afxPchNil);
    EXPECT_EQ(b.GetString(), _afxPchNil);
    EXPECT_EQ(a.GetLength(), 0);
}

TEST(CString, CopiesAreIndependent) {
    CString a("abc");
    CString b(a);
    b += 'd';
    a = b;
    a += "e";
    EXPECT_EQ(str(b), "abcd");
    EXPECT_EQ(str(a), "abcde");
    // The argument points into a's own buffer, so the assignment must not free or overwrite that
    // text before it has been copied.
    a = a.GetString() + 1;  // source inside the target
    EXPECT_EQ(str(a), "bcde");
    a += a;
    EXPECT_EQ(str(a), "bcdebcde");
}

TEST(CString, AppendingOneCharAddsExactlyThatByte) {
    CString s;
    s += '\xE4';
    s += '\0';
    s += 'x';
    ASSERT_EQ(s.GetLength(), 3);
    EXPECT_EQ(static_cast<unsigned char>(s[0]), 0xE4);
    EXPECT_EQ(s[1], '\0');
    EXPECT_EQ(s[2], 'x');
}

TEST(CString, BufferSetLengthAndRelease) {
    CString s("ab");
    char* p = s.GetBufferSetLength(5);
    EXPECT_EQ(s.GetLength(), 5);
    EXPECT_EQ(p[2], '\0');  // grown bytes are zero
    p[2] = 'c';
    // With -1 the length is measured up to the first zero byte: the buffer holds a, b, c, 0, 0, so
    // 5 becomes 3.
    s.ReleaseBuffer(-1);
    EXPECT_EQ(str(s), "abc");
    s.GetBufferSetLength(0);
    EXPECT_EQ(s.GetLength(), 0);
}

TEST(CString, FindMidLeftRight) {
    const CString s("a=b=c");
    EXPECT_EQ(s.Find("="), 1);
    EXPECT_EQ(s.Find("x"), -1);
    EXPECT_EQ(s.Find('c'), 4);
    EXPECT_EQ(str(s.Mid(2, 3)), "b=c");
    EXPECT_EQ(str(s.Mid(2)), "b=c");
    EXPECT_EQ(str(s.Left(1)), "a");
    EXPECT_EQ(str(s.Right(2)), "=c");
    // Counts outside the text are clipped, never read beyond it.
    EXPECT_EQ(str(s.Mid(4, 100)), "c");
    EXPECT_EQ(str(s.Mid(9, 2)), "");
    EXPECT_EQ(str(s.Left(-3)), "");
    EXPECT_EQ(str(s.Right(99)), "a=b=c");
}

TEST(CString, TrimRemovesTheSixBlanksOnly) {
    CString s(" \t\n\v\f\rx\xA0 y \r\n");
    s.TrimLeft();
    s.TrimRight();
    EXPECT_EQ(str(s), "x\xA0 y");
    CString blanks("  \t ");
    blanks.TrimLeft();
    EXPECT_EQ(blanks.GetLength(), 0);
}

TEST(CString, MakeUpperTouchesAsciiLettersOnly) {
    CString s("crc-16/modbus \xE4\xb8\xad z");
    s.MakeUpper();
    EXPECT_EQ(str(s), "CRC-16/MODBUS \xE4\xb8\xad Z");
}

TEST(CString, FormatUsesTheCLocaleAndAnyLength) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the text that the returned
    // pointer refers to.
    const std::string saved = previous != nullptr ? previous : "C";
    // A host with a decimal comma must still get a decimal point.
    const bool haveComma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr ||
                           std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
    CString s;
    s.Format("QOLT_WRITE(%d=%lf)", 2, 12.5);
    // EXPECT rather than ASSERT: a failure here still reaches the line that restores the locale.
    EXPECT_EQ(str(s), "QOLT_WRITE(2=12.500000)");
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!haveComma) GTEST_LOG_(INFO) << "no decimal-comma locale installed; checked in the C locale only";

    const std::string longText(5000, 'x');
    s.Format("%s|%02X|%04X|%.2X", longText.c_str(), 10, 0x7E, 0x7E);
    EXPECT_EQ(str(s), longText + "|0A|007E|7E");
}

}  // namespace
