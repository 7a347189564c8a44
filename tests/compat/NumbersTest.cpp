#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "compat/Numbers.h"

// The reader and the printer must give the GNU C library's results in the C
// locale on every build. The tables hold those results and run everywhere;
// where the build's C library is the GNU one, every row and every random case
// is also checked against strtod, strtoull and snprintf themselves.
#if defined(__GLIBC__)
#define COMM_REFERENCE_C_LIBRARY 1
#else
#define COMM_REFERENCE_C_LIBRARY 0
#endif

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

std::uint64_t bitsOf(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::string hexBits(std::uint64_t bits) {
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return text;
}

std::string shown(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c >= ' ' && c <= '~') {
            out += c;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(c));
            out += escape;
        }
    }
    return "\"" + out + "\"";
}

std::string fixedText(double value) {
    CString out;
    compat::appendFixed(out, value);
    return out.GetString();
}

struct DoubleCase {
    const char* text;
    std::uint64_t bits;
    int used;  // characters read
    bool sameAsCLibrary = true;
};

TEST(ReadDouble, ReadsEveryFormOfTheCLibrary) {
    const std::uint64_t quietNan = 0x7FF8000000000000u;
    const DoubleCase cases[] = {
        {"16", bitsOf(16), 2},
        {" \t\n\v\f\r-2.5x", bitsOf(-2.5), 10},  // the six blanks, then the number up to the x
        {"+.5", bitsOf(0.5), 3},
        {"5.", bitsOf(5), 2},
        {"-0", bitsOf(-0.0), 2},
        {"", bitsOf(0), 0},
        {".", bitsOf(0), 0},
        {"-", bitsOf(0), 0},
        {"+-1", bitsOf(0), 0},
        {"abc", bitsOf(0), 0},
        {"\xA0"
         "1",
         bitsOf(0), 0},         // only the six ASCII blanks are skipped
        {"1,5", bitsOf(1), 1},  // never a decimal comma
        {"1e3", bitsOf(1000), 3},
        {"1E+3", bitsOf(1000), 4},
        {"25e-1", bitsOf(2.5), 5},
        {"1e", bitsOf(1), 1},
        {"1e+", bitsOf(1), 1},
        {"1d3", bitsOf(1), 1},  // no "d" exponent
        {"0x10", bitsOf(16), 4},
        {"0X1a", bitsOf(26), 4},
        {"-0x1.8p1", bitsOf(-3), 8},
        {"0x1.8P+1", bitsOf(3), 8},
        {"0x.8", bitsOf(0.5), 4},
        {"0x1p", bitsOf(1), 3},
        {"0x", bitsOf(0), 1},  // "0x" without digits: the "0" is the number
        {"0xg", bitsOf(0), 1},
        {"0x.p1", bitsOf(0), 1},
        {"0xinf", bitsOf(0), 1},
        {"00x10", bitsOf(0), 2},
        {"inf", bitsOf(INF), 3},
        {"INF", bitsOf(INF), 3},
        {"-Infinity", bitsOf(-INF), 9},
        {"infinit", bitsOf(INF), 3},
        {"+infinityx", bitsOf(INF), 9},
        {"in", bitsOf(0), 0},
        {"nan", quietNan, 3},
        {"-NaN", quietNan | 0x8000000000000000u, 4},
        {"nan()", quietNan, 5},
        {"nan(12)", quietNan | 12u, 7},
        {"nan(0x10)", quietNan | 0x10u, 9},
        {"nan(010)", quietNan | 8u, 8},
        {"nan(abc_1)", quietNan, 10},  // read, but no number: no payload
        {"nan(99999999999999999999)", 0x7FFFFFFFFFFFFFFFu, 25},
        {"nan(1", quietNan, 3},
        {"nan(1 2)", quietNan, 3},
        {"nan(-1)", quietNan, 3},
        {"1e400", bitsOf(INF), 5},
        {"-1e400", bitsOf(-INF), 6},
        {"1e-400", bitsOf(0), 6},
        {"-1e-400", bitsOf(-0.0), 7},
        {"0e999999999999", bitsOf(0), 14},
        {"0.0000000000000000000000000001e999999999999", bitsOf(INF), 43},
        {"1.7976931348623157e308", bitsOf(DBL_MAX), 22},
        {"1.7976931348623159e308", bitsOf(INF), 22},
        {"2.2250738585072014e-308", bitsOf(DBL_MIN), 23},
        {"4.9e-324", bitsOf(0x1p-1074), 8},
        {"2.4703282292062328e-324", bitsOf(0x1p-1074), 23},  // just above half the smallest
        {"2.4703282292062327e-324", bitsOf(0), 23},          // just below
        {"0x1p1024", bitsOf(INF), 8},
        {"0x1p-1074", bitsOf(0x1p-1074), 9},
        {"0x1p-1075", bitsOf(0), 9},  // a tie goes to the even 0
        {"0x1.8p-1075", bitsOf(0x1p-1074), 11},
        {"0x1.fffffffffffff8p0", bitsOf(2.0), 20},  // a tie goes to the even 2
        {"9007199254740993", bitsOf(9007199254740992.0), 16},
        {"9007199254740993.000000000000000000000000001", bitsOf(9007199254740994.0), 44},
        {"0.1000000000000000055511151231257827021181583404541015625", bitsOf(0.1), 57},
        {"0000000000000000000000000000000000000001", bitsOf(1), 40},
        // More hexadecimal digits than a double holds, the result below the
        // normal range: correctly rounded here, while the GNU C library of the
        // development machine (2.36) rounds it down.
        {"0x5.c1af8f5f91ea6p-1025", 0x000b835f1ebf23d5u, 23, false},
    };
    for (const DoubleCase& c : cases) {
        const char* end = nullptr;
        const double value = compat::readDouble(c.text, &end);
        EXPECT_EQ(hexBits(bitsOf(value)), hexBits(c.bits)) << shown(c.text);
        EXPECT_EQ(end - c.text, c.used) << shown(c.text);
        EXPECT_EQ(bitsOf(compat::readDouble(c.text)), c.bits) << shown(c.text) << " without an end";
#if COMM_REFERENCE_C_LIBRARY
        if (!c.sameAsCLibrary) continue;
        char* libraryEnd = nullptr;
        EXPECT_EQ(hexBits(bitsOf(std::strtod(c.text, &libraryEnd))), hexBits(c.bits)) << shown(c.text) << " strtod";
        EXPECT_EQ(libraryEnd - c.text, c.used) << shown(c.text) << " strtod";
#endif
    }
}

TEST(ReadUnsigned, ReadsAsStrtoull) {
    struct Case {
        const char* text;
        int base;
        unsigned long long value;
        int used;
    };
    const unsigned long long MAX = ULLONG_MAX;
    const Case cases[] = {
        {"  +17x", 8, 15, 5},
        {"\t-12", 10, 0ull - 12, 4},
        {"-1", 10, MAX, 2},
        {"18446744073709551615", 10, MAX, 20},
        {"18446744073709551616", 10, MAX, 20},   // too large: the largest
        {"-18446744073709551616", 10, MAX, 21},  // and not negated
        {"4294967297", 10, 4294967297ull, 10},
        {"", 10, 0, 0},
        {"abc", 10, 0, 0},
        {"--1", 10, 0, 0},
        {"1.5", 10, 1, 1},
        {"abc", 16, 0xABC, 3},
        {"0x1A", 16, 26, 4},
        {"0X1a", 16, 26, 4},
        {"-0x1", 16, MAX, 4},
        {"0x", 16, 0, 1},  // "0x" without digits: the "0" is the number
        {"0xg", 16, 0, 1},
        {"0x1A", 10, 0, 1},
        {"0x1A", 8, 0, 1},
        {"089", 8, 0, 1},
        {"0x10", 0, 16, 4},
        {"010", 0, 8, 3},
        {"10", 0, 10, 2},
        {"08", 0, 0, 1},
    };
    for (const Case& c : cases) {
        const char* end = nullptr;
        EXPECT_EQ(compat::readUnsigned(c.text, c.base, &end), c.value) << shown(c.text) << " base " << c.base;
        EXPECT_EQ(end - c.text, c.used) << shown(c.text) << " base " << c.base;
#if COMM_REFERENCE_C_LIBRARY
        char* libraryEnd = nullptr;
        EXPECT_EQ(std::strtoull(c.text, &libraryEnd, c.base), c.value) << shown(c.text) << " strtoull";
        EXPECT_EQ(libraryEnd - c.text, c.used) << shown(c.text) << " strtoull";
#endif
    }
}

TEST(AppendFixed, PrintsAsPercentLf) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {12.5, "12.500000"},
        {-3, "-3.000000"},
        {0.0, "0.000000"},
        {-0.0, "-0.000000"},
        {-1e-300, "-0.000000"},
        {0x1p-1074, "0.000000"},
        {0.0078125, "0.007812"},  // exact ties go to the even digit
        {0.0234375, "0.023438"},
        {1.0000005, "1.000001"},  // the double lies just above the half
        {0.1, "0.100000"},
        {1e23, "99999999999999991611392.000000"},
        {4294967296.0, "4294967296.000000"},
        {DBL_MAX,
         "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955863276687817154"
         "04589535143824642343213268894641827684675467035375169860499105765512820762454900903893289440758685084551"
         "33942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368."
         "000000"},
        {INF, "inf"},
        {-INF, "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), "-nan"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fixedText(c.value), c.text) << hexBits(bitsOf(c.value));
#if COMM_REFERENCE_C_LIBRARY
        char text[400];
        std::snprintf(text, sizeof text, "%lf", c.value);
        EXPECT_STREQ(text, c.text) << hexBits(bitsOf(c.value)) << " snprintf";
#endif
    }
    CString out("x=");
    compat::appendDecimal(out, LLONG_MIN);
    compat::appendDecimal(out, INT_MAX);
    EXPECT_STREQ(out.GetString(), "x=-92233720368547758082147483647");
}

// FNV-1a over every result of a random run: one figure that the builds
// without the reference library compare with the one it gives.
class Digest {
public:
    void add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t k = 0; k < size; ++k) value_ = (value_ ^ bytes[k]) * 0x100000001B3u;
    }
    void add(std::uint64_t number) {
        unsigned char bytes[8];
        for (int k = 0; k < 8; ++k) bytes[k] = static_cast<unsigned char>(number >> (8 * k));
        add(bytes, sizeof bytes);
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xCBF29CE484222325u;
};

// Texts made of pieces of every form, so that blanks, signs, prefixes,
// exponents and the words meet in every order. mt19937_64's output is fixed
// by the standard, so every build makes the same texts.
std::string randomText(std::mt19937_64& random) {
    static const char* const pieces[] = {"0",
                                         "1",
                                         "5",
                                         "9",
                                         ".",
                                         "e",
                                         "E",
                                         "p",
                                         "P",
                                         "x",
                                         "X",
                                         "0x",
                                         "+",
                                         "-",
                                         " ",
                                         "\t",
                                         "\n",
                                         "\v",
                                         "inf",
                                         "INF",
                                         "infinity",
                                         "nan",
                                         "NaN",
                                         "(",
                                         ")",
                                         "a",
                                         "f",
                                         "F",
                                         "g",
                                         "_",
                                         "d",
                                         "e-",
                                         "e+",
                                         "999999999999999999999",
                                         "000000000000",
                                         "1e308",
                                         "e-330",
                                         "p-1074",
                                         "p1024",
                                         "nan(0x12)",
                                         "\x80"};
    std::string text;
    const int count = static_cast<int>(random() % 8);
    for (int k = 0; k < count; ++k) text += pieces[random() % (sizeof pieces / sizeof pieces[0])];
    return text;
}

// Numbers where rounding is hardest: many digits with exponents at the ends
// of the range, up to 17 digits with small exponents (where a reader may
// take a shortcut through floating-point arithmetic), and hexadecimal ones
// within what a double holds.
std::string randomNumber(std::mt19937_64& random) {
    const int kind = static_cast<int>(random() % 3);
    const bool hex = kind == 2;
    std::string text = random() % 4 == 0 ? "-" : "";
    if (hex) text += "0x";
    const unsigned most = kind == 0 ? 40 : kind == 1 ? 17 : 13;
    const int digits = 1 + static_cast<int>(random() % most);
    const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 1));
    const std::string alphabet = hex ? "0123456789abcdef" : "0123456789";
    for (int k = 0; k < digits; ++k) {
        if (k == point) text += '.';
        text += alphabet[static_cast<std::size_t>(random() % alphabet.size())];
    }
    const int exponent = kind == 0   ? static_cast<int>(random() % 700) - 360
                         : kind == 1 ? static_cast<int>(random() % 60) - 30
                                     : static_cast<int>(random() % 2200) - 1150;
    text += (hex ? "p" : "e") + std::to_string(exponent);
    return text;
}

// Values from their bits only, so that no floating-point arithmetic of the
// build (x87 on 32-bit Windows) takes part: any bits, exponents of every
// size, and the values of short decimal texts.
double randomValue(std::mt19937_64& random) {
    std::uint64_t bits = random();
    switch (random() % 3) {
        case 0:
            bits &= 0x800000FFFFFFFFFFu | ((random() % 2048) << 52);
            break;
        case 1: {
            const std::string whole = std::to_string(random() % 100000000u);  // drawn in this order on every build
            const std::string text = whole + "." + std::to_string(random() % 10000000u);
            bits = bitsOf(compat::readDouble(text.c_str()));
            break;
        }
        default:
            break;
    }
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

constexpr int RANDOM_CASES = 60000;

TEST(Numbers, RandomTextsReadAsTheCLibraryReadsThem) {
    std::mt19937_64 random(20261224);
    Digest digest;
    const int bases[] = {0, 8, 10, 16};
    for (int k = 0; k < RANDOM_CASES; ++k) {
        const std::string text = k % 2 == 0 ? randomText(random) : randomNumber(random);
        const int base = bases[random() % 4];
        const char* end = nullptr;
        const double value = compat::readDouble(text.c_str(), &end);
        const char* unsignedEnd = nullptr;
        const unsigned long long number = compat::readUnsigned(text.c_str(), base, &unsignedEnd);
        digest.add(bitsOf(value));
        digest.add(static_cast<std::uint64_t>(end - text.c_str()));
        digest.add(number);
        digest.add(static_cast<std::uint64_t>(unsignedEnd - text.c_str()));
#if COMM_REFERENCE_C_LIBRARY
        char* libraryEnd = nullptr;
        const double expected = std::strtod(text.c_str(), &libraryEnd);
        ASSERT_EQ(hexBits(bitsOf(value)), hexBits(bitsOf(expected))) << shown(text);
        ASSERT_EQ(end, libraryEnd) << shown(text);
        ASSERT_EQ(number, std::strtoull(text.c_str(), &libraryEnd, base)) << shown(text) << " base " << base;
        ASSERT_EQ(unsignedEnd, libraryEnd) << shown(text) << " base " << base;
#endif
    }
    // The figure of this run where each case was checked against the
    // reference library above; a change of the generator changes it too.
    EXPECT_EQ(hexBits(digest.value()), "7c82c17a8a13f68c");
}

TEST(Numbers, RandomValuesPrintAsTheCLibraryPrintsThem) {
    std::mt19937_64 random(1224);
    Digest digest;
    for (int k = 0; k < RANDOM_CASES; ++k) {
        const double value = randomValue(random);
        const std::string text = fixedText(value);
        digest.add(text.data(), text.size() + 1);
#if COMM_REFERENCE_C_LIBRARY
        char expected[400];
        std::snprintf(expected, sizeof expected, "%lf", value);
        ASSERT_EQ(text, expected) << hexBits(bitsOf(value));
#endif
    }
    EXPECT_EQ(hexBits(digest.value()), "57644f1904e1812c");  // as above
}

}  // namespace
