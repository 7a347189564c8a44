#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "checks/BaseCrc.h"
#include "checks/CrcCalculator.h"
#include "checks/CrcCalculatorTesting.h"
#include "checks/CrcCatalogue.h"
#include "tests/checks/CrcModel.h"

namespace {

using crc_model::catalogue;

uint64_t engineCrc(const CrcCalculator& engine, const std::vector<uint8_t>& bytes) {
    return engine.Calc(reinterpret_cast<const char*>(bytes.data()), 0, static_cast<int>(bytes.size()));
}

TEST(CrcCatalogue, NamesAndParametersFollowThePublishedTable) {
    const auto rows = catalogue();
    ASSERT_EQ(rows.size(), static_cast<size_t>(STD_CRC_COUNT));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const AlgoParams& p = stdCrcPar[row.index];
        EXPECT_STREQ(IOCTRL_STR_STDCRC[row.index].GetString(), row.name.c_str());
        EXPECT_EQ(p.width, row.params.width);
        EXPECT_EQ(p.poly, row.params.poly);
        EXPECT_EQ(p.init, row.params.init);
        EXPECT_EQ(p.refIn, row.params.refIn);
        EXPECT_EQ(p.refOut, row.params.refOut);
        EXPECT_EQ(p.xorOut, row.params.xorOut);
    }
}

TEST(CrcCalculator, EveryCatalogueRowGivesItsCheckValueAndMatchesTheBitwiseModel) {
    std::mt19937 rng(20261222);
    for (const auto& row : catalogue()) {
        SCOPED_TRACE(row.name);
        const CrcCalculator fresh(stdCrcPar[row.index]);
        const CrcCalculator& cached = comm::stdCrcEngine(row.index);
        EXPECT_EQ(engineCrc(fresh, crc_model::ascii("123456789")), row.check);
        EXPECT_EQ(engineCrc(cached, crc_model::ascii("123456789")), row.check);
        EXPECT_EQ(engineCrc(fresh, {}), crc_model::crc(row.params, {}));
        for (int trial = 0; trial < 25; ++trial) {
            const auto bytes = crc_model::randomBytes(rng, static_cast<size_t>(trial * 13));
            const uint64_t expected = crc_model::crc(row.params, bytes);
            ASSERT_EQ(engineCrc(fresh, bytes), expected) << "length " << bytes.size();
            ASSERT_EQ(engineCrc(cached, bytes), expected) << "length " << bytes.size();
        }
    }
}

TEST(CrcCalculator, FieldsAndOffset) {
    AlgoParams xmodem{16, 0x1021, 0, false, false, 0};
    const CrcCalculator engine(xmodem);
    EXPECT_EQ(CrcCalculatorTesting::widthBits(engine), 16);
    EXPECT_EQ(CrcCalculatorTesting::mask(engine), 0xFFFFu);
    EXPECT_EQ(CrcCalculatorTesting::tableEntry(engine, 1), 0x1021u);
    const std::string text = "xx123456789";
    EXPECT_EQ(engine.Calc(text.c_str(), 2, 9), 0x31C3u);

    // Only the low 8 bits of the width count: 0x120 is width 32.
    AlgoParams wide{0x120, 0x04C11DB7, 0xFFFFFFFF, true, true, 0xFFFFFFFF};
    const CrcCalculator crc32(wide);
    EXPECT_EQ(CrcCalculatorTesting::widthBits(crc32), 32);
    EXPECT_EQ(crc32.Calc("123456789", 0, 9), 0xCBF43926u);
}

TEST(BaseCrc, PresetsGiveTheirAlgorithmsAndFourDigits) {
    struct Case {
        int row;
        const char* check;  // of "123456789"
        const char* empty;  // of no bytes
        crc_model::Params model;
    };
    const Case cases[] = {
        {0, "2189", "0000", {16, 0x1021, 0x0000, true, true, 0x0000}},
        {1, "29B1", "FFFF", {16, 0x1021, 0xFFFF, false, false, 0x0000}},
        {2, "31C3", "0000", {16, 0x1021, 0x0000, false, false, 0x0000}},
        {3, "906E", "0000", {16, 0x1021, 0xFFFF, true, true, 0xFFFF}},
        {4, "4B37", "FFFF", {16, 0x8005, 0xFFFF, true, true, 0x0000}},
        {5, "BB3D", "0000", {16, 0x8005, 0x0000, true, true, 0x0000}},
        {6, "44C2", "FFFF", {16, 0x8005, 0x0000, true, true, 0xFFFF}},
        {7, "B4C8", "0000", {16, 0x8005, 0xFFFF, true, true, 0xFFFF}},
    };
    std::mt19937 rng(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        CByteArray bytes;
        CString out;
        CDevBas::mfBaseCrcCheck(bytes, c.row, out);
        EXPECT_STREQ(out.GetString(), c.empty);
        for (char ch : std::string("123456789")) bytes.SetAtGrow(bytes.GetSize(), static_cast<unsigned char>(ch));
        CDevBas::mfBaseCrcCheck(bytes, c.row, out);
        EXPECT_STREQ(out.GetString(), c.check);
        for (int trial = 0; trial < 20; ++trial) {
            const auto random = crc_model::randomBytes(rng, static_cast<size_t>(trial * 7 + 1));
            bytes.SetSize(0);
            for (uint8_t b : random) bytes.SetAtGrow(bytes.GetSize(), b);
            CDevBas::mfBaseCrcCheck(bytes, c.row, out);
            char expected[8];
            std::snprintf(expected, sizeof expected, "%04X", static_cast<unsigned>(crc_model::crc(c.model, random)));
            ASSERT_STREQ(out.GetString(), expected);
        }
    }
}

// The table entry as the documented construction computes it, step by step
// for every index: the oracle for the engine's shortcut through linearity.
uint64_t documentedEntry(const AlgoParams& p, unsigned i) {
    const int width = p.width & 0xFF;
    auto bit = [](uint64_t v, int k) { return k >= 0 && k < 64 && ((v >> k) & 1u) != 0; };
    auto reflected = [](uint64_t v, int w) {
        uint64_t r = 0;
        for (int k = 0; k < w && k < 64; ++k) {
            if (((v >> k) & 1u) != 0 && w - 1 - k < 64) r |= uint64_t{1} << (w - 1 - k);
        }
        return r;
    };
    uint64_t r = p.refIn ? reflected(i, width) : (width > 8 ? (width - 8 >= 64 ? 0 : uint64_t{i} << (width - 8)) : i);
    for (int step = 0; step < 8; ++step) r = bit(r, width - 1) ? (r << 1) ^ p.poly : r << 1;
    if (p.refOut) r = reflected(r, width);
    const uint64_t mask = width <= 63 ? (uint64_t{1} << width) - 1 : ~uint64_t{0};
    return r & mask;
}

AlgoParams randomParams(std::mt19937& rng, int width) {
    AlgoParams p{width, static_cast<uint32_t>(rng()), static_cast<uint32_t>(rng()), (rng() & 1u) != 0,
                 (rng() & 1u) != 0, static_cast<uint32_t>(rng())};
    return p;
}

TEST(CrcCalculator, TableEqualsTheStepByStepConstructionForAnyParameters) {
    std::mt19937 rng(8);
    for (int width = 0; width <= 66; ++width) {
        for (int trial = 0; trial < 4; ++trial) {
            const AlgoParams p = randomParams(rng, width);
            const CrcCalculator engine(p);
            for (unsigned i = 0; i < 256; ++i) ASSERT_EQ(CrcCalculatorTesting::tableEntry(engine, i), documentedEntry(p, i)) << width << " " << i;
        }
    }
}

// Eight bytes a step must give what one byte a step gives, for both update
// forms, every length around the step and every alignment of the data.
TEST(CrcCalculator, EightBytesAStepGiveTheSameResultsAsOne) {
    std::mt19937 rng(88);
    const auto data = crc_model::randomBytes(rng, 96);
    const char* bytes = reinterpret_cast<const char*>(data.data());
    static CrcSlices slices;
    for (int width : {8, 16, 24, 32}) {
        for (int trial = 0; trial < 16; ++trial) {
            AlgoParams p = randomParams(rng, width);
            if (trial < 8) p.refOut = p.refIn;  // the form every catalogue row has
            const CrcCalculator plain(p);
            CrcCalculator sliced(p);
            sliced.attachSlices(slices);
            ASSERT_NE(CrcCalculatorTesting::slices(sliced), nullptr);
            for (int offset = 0; offset < 8; ++offset) {
                for (int length = 0; offset + length <= 88; ++length) {
                    ASSERT_EQ(sliced.Calc(bytes, offset, length), plain.Calc(bytes, offset, length))
                        << "width " << width << " refIn " << p.refIn << " refOut " << p.refOut << " offset " << offset
                        << " length " << length;
                }
            }
        }
    }
    // Widths that are no whole number of bytes keep to one byte a step.
    CrcCalculator odd(AlgoParams{12, 0x80F, 0, false, false, 0});
    odd.attachSlices(slices);
    EXPECT_EQ(CrcCalculatorTesting::slices(odd), nullptr);
}

// The tables for eight bytes a step are filled through linearity from their
// single-bit entries: every entry of every table against k updates with a
// zero byte of the documented entry, done one at a time, for both update
// forms and mixed reflections.
TEST(CrcCalculator, EverySliceIsItsEntryAfterZeroBytes) {
    std::mt19937 rng(808);
    static CrcSlices slices;
    for (int width : {8, 16, 24, 32}) {
        for (int trial = 0; trial < 6; ++trial) {
            const AlgoParams p = randomParams(rng, width);
            CrcCalculator engine(p);
            engine.attachSlices(slices);
            ASSERT_EQ(CrcCalculatorTesting::slices(engine), &slices);
            const uint64_t mask = width == 32 ? 0xFFFFFFFFu : (uint64_t{1} << width) - 1;
            for (unsigned b = 0; b < 256; ++b) {
                uint64_t c = documentedEntry(p, b);
                for (int k = 0; k < 8; ++k) {
                    ASSERT_EQ(slices.byteThenZeros[k][b], c) << "width " << width << " refOut " << p.refOut << " table "
                                                             << k << " entry " << b;
                    c = p.refOut ? documentedEntry(p, static_cast<unsigned>(c & 0xFF)) ^ (c >> 8)
                                 : (documentedEntry(p, static_cast<unsigned>((c >> (width - 8)) & 0xFF)) ^ (c << 8)) & mask;
                }
            }
        }
    }
}

// The engine built per command for one length: every form it takes (no
// table, one, two, four, eight), every length from none to 17 past the step
// to eight tables, every alignment of the data, both reflections, every
// width it takes and random parameters with bits above the width, against
// the bit-by-bit model; the data also arrives in two pieces split anywhere.
TEST(LengthFittedCrc, EveryFormAgreesWithTheBitwiseModelAtEveryLengthAndAlignment) {
    std::mt19937 rng(1609);
    size_t longest = 0;
    while (LengthFittedCrc::tablesFor(longest) < 8) ++longest;
    longest += 17;
    const auto data = crc_model::randomBytes(rng, longest + 8);
    std::vector<int> formsSeen(9, 0);
    for (int width : {8, 16, 24, 32}) {
        for (bool reflected : {false, true}) {
            for (int trial = 0; trial < 2; ++trial) {
                AlgoParams p = randomParams(rng, width);
                p.refIn = p.refOut = reflected;
                ASSERT_TRUE(LengthFittedCrc::fits(p));
                const uint64_t mask = width == 32 ? 0xFFFFFFFFu : (uint64_t{1} << width) - 1;
                const crc_model::Params model{width, p.poly & mask, p.init & mask, reflected, reflected, p.xorOut & mask};
                for (size_t offset = 0; offset < 8; ++offset) {
                    const uint8_t* bytes = data.data() + offset;
                    const auto expected = crc_model::crcOfEveryPrefix(model, bytes, longest);
                    for (size_t length = 0; length <= longest; ++length) {
                        const LengthFittedCrc engine(p, length);
                        ASSERT_EQ(engine.tables(), LengthFittedCrc::tablesFor(length));
                        ++formsSeen[static_cast<size_t>(engine.tables())];
                        const int n = static_cast<int>(length);
                        ASSERT_EQ(engine.finish(engine.update(engine.start(), bytes, n)), expected[length])
                            << "width " << width << " reflected " << reflected << " offset " << offset << " length "
                            << length;
                        const int split = n == 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(n + 1));
                        const uint64_t first = engine.update(engine.start(), bytes, split);
                        ASSERT_EQ(engine.finish(engine.update(first, bytes + split, n - split)), expected[length])
                            << "width " << width << " reflected " << reflected << " split " << split << " of " << length;
                    }
                }
            }
        }
    }
    for (int form : {0, 1, 2, 4, 8}) EXPECT_GT(formsSeen[static_cast<size_t>(form)], 0) << form;
}

// Every entry of every table of every form, through the engine's own
// update: from the zero register, a block as long as a step with one byte b
// at place j and zeros elsewhere reads exactly one entry (table j's from
// the end, entry b), so a single wrong entry shows, which data that never
// reads it would not show. Each form's fill is its own (vectors of 16, 8 or
// 4 entries, one table of the normal form with its bytes reversed), for
// widths 8, 16, 24 and 32, both reflections, random polynomials with bits
// above the width, against the bit-by-bit model.
TEST(LengthFittedCrc, EveryEntryOfEveryTableIsTheBitwiseModels) {
    std::mt19937 rng(2412);
    std::vector<size_t> lengthOfForm(9, 0);
    for (size_t length = 1; lengthOfForm[8] == 0; ++length) {
        const auto form = static_cast<size_t>(LengthFittedCrc::tablesFor(length));
        if (lengthOfForm[form] == 0) lengthOfForm[form] = length;
    }
    for (int width : {8, 16, 24, 32}) {
        for (bool reflected : {false, true}) {
            for (int trial = 0; trial < 3; ++trial) {
                AlgoParams p = randomParams(rng, width);
                p.refIn = p.refOut = reflected;
                p.init = 0;
                p.xorOut = 0;
                const uint64_t mask = width == 32 ? 0xFFFFFFFFu : (uint64_t{1} << width) - 1;
                const crc_model::Params model{width, p.poly & mask, 0, reflected, reflected, 0};
                for (int form : {1, 2, 4, 8}) {
                    const LengthFittedCrc engine(p, lengthOfForm[static_cast<size_t>(form)]);
                    ASSERT_EQ(engine.tables(), form);
                    for (int place = 0; place < form; ++place) {
                        for (unsigned b = 0; b < 256; ++b) {
                            std::vector<uint8_t> block(static_cast<size_t>(form), 0);
                            block[static_cast<size_t>(place)] = static_cast<uint8_t>(b);
                            ASSERT_EQ(engine.finish(engine.update(0, block.data(), form)), crc_model::crc(model, block))
                                << "width " << width << " reflected " << reflected << " poly " << std::hex << p.poly
                                << std::dec << " tables " << form << " place " << place << " byte " << b;
                        }
                    }
                }
            }
        }
    }
}

// No data builds no table; the forms step up with the length, and only
// whole-byte widths with one reflection for both sides take this engine.
TEST(LengthFittedCrc, TablesFollowTheLengthAndOtherParametersStayWithTheGeneralEngine) {
    EXPECT_EQ(LengthFittedCrc::tablesFor(0), 0);
    EXPECT_EQ(LengthFittedCrc::tablesFor(1), 1);
    int last = 0;
    for (size_t length = 0; length < 70000; ++length) {
        const int now = LengthFittedCrc::tablesFor(length);
        ASSERT_GE(now, last) << length;
        last = now;
    }
    EXPECT_EQ(last, 8);
    const AlgoParams p{16, 0x5935, 0xFFFF, false, false, 0};
    const LengthFittedCrc none(p, 0);
    EXPECT_EQ(none.tables(), 0);
    EXPECT_EQ(none.finish(none.start()), 0xFFFFu);
    EXPECT_FALSE(LengthFittedCrc::fits(AlgoParams{16, 0x5935, 0, true, false, 0}));
    EXPECT_FALSE(LengthFittedCrc::fits(AlgoParams{16, 0x5935, 0, false, true, 0}));
    for (int width : {0, 7, 12, 33, 40, 64}) {
        EXPECT_FALSE(LengthFittedCrc::fits(AlgoParams{width, 0x5935, 0, false, false, 0})) << width;
    }
}

TEST(CrcCatalogue, EveryRowTakesEightBytesAStep) {
    for (int index = 0; index < STD_CRC_COUNT; ++index) EXPECT_NE(CrcCalculatorTesting::slices(comm::stdCrcEngine(index)), nullptr) << index;
}

// The engine whose tables free parameters take: the first row from the top
// that shares its tables (CrcCalculator::sharesTables), as a scan of every
// row finds it, or none. Every row's own key, with other initial values and
// final XORs and with width bits above the low byte (which the tables
// ignore); every row's key one polynomial bit, one reflection or one width
// off; random keys of the widths the commands take and of others.
TEST(CrcCatalogue, EngineWithTablesOfIsTheFirstRowAScanFinds) {
    const auto scan = [](const AlgoParams& p) -> const CrcCalculator* {
        for (int index = 0; index < STD_CRC_COUNT; ++index) {
            if (CrcCalculator::sharesTables(stdCrcPar[index], p)) return &comm::stdCrcEngine(index);
        }
        return nullptr;
    };
    std::mt19937 rng(1224);
    std::vector<AlgoParams> keys;
    for (int index = 0; index < STD_CRC_COUNT; ++index) {
        const AlgoParams& row = stdCrcPar[index];
        keys.push_back(row);
        AlgoParams other = row;
        other.init = static_cast<uint32_t>(rng());
        other.xorOut = static_cast<uint32_t>(rng());
        keys.push_back(other);
        for (int above : {0x100, 0x7F00, 0x7FFFFF00, -0x100, -0x7FFFFF00}) {
            AlgoParams wide = row;
            wide.width = row.width + above;
            keys.push_back(wide);
        }
        for (int bit = 0; bit < 32; ++bit) {
            AlgoParams poly = row;
            poly.poly ^= uint32_t{1} << bit;
            keys.push_back(poly);
        }
        for (int flip = 1; flip <= 3; ++flip) {
            AlgoParams reflected = row;
            reflected.refIn = (flip & 1) != 0 ? !row.refIn : row.refIn;
            reflected.refOut = (flip & 2) != 0 ? !row.refOut : row.refOut;
            keys.push_back(reflected);
        }
        for (int step : {-8, -1, 1, 8, 16}) {
            AlgoParams width = row;
            width.width = row.width + step;
            keys.push_back(width);
        }
    }
    for (int width : {8, 16, 24, 32, 0, 7, 33, 64, 264, -248}) {
        for (int trial = 0; trial < 200; ++trial) keys.push_back(randomParams(rng, width));
    }
    int found = 0;
    int none = 0;
    for (const AlgoParams& p : keys) {
        const CrcCalculator* expected = scan(p);
        ASSERT_EQ(comm::stdCrcEngineWithTablesOf(p), expected)
            << "width " << p.width << " poly " << std::hex << p.poly << std::dec << " refIn " << p.refIn << " refOut "
            << p.refOut;
        ++(expected != nullptr ? found : none);
    }
    EXPECT_GT(found, 2 * STD_CRC_COUNT);
    EXPECT_GT(none, 2000);
    // CRC-16/MODBUS (row 30) shares its tables with CRC-16/ARC (row 11),
    // the first row of 8005 reflected: that row's engine is the one taken.
    EXPECT_EQ(comm::stdCrcEngineWithTablesOf(stdCrcPar[30]), &comm::stdCrcEngine(11));
}

}  // namespace
