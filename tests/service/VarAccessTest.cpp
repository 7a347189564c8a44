/*
 * Exercises how a parameter name becomes a value: a name the host knows is read as that variable,
 * other text as a literal. The fixture gives each test a fresh device whose host holds a double,
 * an integer and a string. Calls go in through the device's context, and the tests then check the
 * returned code, the output argument and what the fake host recorded. Later tests need no fixture:
 * they cover a device without a host, the text-to-number and double-to-integer conversions, and
 * literals under a comma locale.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "service/Numeric.h"
#include "service/VarAccess.h"
#include "tests/support/Device.h"
#include "frame/DevCtrlTesting.h"

namespace {

using testing_support::Device;

struct VarFixture : ::testing::Test {
    VarFixture() {
        dev.host.doubleVar("d", 2.5).intVar("i", 7).stringVar("s", "text");
    }
    Device dev;
};

TEST_F(VarFixture, NumberRead) {
    struct Case {
        const char* name;
        double value;
        int result;
    };
    // Text that is no variable succeeds even without digits: "abc", "" and blanks all give 0 with
    // result 1. Only the string variable makes the number read fail.
    const Case cases[] = {
        {"d", 2.5, 1},   {"i", 7.0, 1},    {"s", 0.0, 0},  {" 12.5 ", 12.5, 1}, {"-3", -3.0, 1},
        {"abc", 0.0, 1}, {"", 0.0, 1},     {"   ", 0.0, 1}, {"1e3", 1000.0, 1}, {"--5", 5.0, 1},
    };
    for (const Case& c : cases) {
        // The preset 99 shows that the output is written on failure too: "s" returns 0 and leaves
        // 0.0, not 99.
        double out = 99.0;
        EXPECT_EQ(CDevServer::SvrGetParaValue(dev.data(), c.name, out), c.result) << c.name;
        EXPECT_EQ(out, c.value) << c.name;
    }
}

TEST_F(VarFixture, TextRead) {
    CString out("old");
    EXPECT_EQ(CDevServer::SvrGetParaValue(dev.data(), "i", out), 0);
    // A refused text read empties the output, so a caller cannot keep a default in it across the
    // call.
    EXPECT_EQ(out.GetLength(), 0);
    EXPECT_EQ(CDevServer::SvrGetParaValue(dev.data(), "s", out), 1);
    EXPECT_STREQ(out.GetString(), "text");
    EXPECT_EQ(CDevServer::SvrGetParaValue(dev.data(), " lit ", out), 1);
    EXPECT_STREQ(out.GetString(), " lit ");  // literals stay untrimmed
}

// A name reaches the host's lookups written into a small buffer when it is
// short and as a copy when it is long: every length either side of the
// boundary, the terminator included, finds its variable.
TEST(VarAccessNames, EveryLengthAroundTheInPlaceLimitFindsItsVariable) {
    Device dev;
    const size_t lengths[] = {1, 46, 47, 48, 49, 50, 200, 254, 255, 256, 257, 258, 1000};
    // Each value names its own length. A name cut from 48 to 47 characters would still find a
    // variable, but with "value 47", so the text check catches what the result code would miss.
    for (size_t length : lengths) dev.host.stringVar(std::string(length, 'n'), "value " + std::to_string(length));
    for (size_t length : lengths) {
        CString out;
        EXPECT_EQ(CDevServer::SvrGetParaValue(dev.data(), std::string(length, 'n').c_str(), out), 1) << length;
        EXPECT_EQ(std::string(out.GetString()), "value " + std::to_string(length)) << length;
    }
}

TEST_F(VarFixture, NumberStoreRoundsForIntegersAndRefusesStrings) {
    struct Case {
        double value;
        int stored;
    };
    // Halves round away from zero: 2.5 stores 3 and -2.5 stores -3, where truncation would give 2
    // and -2.
    for (const Case& c : {Case{2.5, 3}, Case{-2.5, -3}, Case{0.4, 0}}) {
        double v = c.value;
        EXPECT_EQ(CDevServer::SvrSetParaValue(dev.data(), "i", v), 1);
        EXPECT_EQ(dev.host.getInt("i"), c.stored) << c.value;
    }
    double v = 1.25;
    EXPECT_EQ(CDevServer::SvrSetParaValue(dev.data(), "d", v), 1);
    EXPECT_EQ(dev.host.getDouble("d"), 1.25);
    EXPECT_EQ(CDevServer::SvrSetParaValue(dev.data(), "s", v), 0);
    EXPECT_EQ(CDevServer::SvrSetParaValue(dev.data(), "nosuch", v), 0);
    // The fake host records a store before it looks the variable up, so this proves that its
    // setters were not called for "s" at all, not merely that they refused.
    EXPECT_FALSE(dev.host.stored("s"));
}

TEST_F(VarFixture, TextStoreOnlyIntoStringVariables) {
    CString t("new");
    EXPECT_EQ(CDevServer::SvrSetParaValue(dev.data(), "s", t), 1);
    EXPECT_EQ(dev.host.getString("s"), "new");
    EXPECT_EQ(CDevServer::SvrSetParaValue(dev.data(), "d", t), 0);
    EXPECT_FALSE(dev.host.stored("d"));
}

TEST_F(VarFixture, ToTRoundsAndFailsOnStrings) {
    int out = -1;
    CString name("d");
    EXPECT_EQ(to_T(dev.data(), name, out), 1);
    EXPECT_EQ(out, 3);
    name = "s";
    EXPECT_EQ(to_T(dev.data(), name, out), 0);
    // On failure the output keeps the 3 from the read before, unlike SvrGetParaValue, which
    // overwrites its number with 0.
    EXPECT_EQ(out, 3);
}

TEST_F(VarFixture, TheTypeIsPresetToMinusTwoAndTheAnswerTakenAsWritten) {
    // The type is asked with -2 preset, and what the host writes is taken
    // whatever it returns: a host that refuses the question but writes
    // "string" makes the name a string variable.
    struct Case {
        const char* name;
        bool writesOnFailure;
        int numberResult;  // of the number read
        double number;
    };
    const Case cases[] = {
        {"12.5", false, 1, 12.5},  // no variable: the literal
        {"12.5", true, 0, 0.0},    // refused, but "string" written
        {"d", false, 1, 2.5},
    };
    for (const Case& c : cases) {
        // The presets pile up over calls, and the comparison below expects exactly one entry, so
        // each read must ask for the type once.
        dev.host.varTypePresets.clear();
        // Cleared for each case, or the type set by the second one would carry over into the
        // third.
        dev.host.typeWrittenOnFailure.reset();
        if (c.writesOnFailure) dev.host.typeWrittenOnFailure = DATATYPE_STRING;
        double out = 99.0;
        EXPECT_EQ(CDevServer::SvrGetParaValue(dev.data(), c.name, out), c.numberResult) << c.name;
        EXPECT_EQ(out, c.number) << c.name;
        EXPECT_EQ(dev.host.varTypePresets, std::vector<int>{-2}) << c.name;
    }
}

TEST(VarAccessWithoutHost, EveryNameIsALiteralAndStoresFail) {
    CDevCtrl dev("d", nullptr);
    double out = 0;
    EXPECT_EQ(CDevServer::SvrGetParaValue(DevCtrlTesting::context(dev), "4.5", out), 1);
    EXPECT_EQ(out, 4.5);
    double v = 1;
    EXPECT_EQ(CDevServer::SvrSetParaValue(DevCtrlTesting::context(dev), "x", v), 0);
    DATATYPE type = DATATYPE_INT;
    // The codes have the top bit set and are negative as int, so they are compared as unsigned.
    EXPECT_EQ(static_cast<unsigned>(CDevCtrl::GetParamType_Fun(DevCtrlTesting::context(dev), "x", type)), 0x80000000u);
    // The empty name gets its own code although the host is missing here too, so that code takes
    // precedence over the one for the missing host.
    EXPECT_EQ(static_cast<unsigned>(CDevCtrl::GetParamType_Fun(DevCtrlTesting::context(dev), "", type)), 0x80000001u);
    EXPECT_EQ(static_cast<unsigned>(CDevCtrl::GetParamValue_Fun(DevCtrlTesting::context(dev), "x", DATATYPE_INT, nullptr)),
              0x80000001u);
}

TEST(LowerLayer, RejectsUnknownTypes) {
    Device dev;
    int value = 0;
    EXPECT_EQ(static_cast<unsigned>(
                  CDevCtrl::SetParamValue_Fun(dev.data(), "x", static_cast<DATATYPE>(9), &value)),
              0x80000000u);
}

TEST(Numeric, CstringToNumericRows) {
    int i = 0;
    EXPECT_EQ(cstringToNumeric("-1A", "%X", &i), 0);
    EXPECT_EQ(i, 26);  // the minus is dropped for hexadecimal
    EXPECT_EQ(cstringToNumeric("-12", "%d", &i), 0);
    EXPECT_EQ(i, -12);
    // Leading blanks and a plus are accepted and reading stops at the first character that is no
    // octal digit: 17 is 1 * 8 + 7 = 15.
    EXPECT_EQ(cstringToNumeric(" +17x", "%o", &i), 0);
    EXPECT_EQ(i, 15);
    EXPECT_EQ(cstringToNumeric("4294967297", "%u", &i), 0);
    EXPECT_EQ(i, 1);  // low 32 bits
    float f = 0;
    EXPECT_EQ(cstringToNumeric("-2.5e1", "%f", &f), 0);
    EXPECT_EQ(f, -25.0f);
    // A known value goes in first, to show that an unknown format returns 1 and leaves the target
    // alone.
    i = 5;
    EXPECT_EQ(cstringToNumeric("3", "%q", &i), 1);
    EXPECT_EQ(i, 5);
    // Formats one character off a row match no row; case does not matter.
    for (const char* format : {"%l", "%lff", "%", "%dd", ""}) EXPECT_EQ(cstringToNumeric("3", format, &i), 1) << format;
    EXPECT_EQ(i, 5);
    double d = 0;
    EXPECT_EQ(cstringToNumeric("-0.5", "%LF", &d), 0);
    EXPECT_EQ(d, -0.5);
    EXPECT_STREQ(convert_table[6].description.GetString(), convert_table[5].description.GetString());
}

TEST(Numeric, Double2Int) {
    struct Case {
        double in;
        int out;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // From 2^31 up to 2^32 the result wraps: 3e9 - 4294967296 = -1294967296. Above that it stays
    // at -1, as 5e9 and infinity show, while values below the int range stop at INT32_MIN and NaN
    // gives 0.
    const Case cases[] = {
        {2.5, 3},   {2.4, 2},         {-2.5, -3},        {-2.4, -2},          {0.0, 0},
        {1e-16, 0}, {1e-15, 0},       {0.5, 1},          {-0.5, -1},          {3e9, -1294967296},
        {5e9, -1},  {inf, -1},        {-inf, INT32_MIN}, {-3e9, INT32_MIN},   {std::nan(""), 0},
    };
    for (const Case& c : cases) {
        double v = c.in;
        EXPECT_EQ(CDevServer::Double2Int(v), c.out) << c.in;
    }
}

}  // namespace

namespace {

TEST(VarAccessLocale, LiteralsReadWithADecimalPointUnderACommaLocale) {
    // Copied into a string because a later setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // A failed setlocale changes nothing, so the skip has no locale to restore.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale installed";
    Device dev;
    double out = 0;
    CDevServer::SvrGetParaValue(dev.data(), "12.5", out);
    // Restored before the check, so that the rest of the process does not run under the comma
    // locale. A locale-bound parse would have stopped at the point and given 12.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(out, 12.5);
}

}  // namespace
