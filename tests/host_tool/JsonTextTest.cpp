// The tool writes the strings of its JSON lines itself (tool/JsonText.h);
// what it writes must be what nlohmann::json writes, byte for byte, for any
// bytes at all. Each case is put side by side with the library's own dump,
// alone and at every place of a long plain run, since long texts are looked
// at eight bytes at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tool/EscapeRuns.h"
#include "tool/JsonText.h"
#include "tool/Output.h"
#include "Values.h"

namespace comm_host {
namespace {

using Json = nlohmann::ordered_json;

std::string libraryDump(const std::string& text) { return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string ours(const std::string& text, bool* wellFormed = nullptr) {
    std::string out = "x";  // appended to what is there
    const bool utf8 = appendJsonString(out, text);
    if (wellFormed != nullptr) *wellFormed = utf8;
    return out.substr(1);
}

std::string hexBytes(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 0x0F];
    }
    return out;
}

void expectAsTheLibrary(const std::string& text) {
    bool wellFormed = false;
    ASSERT_EQ(ours(text, &wellFormed), libraryDump(text)) << hexBytes(text);
    ASSERT_EQ(wellFormed, isValidUtf8(text)) << hexBytes(text);
}

std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}

// The places where the UTF-8 rules, the escapes and the replacement differ.
std::vector<std::string> trickyPieces() {
    std::vector<std::string> pieces = {
        "", "\"", "\\", "/", "\x7F", "\"\\\"\\", std::string(1, '\0') + "a" + std::string(1, '\0'),
        // well-formed, at the ends of each length's range
        bytes({0xC2, 0x80}), bytes({0xDF, 0xBF}), bytes({0xE0, 0xA0, 0x80}), "中", bytes({0xED, 0x9F, 0xBF}),
        bytes({0xEE, 0x80, 0x80}), bytes({0xEF, 0xBF, 0xBF}), bytes({0xF0, 0x90, 0x80, 0x80}), "\xF0\x9F\x98\x80",
        bytes({0xF4, 0x8F, 0xBF, 0xBF}), "\xEF\xBF\xBD",
        // overlong forms
        bytes({0xC0, 0x80}), bytes({0xC1, 0xBF}), bytes({0xE0, 0x80, 0x80}), bytes({0xE0, 0x9F, 0xBF}),
        bytes({0xF0, 0x80, 0x80, 0x80}), bytes({0xF0, 0x8F, 0xBF, 0xBF}),
        // surrogates written as UTF-8, alone and as a pair
        bytes({0xED, 0xA0, 0x80}), bytes({0xED, 0xBF, 0xBF}), bytes({0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}),
        // above U+10FFFF, and bytes that start nothing
        bytes({0xF4, 0x90, 0x80, 0x80}), bytes({0xF5, 0x80, 0x80, 0x80}), bytes({0xF8, 0x88, 0x80, 0x80, 0x80}),
        bytes({0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}), bytes({0xFE}), bytes({0xFF}), bytes({0x80}), bytes({0xBF}),
        bytes({0x80, 0x80, 0x80}),
        // cut short, then followed by what a sequence cannot go on with
        bytes({0xC3}), bytes({0xE4, 0xB8}), bytes({0xF0, 0x9F, 0x98}), bytes({0xE4, 0xB8, 0x41}),
        bytes({0xF0, 0x9F, 0x41}), bytes({0xF0, 0x9F, 0x98, 0x0A}), bytes({0xE4, 0x22}), bytes({0xC3, 0x5C}),
        bytes({0xE4, 0xB8, 0xC3, 0xA9}), bytes({0xF0, 0xF0, 0x9F, 0x98, 0x80}), bytes({0xE0, 0xA0, 0xE0}),
        bytes({0xED, 0xA0}), bytes({0xF4, 0x90}), bytes({0xC3, 0xA9, 0xA9}),
        // long runs of one kind
        std::string(100, '\x01'), std::string(100, '\xFF'), std::string(99, '\xE4'), std::string(100, '"'),
    };
    std::string many;
    for (int i = 0; i < 40; ++i) many += "\xE4\xB8\xAD";
    pieces.push_back(many);
    for (int b = 0; b < 256; ++b) pieces.emplace_back(1, static_cast<char>(b));
    return pieces;
}

TEST(JsonText, EveryTrickyPieceIsWrittenAsTheLibraryWritesItAtEveryPlaceOfARun) {
    const std::string before(17, 'a');
    const std::string after(19, 'z');
    for (const std::string& piece : trickyPieces()) {
        expectAsTheLibrary(piece);
        for (size_t at = 0; at <= before.size(); ++at) {
            const std::string head = before.substr(0, at);
            expectAsTheLibrary(head + piece);
            expectAsTheLibrary(head + piece + after);
            expectAsTheLibrary(head + piece + after + piece);
        }
    }
}

// The same in a text long enough to be read 32 bytes a turn: every piece at
// every place of the first turns and across their borders, alone and twice.
TEST(JsonText, EveryTrickyPieceIsWrittenAsTheLibraryWritesItAtEveryPlaceOfATextReadInTurns) {
    const std::string plain(100, 'a');
    const std::string tail(70, 'z');
    for (const std::string& piece : trickyPieces()) {
        for (size_t at = 0; at <= plain.size(); ++at) {
            const std::string head = plain.substr(0, at);
            expectAsTheLibrary(head + piece + tail);
            expectAsTheLibrary(head + piece + "b" + piece + tail);
        }
    }
}

// Every two bytes, and every lead byte with every second byte before a
// third from the edges of the ranges: every way a sequence starts, stops
// short or is cut by the end.
TEST(JsonText, EveryStartOfASequenceIsWrittenAsTheLibraryWritesIt) {
    for (int first = 0; first < 256; ++first)
        for (int second = 0; second < 256; ++second) expectAsTheLibrary(bytes({first, second}));
    const int thirds[] = {0x00, 0x0A, 0x22, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xE4, 0xF0, 0xFF};
    for (int lead = 0xC0; lead < 0x100; ++lead)
        for (int second = 0x70; second < 0x100; ++second)
            for (int third : thirds) {
                expectAsTheLibrary(bytes({lead, second, third}));
                expectAsTheLibrary(bytes({'a', lead, second, third, 0x80, 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a'}));
            }
}

TEST(JsonText, RandomBytesAreWrittenAsTheLibraryWritesThem) {
    std::mt19937 random(20261224);
    // Mostly the bytes that matter: controls, the escaped two, UTF-8 leads
    // and continuations; plain runs between them.
    const std::vector<int> favoured = {0x00, 0x08, 0x09, 0x0A, 0x0C, 0x0D, 0x1F, 0x22, 0x2F, 0x5C, 0x7F, 0x80,
                                       0x9F, 0xA0, 0xBF, 0xC2, 0xDF, 0xE0, 0xE4, 0xED, 0xEF, 0xF0, 0xF4, 0xF5};
    for (int round = 0; round < 3000; ++round) {
        const size_t length = random() % (round % 10 == 0 ? 2000 : 64);
        std::string text;
        for (size_t i = 0; i < length; ++i) {
            const unsigned pick = random() % 4;
            if (pick == 0)
                text += static_cast<char>(favoured[random() % favoured.size()]);
            else if (pick == 1)
                text += static_cast<char>(random() % 256);
            else
                text += static_cast<char>(0x20 + random() % 95);
        }
        expectAsTheLibrary(text);
    }
}

TEST(JsonText, ALongReplyIsWrittenAsTheLibraryWritesIt) {
    std::string reply;
    for (unsigned n = 0; reply.size() < (1u << 20); ++n) {
        reply += static_cast<char>(0x20 + (n * 37u) % 95u);
        if (n % 62 == 61) reply += "\r\n";
        if (n % 4099 == 0) reply += "\xE4\xB8\xAD\xFF";
    }
    expectAsTheLibrary(reply);
    // Escapes that lengthen it well beyond its size: the line grows as it goes.
    expectAsTheLibrary(std::string(100000, '\x01') + reply + std::string(100000, '\xFF'));
}

// The blocks of plain bytes are found by word and, where the machine has
// them, by vector tests: each must name the same first byte that is not
// plain as the byte-by-byte test, for either set of plain bytes, wherever
// that byte stands and whatever follows it.
template <bool DelIsPlain>
void expectTheSameFirstStop(const unsigned char* block, size_t size) {
    size_t first = 0;
    while (first < size && escape_runs::isPlain<DelIsPlain>(block[first])) ++first;
    std::uint64_t x;
    std::memcpy(&x, block, sizeof x);
    const std::uint64_t stops = escape_runs::stops8<DelIsPlain>(x);
    const size_t in8 = first < 8 ? first : 8;
    ASSERT_EQ(stops == 0 ? 8 : escape_runs::plainBefore8<DelIsPlain>(stops, block), in8)
        << hexBytes(std::string(reinterpret_cast<const char*>(block), 8));
#if defined(__SSE2__)
    const unsigned stops16 =
        escape_runs::stops16<DelIsPlain>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block)));
    ASSERT_EQ(stops16 == 0 ? 16 : static_cast<size_t>(__builtin_ctz(stops16)), first)
        << hexBytes(std::string(reinterpret_cast<const char*>(block), size));
#endif
}

TEST(JsonText, BlocksOfPlainBytesEndWhereTheByteTestSays) {
    std::mt19937 random(16);
    unsigned char block[16];
    for (int stop = 0; stop < 256; ++stop)
        for (size_t at = 0; at < 16; ++at)
            for (int round = 0; round < 4; ++round) {
                for (size_t i = 0; i < 16; ++i) block[i] = static_cast<unsigned char>(0x20 + random() % 0x60);
                block[at] = static_cast<unsigned char>(stop);
                // Behind it anything, which a borrow or carry could carry into.
                for (size_t i = at + 1; i < 16; ++i)
                    if (round % 2 != 0) block[i] = static_cast<unsigned char>(random() % 256);
                expectTheSameFirstStop<true>(block, sizeof block);
                expectTheSameFirstStop<false>(block, sizeof block);
            }
}

// The lines that carry values, against the same lines built in the
// library's JSON objects and dumped by it, as the tool built them before.
namespace reference {

Json jsonValue(const Value& value) {
    switch (value.type) {
        case DATATYPE_INT:
            return value.intValue;
        case DATATYPE_DOUBLE:
            return value.doubleValue;
        case DATATYPE_STRING:
            return value.stringValue;
    }
    return nullptr;
}

void addValue(Json& target, const std::string& key, Json& hex, const std::string& hexKey, const Value& value) {
    target[key] = jsonValue(value);
    if (value.type == DATATYPE_STRING && !isValidUtf8(value.stringValue)) hex[hexKey] = hexBytes(value.stringValue);
}

double roundedMs(double ms) { return std::round(ms * 1000.0) / 1000.0; }

std::string dumped(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string formatJson(const Outcome& outcome) {
    Json json;
    Json hex = Json::object();
    switch (outcome.kind) {
        case Outcome::Kind::Command:
            json["command"] = outcome.command;
            if (!isValidUtf8(outcome.command)) json["command_hex"] = hexBytes(outcome.command);
            break;
        case Outcome::Kind::ChannelWrite: {
            Json write;
            write["channel"] = outcome.write.channel;
            write["type"] = typeName(outcome.write.value.type);
            addValue(write, "value", hex, "write", outcome.write.value);
            json["write"] = write;
            break;
        }
        case Outcome::Kind::Poll:
            json["poll"] = outcome.pollNumber;
            break;
    }
    json["result"] = outcome.result;
    json["meaning"] = outcome.meaning.empty() ? (outcome.result == 0 ? "done" : "failed") : outcome.meaning;
    json["ok"] = !outcome.failed();
    Json changed = Json::object();
    for (const NamedValue& v : outcome.changed) addValue(changed, v.name, hex, v.name, v.value);
    json["changed"] = changed;
    if (!outcome.statusMeanings.empty()) {
        Json meanings = Json::object();
        for (const NamedValue& m : outcome.statusMeanings) meanings[m.name] = m.value.stringValue;
        json["status_meaning"] = meanings;
    }
    json["negative_status"] = outcome.negativeStatus;
    if (outcome.kind == Outcome::Kind::Poll) {
        Json deliveries = Json::array();
        for (const ChannelDelivery& d : outcome.deliveries) {
            Json delivery;
            delivery["channel"] = d.channelIndex + 1;
            addValue(delivery, "value", hex, "ch" + std::to_string(d.channelIndex + 1), d.value);
            deliveries.push_back(delivery);
        }
        json["deliveries"] = deliveries;
    }
    if (!hex.empty()) json["hex"] = hex;
    if (outcome.cancelled) json["cancelled"] = true;
    if (outcome.timing.measured) {
        json["elapsed_ms"] = roundedMs(outcome.timing.elapsedMs);
        if (outcome.timing.answered) {
            json["reply_first_byte_ms"] = roundedMs(outcome.timing.firstByteMs);
            json["reply_last_byte_ms"] = roundedMs(outcome.timing.lastByteMs);
        }
    }
    return dumped(json);
}

std::string formatDeclarationJson(const NamedValue& variable, const std::string& outcome) {
    Json json;
    Json hex = Json::object();
    json["directive"] = ":var";
    json["ok"] = true;
    json["name"] = variable.name;
    json["type"] = typeName(variable.value.type);
    addValue(json, "value", hex, "value", variable.value);
    json["outcome"] = outcome;
    if (!hex.empty()) json["hex"] = hex;
    return dumped(json);
}

std::string formatVariablesJson(const std::vector<NamedValue>& variables) {
    Json json;
    Json values = Json::object();
    Json hex = Json::object();
    for (const NamedValue& v : variables) addValue(values, v.name, hex, v.name, v.value);
    json["variables"] = values;
    if (!hex.empty()) json["hex"] = hex;
    return dumped(json);
}

}  // namespace reference

Value unknownType() {
    Value v;
    v.type = static_cast<DATATYPE>(77);
    return v;
}

void expectSameLines(const Outcome& o) {
    ASSERT_EQ(formatJson(o), reference::formatJson(o));
    ASSERT_EQ(formatVariablesJson(o.changed), reference::formatVariablesJson(o.changed));
    for (const NamedValue& v : o.changed)
        ASSERT_EQ(formatDeclarationJson(v, o.command), reference::formatDeclarationJson(v, o.command));
}

// Names given twice (the library keeps a name's first place and its last
// value; the hex of a value given again stays if that one was not UTF-8),
// hex members whose keys meet, numbers at their edges, every kind of line.
TEST(JsonText, OutcomeLinesAreTheLinesTheLibraryBuilt) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<Outcome> outcomes;
    Outcome plain;
    plain.command = "READ(t,st)";
    plain.changed = {{"t", text("abc\r\n")}, {"st", integer(0)}};
    outcomes.push_back(plain);

    Outcome twice;
    twice.command = "READ(t,st);READ(t,st)\xFF";
    twice.result = -3;
    twice.meaning = "no reply";
    twice.changed = {{"t", text("\xFF\xFE")}, {"st", integer(-1)}, {"t", text("fine")}, {"u", text("\xC3")},
                     {"u", text("\xE4\xB8")}, {"", text("")}, {"\"k\\\x01\xFF", number(0.1)}};
    twice.negativeStatus = {"st", "st\x02\xFF"};
    twice.statusMeanings = {{"st", text("timeout")}, {"s\xFF", text("x\"y")}, {"st", text("again")}};
    twice.cancelled = true;
    twice.timing.measured = true;
    twice.timing.elapsedMs = 12.3456789;
    outcomes.push_back(twice);

    Outcome numbers;
    numbers.command = "GETPARAM(a,b,c,d,e,f,g)";
    numbers.changed = {{"a", number(nan)},
                       {"b", number(inf)},
                       {"c", number(-0.0)},
                       {"d", number(5.0)},
                       {"e", number(1e300)},
                       {"f", number(-1.2345678901234567e-300)},
                       {"g", integer(std::numeric_limits<int>::min())},
                       {"h", integer(std::numeric_limits<int>::max())},
                       {"i", unknownType()}};
    numbers.timing.measured = true;
    numbers.timing.answered = true;
    numbers.timing.elapsedMs = 1.0;
    numbers.timing.firstByteMs = 0.0005;
    numbers.timing.lastByteMs = 1e-9;
    outcomes.push_back(numbers);

    Outcome write;
    write.kind = Outcome::Kind::ChannelWrite;
    write.write.channel = 2;
    write.write.value = text("w\xFF");
    write.result = 5;
    write.changed = {{"write", text("\x80")}};  // meets the write's hex key
    outcomes.push_back(write);
    write.write.value = number(2.5);
    outcomes.push_back(write);

    Outcome poll;
    poll.kind = Outcome::Kind::Poll;
    poll.pollNumber = 7;
    poll.changed = {{"ch1", text("\xC0")}};
    poll.deliveries = {{0, text("\xFF")}, {1, integer(3)}, {0, text("ok")}, {1, text("\xE0\x80")}};
    outcomes.push_back(poll);
    poll.deliveries.clear();
    outcomes.push_back(poll);

    for (const Outcome& o : outcomes) expectSameLines(o);
}

TEST(JsonText, RandomOutcomeLinesAreTheLinesTheLibraryBuilt) {
    std::mt19937 random(7);
    const std::vector<std::string> names = {"t", "st", "write", "ch1", "ch2", "\xFF", "a\"b"};
    const std::vector<std::string> texts = {"", "plain", "\xFF", "\xE4\xB8\xAD", "\xE4\xB8", "a\r\nb\x01", "\\\"/"};
    const auto anyText = [&] {
        std::string s = texts[random() % texts.size()];
        for (auto n = random() % 20; n > 0; --n) s += static_cast<char>(random() % 256);
        return s;
    };
    const auto anyValue = [&]() -> Value {
        switch (random() % 4) {
            case 0:
                return integer(static_cast<int>(random()));
            case 1:
                return number(static_cast<double>(static_cast<int>(random())) / 1024.0);
            default:
                return text(anyText());
        }
    };
    for (int round = 0; round < 500; ++round) {
        Outcome o;
        o.kind = static_cast<Outcome::Kind>(random() % 3);
        o.command = anyText();
        o.result = static_cast<int>(random() % 5) - 2;
        if (random() % 2 != 0) o.meaning = anyText();
        for (auto n = random() % 6; n > 0; --n) o.changed.push_back({names[random() % names.size()], anyValue()});
        for (auto n = random() % 3; n > 0; --n) o.negativeStatus.push_back(names[random() % names.size()]);
        for (auto n = random() % 3; n > 0; --n)
            o.statusMeanings.push_back({names[random() % names.size()], text(anyText())});
        o.write.channel = static_cast<int>(random() % 3);
        o.write.value = anyValue();
        o.pollNumber = static_cast<int>(random() % 100);
        for (auto n = random() % 4; n > 0; --n)
            o.deliveries.push_back({static_cast<int>(random() % 2), anyValue()});
        o.cancelled = random() % 2 != 0;
        o.timing.measured = random() % 2 != 0;
        o.timing.answered = random() % 2 != 0;
        o.timing.elapsedMs = static_cast<double>(random()) / 1e6;
        o.timing.firstByteMs = static_cast<double>(random()) / 1e7;
        o.timing.lastByteMs = static_cast<double>(random()) / 1e5;
        expectSameLines(o);
    }
}

// The numbers of the JSON lines are written without the library's dump
// around them; what comes out must be what the dump writes for the same
// double, the form (".0", the exponent's bounds, the sign of zero) and the
// digits alike.
std::string libraryNumber(double d) { return Json(d).dump(); }

std::string ourNumber(double d) {
    char text[JSON_NUMBER_ROOM + 8];
    std::memset(text, '#', sizeof text);
    const char* const end = writeJsonNumber(text, d);
    EXPECT_LE(end - text, static_cast<std::ptrdiff_t>(JSON_NUMBER_ROOM));
    EXPECT_EQ(std::string(text + JSON_NUMBER_ROOM, 8), std::string(8, '#'));  // nothing beyond the room
    return std::string(text, static_cast<size_t>(end - text));
}

double fromBits(std::uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

TEST(JsonText, NumbersAreWrittenAsTheLibraryDumpsThem) {
    using limits = std::numeric_limits<double>;
    const std::vector<double> table = {0.0, -0.0, 1.0, -1.0, 5.0, 0.1, 0.2, 0.3, 1.0 / 3.0, 2.0 / 3.0, 0.5, 0.001,
                                       0.0001, 0.00011, 0.00001, 1.5e-5, 123.456, 1e15, 999999999999999.0,
                                       1e15 + 0.5, 1e16, 1e17, 1.5e16, 9007199254740992.0, 9007199254740993.0,
                                       123456789012345678.0, 1e21, 1e22, 1e23, 1e100, 1e300, 1e308, -1e-300,
                                       4.9406564584124654e-324, 2.2250738585072009e-308, 2.2250738585072014e-308,
                                       limits::max(), limits::lowest(), limits::min(), limits::denorm_min(),
                                       limits::epsilon(), 1 + limits::epsilon(), 0.06, 0.225, 12.345, 1e-9,
                                       5e-324, 1.7976931348623157e308, 2147483647.0, -2147483648.0,
                                       limits::quiet_NaN(), -limits::quiet_NaN(), limits::signaling_NaN(),
                                       limits::infinity(), -limits::infinity(), fromBits(0x7FF0000000000001u),
                                       fromBits(0xFFF8000000000001u)};
    for (double d : table) ASSERT_EQ(ourNumber(d), libraryNumber(d)) << d;
    // Every power of ten and two, and their neighbours, where the form and
    // the digits change.
    for (int e = -325; e <= 309; ++e)
        for (double d : {std::pow(10.0, e), std::ldexp(1.0, e), std::ldexp(1.0, 3 * e)}) {
            ASSERT_EQ(ourNumber(d), libraryNumber(d)) << d;
            ASSERT_EQ(ourNumber(-d), libraryNumber(-d)) << d;
            ASSERT_EQ(ourNumber(std::nextafter(d, 0.0)), libraryNumber(std::nextafter(d, 0.0))) << d;
            ASSERT_EQ(ourNumber(std::nextafter(d, limits::infinity())),
                      libraryNumber(std::nextafter(d, limits::infinity())))
                << d;
        }
}

TEST(JsonText, RandomNumbersAreWrittenAsTheLibraryDumpsThem) {
    std::mt19937_64 random(11);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t bits = random();
        const double any = fromBits(bits);                                             // every exponent, NaNs too
        const double integral = static_cast<double>(static_cast<std::int64_t>(bits) >> (bits % 64));
        const double ms = std::round(static_cast<double>(bits % 100000000u)) / 1000.0;  // a time as lines give it
        const double decimal = static_cast<double>(bits % 1000000u) * std::pow(10.0, static_cast<int>(bits >> 58) - 32);
        for (double d : {any, integral, -integral, ms, decimal})
            ASSERT_EQ(ourNumber(d), libraryNumber(d)) << std::hex << bits;
    }
}

// Outcome lines with numbers of every kind in every place, the same number
// again (the times of a reply that came in one piece), zero beside minus
// zero, and plain texts about the length up to which a line gathers small
// pieces before it appends them.
TEST(JsonText, OutcomeLinesWithAnyNumbersAndShortTextsAreTheLinesTheLibraryBuilt) {
    std::mt19937_64 random(13);
    const std::vector<double> edges = {0.0, -0.0, 0.06, 1e16, 1e-5, std::numeric_limits<double>::quiet_NaN(),
                                       std::numeric_limits<double>::infinity()};
    const auto anyNumber = [&] {
        const std::uint64_t bits = random();
        return bits % 3 == 0 ? edges[bits % edges.size()] : bits % 3 == 1 ? fromBits(bits) : static_cast<double>(bits % 100000) / 1000.0;
    };
    const auto plainText = [&] {
        std::string s(random() % 64, ' ');
        for (char& c : s) c = static_cast<char>(0x20 + random() % 95);
        if (random() % 4 == 0 && !s.empty()) s[random() % s.size()] = static_cast<char>(random() % 256);
        return s;
    };
    for (int round = 0; round < 2000; ++round) {
        Outcome o;
        o.kind = static_cast<Outcome::Kind>(random() % 3);
        o.command = plainText();
        o.result = static_cast<int>(random() % 2000) - 1000;
        if (random() % 2 != 0) o.meaning = plainText();
        for (auto n = random() % 8; n > 0; --n) {
            const Value v = random() % 2 != 0 ? number(anyNumber()) : random() % 2 != 0 ? text(plainText())
                                                                                        : integer(static_cast<int>(random()));
            o.changed.push_back({plainText(), v});
        }
        if (random() % 2 != 0 && !o.changed.empty()) o.changed.push_back(o.changed[random() % o.changed.size()]);
        for (auto n = random() % 3; n > 0; --n) o.negativeStatus.push_back(plainText());
        for (auto n = random() % 3; n > 0; --n) o.statusMeanings.push_back({plainText(), text(plainText())});
        o.write.channel = static_cast<int>(random() % 3);
        o.write.value = number(anyNumber());
        for (auto n = random() % 4; n > 0; --n) o.deliveries.push_back({static_cast<int>(random() % 2), number(anyNumber())});
        o.timing.measured = random() % 4 != 0;
        o.timing.answered = random() % 4 != 0;
        o.timing.elapsedMs = anyNumber();
        o.timing.firstByteMs = anyNumber();
        switch (random() % 3) {
            case 0:
                o.timing.lastByteMs = o.timing.firstByteMs;
                break;
            case 1:
                o.timing.lastByteMs = -o.timing.firstByteMs;
                break;
            default:
                o.timing.lastByteMs = anyNumber();
        }
        expectSameLines(o);
        std::string line = "kept ";  // a session's line appends to what it holds
        appendJson(line, o);
        ASSERT_EQ(line, "kept " + reference::formatJson(o));
    }
}

}  // namespace
}  // namespace comm_host
