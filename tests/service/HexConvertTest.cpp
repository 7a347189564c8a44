#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "service/HexConvert.h"
#include "tests/support/Bytes.h"

namespace {

using testing_support::arrayOf;
using testing_support::bytesOf;

TEST(HexConvert, PairsAreReadAsFarAsTheyFormANumber) {
    struct Case {
        const char* hex;
        std::string bytes;
    };
    const Case cases[] = {
        {"414243", "ABC"},      {"4a4A", "\x4A\x4A"}, {"4G", "\x04"},  {"G4", std::string(1, '\0')},
        {"  ", std::string(1, '\0')}, {"-4", "\x04"},  {" 4", "\x04"}, {"+4", "\x04"},
        {"0g", std::string(1, '\0')}, {"0x", std::string(1, '\0')}, {"ff00", std::string("\xFF\0", 2)},
    };
    for (const Case& c : cases) {
        CString hex(c.hex);
        CByteArray bytes;
        EXPECT_EQ(CDevServer::SvrHStr2HByte(hex, bytes), 1) << c.hex;
        EXPECT_EQ(bytesOf(bytes), c.bytes) << c.hex;
    }
}

TEST(HexConvert, EmptyOrOddTextIsRefusedAndLeavesTheArray) {
    for (const char* hex : {"", "123", "A"}) {
        CString text(hex);
        CByteArray bytes = arrayOf("keep");
        EXPECT_EQ(CDevServer::SvrHStr2HByte(text, bytes), 0) << hex;
        EXPECT_EQ(bytesOf(bytes), "keep");
    }
}

TEST(HexConvert, BytesAndTextRoundTrip) {
    CByteArray bytes = arrayOf(std::string("\x00\x0A\x7F\x80\xFF", 5));
    CString hex;
    EXPECT_EQ(CDevServer::SvrHByte2HStr(bytes, hex), 1);
    EXPECT_STREQ(hex.GetString(), "000A7F80FF");
    CString text("A\xE4");
    CString viaText;
    CDevServer::SvrStr2Hbyte(text, viaText);
    EXPECT_STREQ(viaText.GetString(), "41E4");
    CByteArray none;
    EXPECT_EQ(CDevServer::SvrHByte2HStr(none, hex), 1);
    EXPECT_EQ(hex.GetLength(), 0);
}

TEST(HexConvert, Byte2StrAppendsAZeroAndStopsAtTheFirst) {
    CByteArray bytes = arrayOf(std::string("A\0B", 3));
    CString text;
    EXPECT_EQ(CDevServer::SvrByte2Str(bytes, text), 4);
    EXPECT_STREQ(text.GetString(), "A");
    EXPECT_EQ(bytes.GetSize(), 4);
    CString source("xyz");
    EXPECT_EQ(CDevServer::SvrStr2Byte(source, bytes), 3);
    EXPECT_EQ(bytesOf(bytes), "xyz");
}

TEST(HexConvert, ChangeStrIncodeSwapsPairsAfterPadding) {
    CByteArray bytes = arrayOf("\xE4\xB8\xAD");
    EXPECT_EQ(CDevServer::SvrChangeStrIncode(bytes, 0), 1);
    EXPECT_EQ(bytesOf(bytes), std::string("\xB8\xE4\x00\xAD", 4));
    CByteArray same = arrayOf("\x01\x02\x03");
    CDevServer::SvrChangeStrIncode(same, 1);
    EXPECT_EQ(bytesOf(same), "\x01\x02\x03");
}

// Every one of the 65,536 possible pairs, against the plain library reading
// of the pair (one leading "-" dropped, base 16, low 8 bits): the fast path
// for digit pairs must never give another value than the reading it skips.
TEST(HexConvert, EveryPairReadsAsTheLibraryReadsIt) {
    for (int high = 0; high < 256; ++high) {
        for (int low = 0; low < 256; ++low) {
            const char pair[3] = {static_cast<char>(high), static_cast<char>(low), '\0'};
            const char* text = pair[0] == '-' ? pair + 1 : pair;
            const auto expected = static_cast<unsigned char>(std::strtoul(text, nullptr, 16));
            CString hex;
            char* buffer = hex.GetBufferSetLength(2);
            buffer[0] = pair[0];
            buffer[1] = pair[1];
            CByteArray bytes;
            ASSERT_EQ(CDevServer::SvrHStr2HByte(hex, bytes), 1);
            ASSERT_EQ(bytes.GetSize(), 1);
            ASSERT_EQ(bytes[0], expected) << "pair " << high << "," << low;
        }
    }
}

TEST(HexConvert, IsHexTextAcceptsDigitsOfEitherCaseOnly) {
    EXPECT_TRUE(comm::isHexText("0123456789abcdefABCDEF"));
    EXPECT_TRUE(comm::isHexText(""));
    EXPECT_FALSE(comm::isHexText("4G"));
    EXPECT_FALSE(comm::isHexText("01 02"));
    EXPECT_FALSE(comm::isHexText("-1"));
}

}  // namespace
