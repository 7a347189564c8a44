#include "tool/Output.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

namespace comm_host {
namespace {

const char* const RED = "\033[1;31m";
const char* const RESET = "\033[0m";

// Length of the well-formed UTF-8 sequence at `at`, 0 when there is none.
size_t utf8SequenceLength(const std::string& text, size_t at) {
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
    if (at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u) return 0;
        code = (code << 6) | (byte(at + i) & 0x3Fu);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// Bytes shown as they are: printable ASCII but the quote and the backslash.
struct PlainBytes {
    bool plain[256] = {};
    constexpr PlainBytes() {
        for (int c = 0x20; c < 0x7F; ++c) plain[c] = c != '"' && c != '\\';
    }
};
constexpr PlainBytes PLAIN_BYTES;

// Where the run of plain bytes from `from` ends. Eight bytes a step while
// none of them is below 0x20, above 0x7E, a quote or a backslash (each test
// tells exactly whether such a byte is among the eight), byte by byte after.
size_t plainRunEnd(const char* bytes, size_t from, size_t size) {
    constexpr std::uint64_t ONES = 0x0101010101010101u;
    constexpr std::uint64_t HIGH = 0x8080808080808080u;
    const auto hasZeroByte = [](std::uint64_t v) { return (v - ONES) & ~v & HIGH; };
    size_t i = from;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t x;
        std::memcpy(&x, bytes + i, sizeof x);
        const std::uint64_t below = (x - ONES * 0x20) & ~x & HIGH;
        const std::uint64_t above = ((x + ONES * (0x7F - 0x7E)) | x) & HIGH;
        if ((below | above | hasZeroByte(x ^ (ONES * '"')) | hasZeroByte(x ^ (ONES * '\\'))) != 0) break;
    }
    while (i < size && PLAIN_BYTES.plain[static_cast<unsigned char>(bytes[i])]) ++i;
    return i;
}

void appendTwo(std::string& out, char first, char second) {
    out += first;
    out += second;
}

// Control bytes and bytes that are not UTF-8 escaped, so that what is shown
// is what was there and the terminal is not steered by it. A reply of a
// megabyte is mostly plain bytes: they go over in runs, found by one table
// look a byte, one append a run.
void appendEscaped(std::string& out, const std::string& text, bool escapeQuote) {
    static const char digits[] = "0123456789ABCDEF";
    out.reserve(out.size() + text.size() + 2);
    const char* const bytes = text.data();
    const size_t size = text.size();
    for (size_t i = 0; i < size;) {
        const size_t plain = plainRunEnd(bytes, i, size);
        if (plain > i) {
            out.append(bytes + i, plain - i);
            i = plain;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        const size_t length = c < 0x80 ? 1 : utf8SequenceLength(text, i);
        if (length > 1) {
            out.append(bytes + i, length);
            i += length;
            continue;
        }
        switch (c) {
            case '"':
                if (escapeQuote)
                    appendTwo(out, '\\', '"');
                else
                    out += '"';
                break;
            case '\\':
                appendTwo(out, '\\', '\\');
                break;
            case '\r':
                appendTwo(out, '\\', 'r');
                break;
            case '\n':
                appendTwo(out, '\\', 'n');
                break;
            case '\t':
                appendTwo(out, '\\', 't');
                break;
            default:
                // Every other byte that stopped the run: a control byte, DEL,
                // or one that is no UTF-8.
                appendTwo(out, '\\', 'x');
                appendTwo(out, digits[c >> 4], digits[c & 0x0F]);
        }
        ++i;
    }
}

std::string escaped(const std::string& text, bool escapeQuote) {
    std::string out;
    appendEscaped(out, text, escapeQuote);
    return out;
}

// Built in place: a text put in front of a megabyte would move it all.
void appendQuoted(std::string& out, const std::string& text) {
    out += '"';
    appendEscaped(out, text, true);
    out += '"';
}

void appendValue(std::string& out, const Value& value) {
    if (value.type == DATATYPE_STRING)
        appendQuoted(out, value.stringValue);
    else
        out += formatValue(value);
}

std::string shortestDouble(double value) {
    char text[40];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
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

std::string channelWriteLabel(const ChannelWrite& write) {
    return "write channel " + std::to_string(write.channel) + " = " + formatValue(write.value);
}

using Json = nlohmann::ordered_json;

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

// Text that is not UTF-8 is shown with replacement characters; its bytes go
// into a "hex" member so that nothing is lost.
void addValue(Json& target, const std::string& key, Json& hex, const std::string& hexKey, const Value& value) {
    target[key] = jsonValue(value);
    if (value.type == DATATYPE_STRING && !isValidUtf8(value.stringValue)) hex[hexKey] = hexBytes(value.stringValue);
}

// Microseconds are the finest the port's clock readings mean anything at.
double roundedMs(double ms) { return std::round(ms * 1000.0) / 1000.0; }

void addTimingJson(Json& json, const CommandTiming& timing) {
    if (!timing.measured) return;
    json["elapsed_ms"] = roundedMs(timing.elapsedMs);
    if (!timing.answered) return;
    json["reply_first_byte_ms"] = roundedMs(timing.firstByteMs);
    json["reply_last_byte_ms"] = roundedMs(timing.lastByteMs);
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
        const size_t length = utf8SequenceLength(text, i);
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

void appendText(std::string& line, const Outcome& outcome, bool color) {
    switch (outcome.kind) {
        case Outcome::Kind::Command:
            appendEscaped(line, outcome.command, false);
            break;
        case Outcome::Kind::ChannelWrite:
            line += channelWriteLabel(outcome.write);
            break;
        case Outcome::Kind::Poll:
            line += "poll ";
            line += std::to_string(outcome.pollNumber);
            break;
    }
    // Built in place: a line is written for every command.
    const bool paintResult = color && outcome.result != 0;
    line += " -> ";
    if (paintResult) line += RED;
    line += std::to_string(outcome.result);
    if (!outcome.meaning.empty()) {
        line += ' ';
        line += outcome.meaning;
    }
    if (paintResult) line += RESET;
    const char* separator = "   ";
    // Appended piece by piece: a value may be a megabyte of reply.
    for (const NamedValue& v : outcome.changed) {
        const bool paint = color && outcome.isNegativeStatus(v.name);
        line += separator;
        if (paint) line += RED;
        line += v.name;
        line += '=';
        appendValue(line, v.value);
        if (const NamedValue* meaning = findNamed(outcome.statusMeanings, v.name)) {
            line += ' ';
            line += meaning->value.stringValue;
        }
        if (paint) line += RESET;
        separator = "  ";
    }
    if (outcome.kind == Outcome::Kind::Poll) {
        if (outcome.deliveries.empty()) line += "   nothing delivered";
        for (const ChannelDelivery& d : outcome.deliveries) {
            line += separator;
            line += "ch" + std::to_string(d.channelIndex + 1) + "=";
            appendValue(line, d.value);
            separator = "  ";
        }
    }
    if (outcome.cancelled) line += "   (cancelled)";
}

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
    addTimingJson(json, outcome.timing);
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string formatDirectiveJson(const std::string& directive, const std::string& done) {
    Json json;
    json["directive"] = directive;
    json["ok"] = true;
    json["done"] = done;
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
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
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string formatVariablesJson(const std::vector<NamedValue>& variables) {
    Json json;
    Json values = Json::object();
    Json hex = Json::object();
    for (const NamedValue& v : variables) addValue(values, v.name, hex, v.name, v.value);
    json["variables"] = values;
    if (!hex.empty()) json["hex"] = hex;
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace comm_host
