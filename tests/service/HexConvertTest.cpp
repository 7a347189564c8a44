#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

// The digit check is settled once per block of eight pairs. Every length
// around the block size, at every alignment of the text, with a refused
// character of every kind at every place, against the pair read alone:
// a refusal in any block or in the tail must be seen, digits only must
// give the pairs' bytes, and a refused text must still read as the library
// reads it pair by pair.
TEST(HexConvert, DigitBlocksAgreeWithThePairReadAloneAtEveryPlace) {
    std::string digits;
    for (int k = 0; k < 64; ++k) digits += "0123456789abcdefABCDEF"[(k * 7 + 3) % 22];
    const char refused[] = {'G', 'g', '/', ':', '@', '`', ' ', '-', '\0', '\x80', '\xFF'};
    // The plain library reading of one pair, as in the test above.
    auto pairAlone = [](const char* at) {
        const char pair[3] = {at[0], at[1], '\0'};
        const char* text = pair[0] == '-' ? pair + 1 : pair;
        return static_cast<unsigned char>(std::strtoul(text, nullptr, 16));
    };
    for (size_t count = 0; count <= 27; ++count) {
        for (size_t align = 0; align < 8; ++align) {
            std::string buffer(align, 'x');
            buffer += digits.substr(0, 2 * count);
            const char* text = buffer.data() + align;
            std::vector<unsigned char> out(count + 1, 0xEE);
            ASSERT_TRUE(comm::hexDigitPairsToBytes(text, count, out.data())) << count << " at " << align;
            for (size_t k = 0; k < count; ++k) ASSERT_EQ(out[k], pairAlone(text + 2 * k)) << count << ", " << k;
            ASSERT_EQ(out[count], 0xEE) << "written past " << count;
            for (size_t at = 0; at < 2 * count; ++at) {
                for (char bad : refused) {
                    std::string spoilt = buffer;
                    spoilt[align + at] = bad;
                    const char* s = spoilt.data() + align;
                    ASSERT_FALSE(comm::hexDigitPairsToBytes(s, count, out.data()))
                        << count << " pairs, " << static_cast<int>(bad) << " at " << at << ", aligned " << align;
                    comm::hexPairsToBytes(s, count, out.data());
                    for (size_t k = 0; k < count; ++k) ASSERT_EQ(out[k], pairAlone(s + 2 * k)) << at << ", " << k;
                }
            }
        }
    }
}

// Pieces of the decoding buffer: a refused character just before, at and
// after a piece boundary stops the pieces; digits only hand on every byte.
TEST(HexConvert, DigitPiecesSeeARefusalInAnyPiece) {
    std::string hex;
    for (size_t k = 0; k < 2 * 9000 + 2; ++k) hex += "0123456789ABCDEFabcdef"[k % 22];
    size_t handed = 0;
    EXPECT_TRUE(comm::forEachHexDigitPiece(hex, [&](const unsigned char*, size_t count) { handed += count; }));
    EXPECT_EQ(handed, hex.size() / 2);
    for (size_t at : {size_t{0}, size_t{8190}, size_t{8191}, size_t{8192}, size_t{8193}, size_t{16383}, size_t{16384},
                      size_t{18000}, hex.size() - 1}) {
        std::string bad = hex;
        bad[at] = 'Z';
        EXPECT_FALSE(comm::forEachHexDigitPiece(bad, [](const unsigned char*, size_t) {})) << at;
    }
}

// Bytes to text through the table of digit pairs: every byte value at every
// place of texts of several lengths, both entry points, against "%02X".
TEST(HexConvert, EveryByteValueEncodesAsTheFormatConversionPrintsIt) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    for (size_t length : {size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{255}, size_t{256}}) {
        for (size_t from = 0; from + length <= all.size(); from += length) {
            const std::string bytes = all.substr(from, length);
            std::string expected;
            for (char c : bytes) {
                char pair[3];
                std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(c));
                expected += pair;
            }
            CByteArray array = arrayOf(bytes);
            CString hex;
            ASSERT_EQ(CDevServer::SvrHByte2HStr(array, hex), 1);
            ASSERT_EQ(std::string(hex.GetString(), static_cast<size_t>(hex.GetLength())), expected) << from;
            CString text(bytes.data(), static_cast<int>(bytes.size()));
            CString viaText;
            CDevServer::SvrStr2Hbyte(text, viaText);
            ASSERT_EQ(std::string(viaText.GetString(), static_cast<size_t>(viaText.GetLength())), expected) << from;
        }
    }
}
