#include "tool/Output.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "tool/EscapeRuns.h"
#include "tool/JsonText.h"

namespace comm_host {
namespace {

constexpr char RED[] = "\033[1;31m";
constexpr char RESET[] = "\033[0m";

// Length of the well-formed UTF-8 sequence at `at`, 0 when there is none.
size_t utf8SequenceLength(const char* text, size_t size, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = 0;
    unsigned int minimum = 0;
    unsigned int code = 0;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        minimum = 0x80;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        minimum = 0x800;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
        code = lead & 0x07u;
    } else
        return 0;
    if (at + length > size) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u) return 0;
        code = (code << 6) | (byte(at + i) & 0x3Fu);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// How the text line shows each ASCII byte: control bytes and DEL escaped
// (\r \n \t, the others as \x02), the backslash doubled, the quote
// escaped or not as the place asks.
constexpr escape_runs::AsciiEscapes textLineEscapes(bool escapeQuote) {
    escape_runs::AsciiEscapes e{};
    constexpr char DIGITS[] = "0123456789ABCDEF";
    for (int c = 0; c < 0x80; ++c) {
        const auto byte = static_cast<unsigned char>(c);
        if (c >= 0x20 && c < 0x7F) {
            e.keep(byte);
        } else {
            const char hex[] = {'\\', 'x', DIGITS[c >> 4], DIGITS[c & 0x0F], '\0'};
            e.set(byte, hex);
        }
    }
    e.set('\\', "\\\\");
    e.set('\r', "\\r");
    e.set('\n', "\\n");
    e.set('\t', "\\t");
    if (escapeQuote) e.set('"', "\\\"");
    return e;
}
constexpr escape_runs::AsciiEscapes QUOTE_ESCAPED = textLineEscapes(true);
constexpr escape_runs::AsciiEscapes QUOTE_KEPT = textLineEscapes(false);

// Control bytes and bytes that are not UTF-8 escaped, so that what is shown
// is what was there and the terminal is not steered by it. A reply of a
// megabyte is mostly plain bytes (printable ASCII but the quote and the
// backslash): they go over in runs, many at a time.
void appendEscaped(std::string& out, const std::string& text, bool escapeQuote) {
    static const char digits[] = "0123456789ABCDEF";
    const char* const bytes = text.data();
    const size_t size = text.size();
    const escape_runs::AsciiEscapes& ascii = escapeQuote ? QUOTE_ESCAPED : QUOTE_KEPT;
    escape_runs::appendEscapedRuns<false>(out, bytes, size, ascii, [&](size_t at, char* to, size_t& wrote) -> size_t {
        // From 0x80 on: a UTF-8 sequence as it is, any other byte escaped.
        const size_t length = utf8SequenceLength(bytes, size, at);
        if (length > 1) {
            std::memcpy(to, bytes + at, length);
            wrote = length;
            return length;
        }
        const unsigned char c = static_cast<unsigned char>(bytes[at]);
        to[0] = '\\';
        to[1] = 'x';
        to[2] = digits[c >> 4];
        to[3] = digits[c & 0x0F];
        wrote = 4;
        return 1;
    });
}

// Whether the `size` bytes at `from` (a short text) are all plain
// (escape_runs::isPlain), copied to `to` (room for `size`) as they are
// read, so that what a line puts in is read once: sixteen a step where the
// machine has them, eight or four otherwise, the last step reading again
// what the one before read where the length is no multiple of it. What was
// copied is of no use when they are not.
template <bool DelIsPlain>
bool copyIfPlain(char* to, const char* from, size_t size) {
#if defined(__SSE2__)
    if (size >= 16) {
        const auto step = [&](size_t at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), v);
            return escape_runs::stops16<DelIsPlain>(v) == 0;
        };
        for (size_t i = 0; i + 16 < size; i += 16)
            if (!step(i)) return false;
        return step(size - 16);
    }
#endif
    std::uint64_t x;
    if (size >= 8) {
        for (size_t i = 0; i + 8 < size; i += 8) {
            std::memcpy(&x, from + i, sizeof x);
            std::memcpy(to + i, &x, sizeof x);
            if (escape_runs::stops8<DelIsPlain>(x) != 0) return false;
        }
        std::memcpy(&x, from + size - 8, sizeof x);
        std::memcpy(to + size - 8, &x, sizeof x);
        return escape_runs::stops8<DelIsPlain>(x) == 0;
    }
    if (size >= 4) {
        std::uint32_t low, high;
        std::memcpy(&low, from, sizeof low);
        std::memcpy(&high, from + size - 4, sizeof high);
        std::memcpy(to, &low, sizeof low);
        std::memcpy(to + size - 4, &high, sizeof high);
        x = low | (std::uint64_t{high} << 32);
        return escape_runs::stops8<DelIsPlain>(x) == 0;
    }
    for (size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(from[i]);
        if (!escape_runs::isPlain<DelIsPlain>(c)) return false;
        to[i] = from[i];
    }
    return true;
}

// What a short text shown takes: the command and the values of a line are
// mostly a few dozen plain bytes, which are copied as they are; setting up
// the escaper's loop for them cost more than the copy.
constexpr size_t SHORT_SHOWN = 64;

void appendShown(std::string& out, const std::string& text, bool escapeQuote) {
    if (text.size() <= SHORT_SHOWN) {
        const size_t at = out.size();
        out.resize(at + text.size());
        if (copyIfPlain<false>(&out[at], text.data(), text.size())) return;
        out.resize(at);
    }
    appendEscaped(out, text, escapeQuote);
}

std::string escaped(const std::string& text, bool escapeQuote) {
    std::string out;
    appendEscaped(out, text, escapeQuote);
    return out;
}

// Built in place: a text put in front of a megabyte would move it all.
void appendQuoted(std::string& out, const std::string& text) {
    out += '"';
    appendShown(out, text, true);
    out += '"';
}


// The fewest significant digits that read back as the value. "%g" turns to
// an exponent as soon as the exponent reaches the digits asked for, which
// would show 100 as 1e+02: a whole number of up to 17 digits is written out.
std::string shortestDouble(double value) {
    char text[40];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    if (const char* e = std::strchr(text, 'e')) {
        const int exponent = std::atoi(e + 1);
        if (exponent >= 0 && exponent < 17) std::snprintf(text, sizeof text, "%.*g", exponent + 1, value);
    }
    return text;
}

// A piece of a line is mostly a name or a short value: copied by two moves
// that overlap rather than by a call.
void copySmall(char* to, const char* from, size_t size) {
    if (size >= 8 && size <= 16) {
        std::uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + size - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + size - 8, &tail, 8);
    } else if (size >= 4 && size < 8) {
        std::uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + size - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + size - 4, &tail, 4);
    } else if (size < 4) {
        if (size == 0) return;
        // The first, the last and the one between (for three).
        to[0] = from[0];
        to[size - 1] = from[size - 1];
        to[size / 2] = from[size / 2];
    } else {
        std::memcpy(to, from, size);
    }
}

// Small pieces of a line gathered on the stack and put into it together:
// an append of its own for each was most of what a short command's line
// cost. A long piece goes into the line at once. The text line and the
// JSON line build on it.
class GatheredLine {
public:
    explicit GatheredLine(std::string& line) : line_(line) {}
    // Puts in what is still gathered.
    void finish() { flush(); }

protected:
    static constexpr size_t ROOM = 128;

    void put(char c) {
        room(1);
        gathered_[count_++] = c;
    }
    void put(const char* text, size_t size) {
        if (size > ROOM) {
            flush();
            line_.append(text, size);
            return;
        }
        room(size);
        copySmall(gathered_ + count_, text, size);
        count_ += size;
    }
    // As std::to_string writes it.
    void number(int n) {
        room(16);
        if (n >= 0 && n < 10) {  // a result or a status of success, mostly
            gathered_[count_++] = static_cast<char>('0' + n);
            return;
        }
        count_ = static_cast<size_t>(std::to_chars(gathered_ + count_, gathered_ + ROOM, n).ptr - gathered_);
    }
    // Room for `n` more among the gathered pieces.
    void room(size_t n) {
        if (count_ + n > ROOM) flush();
    }
    // The `size` bytes at `text` (at most SHORT_SHOWN) put in when they are
    // all plain (escape_runs::isPlain); nothing otherwise.
    template <bool DelIsPlain>
    bool putIfPlain(const char* text, size_t size) {
        room(size);
        if (!copyIfPlain<DelIsPlain>(gathered_ + count_, text, size)) return false;
        count_ += size;
        return true;
    }
    void flush() {
        line_.append(gathered_, count_);
        count_ = 0;
    }

    std::string& line_;
    char gathered_[ROOM];
    size_t count_ = 0;
};

// A value as formatValue shows it, by either writer of the text line's pieces.
template <class Pieces>
inline __attribute__((always_inline)) void putValue(Pieces& text, const Value& value) {
    switch (value.type) {
        case DATATYPE_INT:
            text.number(value.intValue);
            return;
        case DATATYPE_STRING:
            text.put('"');
            text.shown(value.stringValue, true);
            text.put('"');
            return;
        case DATATYPE_DOUBLE:
            break;
    }
    text.put(formatValue(value));
}

// The text line's pieces: the arrow, separators, names, numbers, short
// plain values.
class TextPieces : public GatheredLine {
public:
    using GatheredLine::GatheredLine;
    using GatheredLine::number;
    using GatheredLine::put;

    void put(const char* text) { put(text, std::strlen(text)); }
    void put(const std::string& text) { put(text.data(), text.size()); }
    // As appendEscaped shows it.
    void shown(const std::string& text, bool escapeQuote) {
        if (text.size() <= SHORT_SHOWN && putIfPlain<false>(text.data(), text.size())) return;
        flush();
        appendEscaped(line_, text, escapeQuote);
    }
    void value(const Value& value) { putValue(*this, value); }

private:
    static_assert(SHORT_SHOWN <= ROOM, "a short text fits among the gathered pieces");
};

// The text line of a command whose pieces are all short, as a script's
// lines mostly are, written on the stack in room judged once to hold the
// whole line (textLineBound): no piece checks for room of its own. A text
// that asks for an escape spoils the line (plain() turns false), which is
// then written again by TextPieces; what was written stays in bounds.
class BoundedText {
public:
    static constexpr size_t ROOM = SHORT_TEXT_LINE;

    // Writes to `to`, which has room for ROOM bytes.
    explicit BoundedText(char* to) : text_(to), at_(to) {}
    bool plain() const { return plain_; }
    size_t size() const { return static_cast<size_t>(at_ - text_); }

    void put(char c) { *at_++ = c; }
    void put(const char* text, size_t size) {
        copySmall(at_, text, size);
        at_ += size;
    }
    template <size_t N>
    void put(const char (&text)[N]) {
        std::memcpy(at_, text, N - 1);
        at_ += N - 1;
    }
    void put(const std::string& text) { put(text.data(), text.size()); }
    void number(int n) {
        if (n >= 0 && n < 10) {
            *at_++ = static_cast<char>('0' + n);
            return;
        }
        at_ = std::to_chars(at_, at_ + INT_ROOM, n).ptr;
    }
    void shown(const std::string& text, bool) {
        if (!copyIfPlain<false>(at_, text.data(), text.size())) plain_ = false;
        at_ += text.size();
    }
    void value(const Value& value) { putValue(*this, value); }

    // What a piece may take at most.
    static constexpr size_t INT_ROOM = 11;     // -2147483648
    static constexpr size_t DOUBLE_ROOM = 32;  // "%.17g" of any double, with room to spare

private:
    char* const text_;
    char* at_;
    bool plain_ = true;
};

std::string channelWriteLabel(const ChannelWrite& write) {
    return "write channel " + std::to_string(write.channel) + " = " + formatValue(write.value);
}

// Microseconds are the finest the port's clock readings mean anything at.
double roundedMs(double ms) { return std::round(ms * 1000.0) / 1000.0; }

// A JSON line written in place, in the form nlohmann::json's
// dump(-1, ' ', false, error_handler_t::replace) gives it (no spaces, keys
// in the order set): its strings by appendJsonString (see JsonText.h for
// why), its floating-point numbers by the library's own conversion. The
// small pieces (brackets, keys, numbers, short plain texts) are gathered
// on the stack and go into the line together: an append of its own for
// each was most of what a line of a short command cost.
class JsonLine : public GatheredLine {
public:
    // Appends to `line`, which may keep its storage from line to line;
    // finish() puts in what is still gathered.
    JsonLine(std::string& line, size_t expected) : GatheredLine(line) { line_.reserve(line_.size() + expected); }

    void open(char bracket) {
        put(bracket);
        first_ = true;
    }
    void close(char bracket) {
        put(bracket);
        first_ = false;
    }
    // A key the tool names, plain ASCII.
    template <size_t N>
    void key(const char (&plain)[N]) {
        static_assert(N + 4 <= ROOM, "a key fits among the gathered pieces");
        room(N + 4);
        separate();
        gathered_[count_++] = '"';
        std::memcpy(gathered_ + count_, plain, N - 1);
        count_ += N - 1;
        gathered_[count_++] = '"';
        gathered_[count_++] = ':';
    }
    // A key that comes from outside: a variable's name.
    void key(const std::string& name) {
        separate();
        string(name);
        put(':');
    }
    void element() { separate(); }

    // Returns whether the text was UTF-8.
    bool string(const std::string& text) {
        if (text.size() <= SHORT) {
            room(text.size() + 2);
            gathered_[count_++] = '"';
            if (copyIfPlain<true>(gathered_ + count_, text.data(), text.size())) {
                count_ += text.size();
                gathered_[count_++] = '"';
                return true;
            }
            --count_;  // the quote: the text is written as appendJsonString writes it
        }
        flush();
        return appendJsonString(line_, text);
    }
    // A text the tool names, plain ASCII.
    template <size_t N>
    void plainString(const char (&plain)[N]) {
        static_assert(N + 1 <= ROOM, "a text fits among the gathered pieces");
        room(N + 1);
        gathered_[count_++] = '"';
        std::memcpy(gathered_ + count_, plain, N - 1);
        count_ += N - 1;
        gathered_[count_++] = '"';
    }
    using GatheredLine::number;
    void number(double d) {
        // A short reply comes in one piece: its last byte came with its
        // first, and the two times are the same number.
        if (numberLength_ == 0 || std::memcmp(&d, &lastNumber_, sizeof d) != 0) {
            lastNumber_ = d;
            numberLength_ = static_cast<size_t>(writeJsonNumber(numberText_, d) - numberText_);
        }
        room(numberLength_);
        std::memcpy(gathered_ + count_, numberText_, numberLength_);
        count_ += numberLength_;
    }
    void boolean(bool b) {
        room(5);
        std::memcpy(gathered_ + count_, b ? "true" : "false", b ? 4 : 5);
        count_ += b ? 4 : 5;
    }
    // Returns false for a string that is not UTF-8, true for anything else.
    bool value(const Value& value) {
        switch (value.type) {
            case DATATYPE_INT:
                number(value.intValue);
                return true;
            case DATATYPE_DOUBLE:
                number(value.doubleValue);
                return true;
            case DATATYPE_STRING:
                return string(value.stringValue);
        }
        room(4);
        std::memcpy(gathered_ + count_, "null", 4);
        count_ += 4;
        return true;
    }
    void hexString(const std::string& bytes) {
        static const char digits[] = "0123456789ABCDEF";
        flush();
        line_ += '"';
        const size_t at = line_.size();
        line_.resize(at + 2 * bytes.size());
        char* to = &line_[at];
        for (unsigned char c : bytes) {
            *to++ = digits[c >> 4];
            *to++ = digits[c & 0x0F];
        }
        line_ += '"';
    }
private:
    static constexpr size_t SHORT = 48;  // what a short text may take here
    static_assert(SHORT + 3 <= ROOM, "a short text, its quotes and a separator fit among the gathered pieces");

    // Room for `n` more (with a separator) among the gathered pieces.
    void room(size_t n) { GatheredLine::room(n + 1); }
    void separate() {
        if (!first_) put(',');
        first_ = false;
    }
    bool first_ = true;
    double lastNumber_ = 0;  // the last floating-point number, as written
    char numberText_[JSON_NUMBER_ROOM];
    size_t numberLength_ = 0;
};

// An object's members as the library's ordered objects keep them: in the
// order first set; a key set again keeps its place and takes the new value.
template <class T>
struct Members {
    std::vector<std::pair<std::string, T>> list;
    void set(const std::string& key, T value) {
        for (auto& member : list)
            if (member.first == key) {
                member.second = value;
                return;
            }
        list.emplace_back(key, value);
    }
};

// Text that is not UTF-8 is shown with replacement characters; its bytes go
// into a "hex" member so that nothing is lost.
using HexMembers = Members<const std::string*>;

// A value as an outcome holds it, or as a line shows it where it stands.
const std::string& nameOf(const NamedValue& v) { return v.name; }
const Value& valueOf(const NamedValue& v) { return v.value; }
const std::string& nameOf(const ShownValue& v) { return *v.name; }
const Value& valueOf(const ShownValue& v) { return *v.value; }

// Whether no name comes twice among a handful of values; many are not
// looked at.
template <class Values>
bool distinctNames(const Values& values) {
    if (values.size() > 16) return false;
    for (size_t i = 1; i < values.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (nameOf(values[i]) == nameOf(values[j])) return false;
    return true;
}

// The values as an object (a name given twice shows its last value in its
// first place), and the hex of every string among them that is not UTF-8,
// in their order, the library's way: the hex of a value given again is
// kept if that value was not UTF-8.
template <class Values>
void appendValues(JsonLine& json, const Values& values, HexMembers& hex) {
    if (distinctNames(values)) {
        // What a command line stores: each name once, so every value is
        // written where it stands and nothing is kept on the heap for it.
        json.open('{');
        for (const auto& v : values) {
            json.key(nameOf(v));
            if (!json.value(valueOf(v))) hex.set(nameOf(v), &valueOf(v).stringValue);
        }
        json.close('}');
        return;
    }
    Members<size_t> members;
    for (size_t i = 0; i < values.size(); ++i) members.set(nameOf(values[i]), i);
    enum : signed char { UNSEEN = -1 };
    std::vector<signed char> wellFormed(values.size(), UNSEEN);
    json.open('{');
    for (const auto& member : members.list) {
        json.key(member.first);
        wellFormed[member.second] = json.value(valueOf(values[member.second])) ? 1 : 0;
    }
    json.close('}');
    for (size_t i = 0; i < values.size(); ++i) {
        const Value& value = valueOf(values[i]);
        if (value.type != DATATYPE_STRING) continue;
        const bool utf8 = wellFormed[i] == UNSEEN ? isValidUtf8(value.stringValue) : wellFormed[i] == 1;
        if (!utf8) hex.set(nameOf(values[i]), &value.stringValue);
    }
}

// An object of texts under `key`, left out when it has none; the texts as
// they are, or as the hex of their bytes.
template <size_t N>
void appendTexts(JsonLine& json, const char (&key)[N], const Members<const std::string*>& texts, bool asHex) {
    if (texts.list.empty()) return;
    json.key(key);
    json.open('{');
    for (const auto& member : texts.list) {
        json.key(member.first);
        if (asHex)
            json.hexString(*member.second);
        else
            json.string(*member.second);
    }
    json.close('}');
}

void appendHex(JsonLine& json, const HexMembers& hex) { appendTexts(json, "hex", hex, true); }

void appendTiming(JsonLine& json, const CommandTiming& timing) {
    if (!timing.measured) return;
    json.key("elapsed_ms");
    json.number(roundedMs(timing.elapsedMs));
    if (!timing.answered) return;
    json.key("reply_first_byte_ms");
    json.number(roundedMs(timing.firstByteMs));
    json.key("reply_last_byte_ms");
    json.number(roundedMs(timing.lastByteMs));
}

size_t textSize(const Value& value) { return value.type == DATATYPE_STRING ? value.stringValue.size() : 0; }

// What the line will about take: its texts, a little for escapes, the rest,
// and the line's end that the session adds.
template <class Values>
size_t expectedJsonSize(const Outcome& outcome, const std::string& command, const Values& values) {
    size_t texts = command.size() + textSize(outcome.write.value);
    for (const auto& v : values) texts += nameOf(v).size() + textSize(valueOf(v));
    for (const ChannelDelivery& d : outcome.deliveries) texts += textSize(d.value);
    return texts + texts / 16 + 512;
}

const NamedValue* findNamed(const std::vector<NamedValue>& list, const std::string& name) {
    for (const NamedValue& v : list)
        if (v.name == name) return &v;
    return nullptr;
}

}  // namespace

std::string displayedCommand(const std::string& command) { return escaped(command, false); }

bool isValidUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;  // ASCII, the most of any reply, without the sequence look
            continue;
        }
        const size_t length = utf8SequenceLength(text.data(), text.size(), i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string formatValue(const Value& value) {
    switch (value.type) {
        case DATATYPE_INT:
            return std::to_string(value.intValue);
        case DATATYPE_DOUBLE:
            return shortestDouble(value.doubleValue);
        case DATATYPE_STRING: {
            std::string text;
            appendQuoted(text, value.stringValue);
            return text;
        }
    }
    return "?";
}

std::string formatText(const Outcome& outcome, bool color) {
    std::string line;
    appendText(line, outcome, color);
    return line;
}

namespace {

// The text line's layout, for either writer of its pieces.
template <class Pieces, class Values>
void layTextLine(Pieces& text, const Outcome& outcome, const std::string& command, const Values& values, bool color) {
    switch (outcome.kind) {
        case Outcome::Kind::Command:
            text.shown(command, false);
            break;
        case Outcome::Kind::ChannelWrite:
            text.put(channelWriteLabel(outcome.write));
            break;
        case Outcome::Kind::Poll:
            text.put("poll ");
            text.number(outcome.pollNumber);
            break;
    }
    const bool paintResult = color && outcome.result != 0;
    text.put(" -> ");
    if (paintResult) text.put(RED);
    text.number(outcome.result);
    if (!outcome.meaning.empty()) {
        text.put(' ');
        text.put(outcome.meaning);
    }
    if (paintResult) text.put(RESET);
    bool first = true;
    const auto separate = [&] {
        if (first)
            text.put("   ");
        else
            text.put("  ");
        first = false;
    };
    // A value may be a megabyte of reply: it goes into the line in place.
    for (const auto& v : values) {
        const std::string& name = nameOf(v);
        const bool paint = color && outcome.isNegativeStatus(name);
        separate();
        if (paint) text.put(RED);
        text.put(name);
        text.put('=');
        text.value(valueOf(v));
        if (const NamedValue* meaning = findNamed(outcome.statusMeanings, name)) {
            text.put(' ');
            text.put(meaning->value.stringValue);
        }
        if (paint) text.put(RESET);
    }
    if (outcome.kind == Outcome::Kind::Poll) {
        if (outcome.deliveries.empty()) text.put("   nothing delivered");
        for (const ChannelDelivery& d : outcome.deliveries) {
            separate();
            text.put("ch");
            text.number(d.channelIndex + 1);
            text.put('=');
            text.value(d.value);
        }
    }
    if (outcome.cancelled) text.put("   (cancelled)");
}

// Whether the text line of `outcome` fits BoundedText whatever its plain
// texts hold: a command's line of short texts. Channel writes and polls
// are few and take TextPieces.
template <class Values>
bool fitsBoundedText(const Outcome& outcome, const std::string& command, const Values& values) {
    constexpr size_t PAINT = sizeof RED - 1 + sizeof RESET - 1;
    if (outcome.kind != Outcome::Kind::Command || command.size() > SHORT_SHOWN) return false;
    size_t bound = command.size() + 4 + BoundedText::INT_ROOM + 1 + outcome.meaning.size() + PAINT +
                   sizeof "   (cancelled)" - 1;
    for (const auto& v : values) {
        const Value& value = valueOf(v);
        size_t shown = BoundedText::INT_ROOM;
        if (value.type == DATATYPE_DOUBLE) shown = BoundedText::DOUBLE_ROOM;
        if (value.type == DATATYPE_STRING) {
            if (value.stringValue.size() > SHORT_SHOWN) return false;
            shown = value.stringValue.size() + 2;
        }
        bound += 3 + PAINT + nameOf(v).size() + 1 + shown;
        if (const NamedValue* meaning = findNamed(outcome.statusMeanings, nameOf(v)))
            bound += 1 + meaning->value.stringValue.size();
    }
    return bound <= BoundedText::ROOM;
}

template <class Values>
size_t writeBoundedText(char* to, const Outcome& outcome, const std::string& command, const Values& values,
                        bool color) {
    if (!fitsBoundedText(outcome, command, values)) return 0;
    BoundedText text(to);
    layTextLine(text, outcome, command, values, color);
    return text.plain() ? text.size() : 0;
}

template <class Values>
void appendTextOf(std::string& line, const Outcome& outcome, const std::string& command, const Values& values,
                  bool color) {
    char bounded[SHORT_TEXT_LINE];
    if (const size_t size = writeBoundedText(bounded, outcome, command, values, color)) {
        line.append(bounded, size);
        return;
    }
    TextPieces text(line);
    layTextLine(text, outcome, command, values, color);
    text.finish();
}

template <class Values>
void appendJsonOf(std::string& line, const Outcome& outcome, const std::string& command, const Values& values) {
    JsonLine json(line, expectedJsonSize(outcome, command, values));
    HexMembers hex;
    json.open('{');
    switch (outcome.kind) {
        case Outcome::Kind::Command:
            json.key("command");
            if (!json.string(command)) {
                json.key("command_hex");
                json.hexString(command);
            }
            break;
        case Outcome::Kind::ChannelWrite:
            json.key("write");
            json.open('{');
            json.key("channel");
            json.number(outcome.write.channel);
            json.key("type");
            json.string(typeName(outcome.write.value.type));
            json.key("value");
            if (!json.value(outcome.write.value)) hex.set("write", &outcome.write.value.stringValue);
            json.close('}');
            break;
        case Outcome::Kind::Poll:
            json.key("poll");
            json.number(outcome.pollNumber);
            break;
    }
    json.key("result");
    json.number(outcome.result);
    json.key("meaning");
    if (!outcome.meaning.empty())
        json.string(outcome.meaning);
    else if (outcome.result == 0)
        json.plainString("done");
    else
        json.plainString("failed");
    json.key("ok");
    json.boolean(!outcome.failed());
    json.key("changed");
    appendValues(json, values, hex);
    Members<const std::string*> meanings;
    for (const NamedValue& m : outcome.statusMeanings) meanings.set(m.name, &m.value.stringValue);
    appendTexts(json, "status_meaning", meanings, false);
    json.key("negative_status");
    json.open('[');
    for (const std::string& name : outcome.negativeStatus) {
        json.element();
        json.string(name);
    }
    json.close(']');
    if (outcome.kind == Outcome::Kind::Poll) {
        json.key("deliveries");
        json.open('[');
        for (const ChannelDelivery& d : outcome.deliveries) {
            json.element();
            json.open('{');
            json.key("channel");
            json.number(d.channelIndex + 1);
            json.key("value");
            if (!json.value(d.value)) hex.set("ch" + std::to_string(d.channelIndex + 1), &d.value.stringValue);
            json.close('}');
        }
        json.close(']');
    }
    appendHex(json, hex);
    if (outcome.cancelled) {
        json.key("cancelled");
        json.boolean(true);
    }
    appendTiming(json, outcome.timing);
    json.close('}');
    json.finish();
}

}  // namespace

void appendText(std::string& line, const Outcome& outcome, bool color) {
    appendTextOf(line, outcome, outcome.command, outcome.changed, color);
}

void appendText(std::string& line, const ShownOutcome& shown, bool color) {
    appendTextOf(line, shown.outcome, shown.command, shown.values, color);
}

size_t writeShortText(char* to, const ShownOutcome& shown, bool color) {
    return writeBoundedText(to, shown.outcome, shown.command, shown.values, color);
}

std::string formatJson(const Outcome& outcome) {
    std::string line;
    appendJson(line, outcome);
    return line;
}

void appendJson(std::string& line, const Outcome& outcome) {
    appendJsonOf(line, outcome, outcome.command, outcome.changed);
}

void appendJson(std::string& line, const ShownOutcome& shown) {
    appendJsonOf(line, shown.outcome, shown.command, shown.values);
}

std::string formatDirectiveJson(const std::string& directive, const std::string& done) {
    nlohmann::ordered_json json;
    json["directive"] = directive;
    json["ok"] = true;
    json["done"] = done;
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string formatDeclarationJson(const NamedValue& variable, const std::string& outcome) {
    std::string line;
    JsonLine json(line, variable.name.size() + textSize(variable.value) + outcome.size() + 256);
    HexMembers hex;
    json.open('{');
    json.key("directive");
    json.plainString(":var");
    json.key("ok");
    json.boolean(true);
    json.key("name");
    json.string(variable.name);
    json.key("type");
    json.string(typeName(variable.value.type));
    json.key("value");
    if (!json.value(variable.value)) hex.set("value", &variable.value.stringValue);
    json.key("outcome");
    json.string(outcome);
    appendHex(json, hex);
    json.close('}');
    json.finish();
    return line;
}

std::string formatVariablesJson(const std::vector<NamedValue>& variables) {
    size_t texts = 0;
    for (const NamedValue& v : variables) texts += v.name.size() + textSize(v.value);
    std::string line;
    JsonLine json(line, texts + texts / 16 + 256);
    HexMembers hex;
    json.open('{');
    json.key("variables");
    appendValues(json, variables, hex);
    appendHex(json, hex);
    json.close('}');
    json.finish();
    return line;
}

}  // namespace comm_host
