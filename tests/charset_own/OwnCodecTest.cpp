// Our own codec against the C library's iconv, the conversion of the native
// build: both must give the same bytes, the same room and input left, and the
// same outcome, for every character and for broken input.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "checks/Charset.h"
#include "checks/charset_own/OwnCodec.h"
#include "tests/support/ConversionRun.h"
#include "tests/support/Utf8Text.h"

namespace {

using charset::Outcome;

using Result = testing_support::ConversionRun;
using testing_support::convertWith;

std::string hex(const std::string& bytes, size_t from = 0, size_t count = std::string::npos) {
    std::string text;
    char digits[4];
    for (size_t i = from; i < bytes.size() && i - from < count; ++i) {
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(bytes[i]));
        text += digits;
    }
    return text;
}

const char* name(Outcome o) {
    switch (o) {
        case Outcome::Complete: return "Complete";
        case Outcome::Skipped: return "Skipped";
        case Outcome::Incomplete: return "Incomplete";
        case Outcome::NoRoom: return "NoRoom";
    }
    return "?";
}

// Compares one conversion; on a difference names the first byte that differs
// rather than printing kilobytes. Returns iconv's result.
Result expectSameAsIconv(const char* from, const char* to, const std::string& input, size_t room) {
    const Result reference = convertWith(&charset::open, from, to, input, room);
    const Result own = convertWith(&charset::openOwn, from, to, input, room);
    const std::string where = std::string(from) + " -> " + to + ", room " + std::to_string(room) + ", input " +
                              (input.size() <= 48 ? hex(input) : std::to_string(input.size()) + " bytes");
    EXPECT_EQ(own.opened, reference.opened) << where;
    EXPECT_STREQ(name(own.outcome), name(reference.outcome)) << where;
    EXPECT_EQ(own.inLeft, reference.inLeft) << where;
    EXPECT_EQ(own.outLeft, reference.outLeft) << where;
    if (own.out != reference.out) {
        size_t at = 0;
        while (at < own.out.size() && at < reference.out.size() && own.out[at] == reference.out[at]) ++at;
        ADD_FAILURE() << where << ": output differs at byte " << at << ": own " << hex(own.out, at, 12)
                      << ", iconv " << hex(reference.out, at, 12);
    }
    return reference;
}


size_t roomFor(const std::string& input) { return input.size() * 4 + 8; }

TEST(OwnCodec, EveryScalarValueConvertsAsIconvConvertsIt) {
    // In slices, so that a difference is reported near where it is.
    constexpr char32_t SLICE = 2048;
    for (char32_t first = 0; first < 0x110000; first += SLICE) {
        std::string text;
        for (char32_t c = first; c < first + SLICE && c < 0x110000; ++c) {
            if (c < 0xD800 || c > 0xDFFF) testing_support::appendUtf8(text, c);
        }
        if (text.empty()) continue;
        const Result gb = expectSameAsIconv("UTF-8", "GB18030//IGNORE", text, roomFor(text));
        expectSameAsIconv("GB18030", "UTF-8//IGNORE", gb.out, roomFor(gb.out));
        const Result utf16 = expectSameAsIconv("UTF-8", "UTF-16LE//IGNORE", text, roomFor(text));
        expectSameAsIconv("UTF-16LE", "UTF-8//IGNORE", utf16.out, roomFor(utf16.out));
        if (HasFailure()) return;
    }
}

TEST(OwnCodec, EveryGb18030ByteSequenceDecodesAsIconvDecodesIt) {
    // Every pair after every lead byte, each followed by a line feed so that
    // a skip of any length cannot hide the next pair.
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
        std::string pairs;
        for (unsigned trail = 0; trail <= 0xFF; ++trail) {
            pairs += static_cast<char>(lead);
            pairs += static_cast<char>(trail);
            pairs += '\n';
        }
        expectSameAsIconv("GB18030", "UTF-8//IGNORE", pairs, roomFor(pairs));
    }
    // Every four-byte code, valid or not, in slices by first two bytes.
    for (unsigned b1 = 0x81; b1 <= 0xFE; ++b1) {
        std::string codes;
        for (unsigned b2 = 0x30; b2 <= 0x39; ++b2) {
            for (unsigned b3 = 0x81; b3 <= 0xFE; ++b3) {
                for (unsigned b4 = 0x30; b4 <= 0x39; ++b4) {
                    codes += {static_cast<char>(b1), static_cast<char>(b2), static_cast<char>(b3),
                              static_cast<char>(b4)};
                }
            }
        }
        expectSameAsIconv("GB18030", "UTF-8//IGNORE", codes, roomFor(codes));
        expectSameAsIconv("GB18030", "UTF-16LE//IGNORE", codes, roomFor(codes));
        if (HasFailure()) return;
    }
}

TEST(OwnCodec, BrokenInputIsSkippedOrKeptAsIconvDoesInAnyRoom) {
    struct Case {
        const char* from;
        const char* to;
        std::string bytes;
    };
    const Case cases[] = {
        // UTF-8: bytes that start nothing, overlong forms, surrogates, values
        // above U+10FFFF, a lead byte cut short, truncation at the end.
        {"UTF-8", "UTF-16LE//IGNORE", "A\x80\x80\x80\x80\x80\x80Z"},
        {"UTF-8", "UTF-16LE//IGNORE", "A\xC0\x80Z\xC1\xBF"},
        {"UTF-8", "UTF-16LE//IGNORE", "\xF8\x88\x80\x80\x80Z\xFE\xFF"},
        {"UTF-8", "UTF-16LE//IGNORE", "\xE0\x80\xAFZ\xF0\x80\x80\xAF"},
        {"UTF-8", "UTF-16LE//IGNORE", "\xED\xA0\x80Z\xED\xBF\xBF"},
        {"UTF-8", "UTF-16LE//IGNORE", "\xF4\x90\x80\x80Z\xF7\xBF\xBF\xBF"},
        {"UTF-8", "GB18030//IGNORE", "\xF4\x90\x80\x80Z\xF5\x80\x80\x80"},
        {"UTF-8", "UTF-8//IGNORE", "\xF8\x88\x80\x80\x80Z\xFC\x84\x80\x80\x80\x80\x80"},
        {"UTF-8", "UTF-8//IGNORE", "\xF8\x80\x80\x80\x80Z\xF8\x88\x80\x80Z\xFB"},
        {"UTF-8", "UTF-16LE//IGNORE", "A\xFC\x84\x80\x80\x80"},
        {"UTF-8", "UTF-16LE//IGNORE", "\xE4\x41\xE4\xB8\x41\xF0\x9F\x41"},
        {"UTF-8", "UTF-16LE//IGNORE", "A\xE4\xB8"},
        {"UTF-8", "GB18030//IGNORE", "A\xF0\x9F\x98"},
        {"UTF-8", "GB18030//IGNORE", "A\xED\xA0"},
        {"UTF-8", "GB18030//IGNORE", "A\xE4\x41"},
        // UTF-16LE: lone surrogates either way round, a high one at the end,
        // an odd byte at the end.
        {"UTF-16LE", "UTF-8//IGNORE", std::string("\x00\xDC\x41\x00", 4)},
        {"UTF-16LE", "UTF-8//IGNORE", std::string("\x00\xD8\x41\x00\x00\xD8\x00\xD8\x00\xDC", 10)},
        {"UTF-16LE", "UTF-8//IGNORE", std::string("\x41\x00\x3D\xD8", 4)},
        {"UTF-16LE", "UTF-8//IGNORE", std::string("\x41\x00\x42", 3)},
        {"UTF-16LE", "GB18030//IGNORE", std::string("\x2D\x4E\x00\xDC\x3D\xD8\x00\xDE", 8)},
        // GB18030: single bytes that start nothing, second bytes out of
        // range, a four-byte code broken at its third or fourth byte, codes
        // past the mapped ones, truncation after one, two or three bytes.
        {"GB18030", "UTF-8//IGNORE", "A\x80Z\xFFZ"},
        {"GB18030", "UTF-8//IGNORE", "\x81\x20Z\x81\x7FZ\x81\xFFZ\x81\x3AZ"},
        {"GB18030", "UTF-8//IGNORE", std::string("\x81\x00Z", 3)},
        {"GB18030", "UTF-8//IGNORE", "\x81\x30\x20\x20Z\x81\x30\xFF\x30Z"},
        {"GB18030", "UTF-8//IGNORE", "\x81\x30\x81\x20Z\x81\x30\x81\x3AZ"},
        {"GB18030", "UTF-8//IGNORE", "\x84\x31\xA5\x30Z\xE4\x30\x81\x30Z\xFE\x39\xFE\x39"},
        {"GB18030", "UTF-16LE//IGNORE", "\x90\x30\x81\x30\xE3\x32\x9A\x35\xE3\x32\x9A\x36"},
        {"GB18030", "UTF-8//IGNORE", "\xD6\xD0\x81"},
        {"GB18030", "UTF-8//IGNORE", "\xD6\xD0\x81\x30"},
        {"GB18030", "UTF-8//IGNORE", "\xD6\xD0\x81\x30\x20"},
        // Without "//IGNORE" the first broken sequence ends the conversion.
        {"UTF-8", "UTF-16LE", "AB\xC0\x80Z"},
        {"GB18030", "UTF-8", "\xD6\xD0\x80Z"},
        {"UTF-16LE", "UTF-8", std::string("\x41\x00\x00\xDC\x42\x00", 6)},
        // Characters that take more room in the target than in the source.
        {"UTF-8", "GB18030//IGNORE", "\xC2\xA9\xC2\xA9\xC2\xA9"},
        {"UTF-8", "UTF-16LE//IGNORE", "A\xF0\x9F\x98\x80\xE4\xB8\xAD"},
    };
    for (const Case& c : cases) {
        for (size_t room = 0; room <= roomFor(c.bytes); ++room) expectSameAsIconv(c.from, c.to, c.bytes, room);
    }
}

TEST(OwnCodec, InputLongerThanOneRoundOfIconvEndsAsIconvEnds) {
    // glibc converts in rounds of 8160 characters: a skip in a round that
    // filled up is not reported when the rest is clean, and a character the
    // target cannot write ends the call after its round.
    const std::string invalid = "\xFF";
    const std::string unwritable = "\xF4\x90\x80\x80";
    for (size_t length : {8158u, 8159u, 8160u, 8161u, 16320u, 16321u, 20000u}) {
        const std::string run(length, 'a');
        for (const std::string& bad : {invalid, unwritable}) {
            for (const std::string& text : {bad + run, run + bad, run + bad + run, bad + run + bad + run}) {
                expectSameAsIconv("UTF-8", "UTF-16LE//IGNORE", text, roomFor(text));
                expectSameAsIconv("UTF-8", "GB18030//IGNORE", text, roomFor(text));
                expectSameAsIconv("UTF-8", "GB18030//IGNORE", text, text.size() / 2);
            }
        }
    }
}

TEST(OwnCodec, RandomBrokenTextConvertsAsIconvConvertsIt) {
    // Bytes that sit on the edges of every encoding's structure, mixed with
    // any byte at all.
    const unsigned char edges[] = {0x00, 0x0A, 0x20, 0x2F, 0x30, 0x39, 0x3A, 0x40, 0x41, 0x7E, 0x7F, 0x80, 0x81,
                                   0x84, 0x8F, 0x90, 0xA1, 0xBF, 0xC0, 0xC2, 0xD6, 0xD0, 0xD8, 0xDB, 0xDC, 0xDF,
                                   0xE0, 0xE3, 0xE4, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xF8, 0xFE, 0xFF};
    const char* encodings[] = {"UTF-8", "GB18030", "UTF-16LE"};
    std::mt19937 random(20240611);
    for (int i = 0; i < 50000; ++i) {
        std::string bytes(random() % 40, '\0');
        for (char& b : bytes) {
            b = static_cast<char>(random() % 3 != 0 ? edges[random() % sizeof edges] : random() % 256);
        }
        const char* from = encodings[random() % 3];
        const std::string to = std::string(encodings[random() % 3]) + (random() % 4 != 0 ? "//IGNORE" : "");
        const size_t room = random() % 2 == 0 ? roomFor(bytes) : random() % (bytes.size() * 2 + 2);
        expectSameAsIconv(from, to.c_str(), bytes, room);
        if (HasFailure()) return;
    }
}

TEST(OwnCodec, OpensTheThreeEncodingsByTheirIconvNamesOnly) {
    for (const char* from : {"UTF-8", "utf-8", "GB18030", "UTF-16LE"}) {
        for (const char* to : {"UTF-8//IGNORE", "gb18030//ignore", "UTF-16LE", "UTF-16LE//IGNORE"}) {
            EXPECT_NE(charset::openOwn(from, to), nullptr) << from << " -> " << to;
        }
    }
    for (const char* unknown : {"", "LATIN1", "UTF-16", "GBK", "UTF-8//IGNORE//TRANSLIT"}) {
        EXPECT_EQ(charset::openOwn(unknown, "UTF-8"), nullptr) << unknown;
        EXPECT_EQ(charset::openOwn("UTF-8", unknown), nullptr) << unknown;
    }
}

}  // namespace
