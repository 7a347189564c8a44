/*
 * Parses and prints the byte notation of the examples. parseBytes accepts a mix of hexadecimal
 * bytes and quoted texts, parseQuoted exactly one quoted text, and both leave the escapes to
 * readQuoted. On failure they return false with a message in error, and out may already hold part
 * of the bytes. showBytes goes the other way for failure messages.
 */
#include "tests/docs/ExampleText.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace doc_examples {

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted text starting at desc[pos] == '"'; pos ends after the quote.
bool readQuoted(const std::string& desc, size_t& pos, std::string& out, std::string& error) {
    ++pos;
    while (pos < desc.size() && desc[pos] != '"') {
        char c = desc[pos++];
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the last character leaves the loop and is reported as an unterminated
        // quote.
        if (pos >= desc.size()) break;
        const char e = desc[pos++];
        switch (e) {
            case 'r': out += '\r'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            // Appends a real zero byte; std::string keeps its own length, so the text does not end
            // there.
            case '0': out += '\0'; break;
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case 'x': {
                if (pos + 1 >= desc.size() || hexValue(desc[pos]) < 0 || hexValue(desc[pos + 1]) < 0) {
                    error = "bad \\x escape in " + desc;
                    return false;
                }
                // The first digit is the high half: \x41 gives 4 * 16 + 1 = 65, the letter A.
                out += static_cast<char>(hexValue(desc[pos]) * 16 + hexValue(desc[pos + 1]));
                pos += 2;
                break;
            }
            default:
                error = std::string("unknown escape \\") + e + " in " + desc;
                return false;
        }
    }
    if (pos >= desc.size()) {
        error = "unterminated quote in " + desc;
        return false;
    }
    ++pos;  // the closing quote
    return true;
}
}  // namespace

std::string trim(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return text.substr(b, e - b);
}

// A text shorter than the prefix compares unequal, so no length check is needed.
bool startsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// For example, 02 "AB" 03*2 yields the five bytes 02 41 42 03 03. Empty input succeeds with no
// bytes.
bool parseBytes(const std::string& desc, std::string& out, std::string& error) {
    out.clear();
    size_t pos = 0;
    while (pos < desc.size()) {
        if (std::isspace(static_cast<unsigned char>(desc[pos]))) {
            ++pos;
            continue;
        }
        if (desc[pos] == '"') {
            if (!readQuoted(desc, pos, out, error)) return false;
            continue;
        }
        size_t end = pos;
        while (end < desc.size() && !std::isspace(static_cast<unsigned char>(desc[end]))) ++end;
        const std::string token = desc.substr(pos, end - pos);
        pos = end;
        if (token.size() < 2 || hexValue(token[0]) < 0 || hexValue(token[1]) < 0) {
            error = "not a hexadecimal byte: " + token;
            return false;
        }
        long repeat = 1;
        if (token.size() > 2) {
            char* rest = nullptr;
            // Anything other than "*" after the two digits sets the count to 0, so "414" is
            // refused by the same test as "41*0" and "41*".
            repeat = token[2] == '*' ? std::strtol(token.c_str() + 3, &rest, 10) : 0;
            if (repeat <= 0 || rest == nullptr || *rest != '\0') {
                error = "not a hexadecimal byte: " + token;
                return false;
            }
        }
        out.append(static_cast<size_t>(repeat), static_cast<char>(hexValue(token[0]) * 16 + hexValue(token[1])));
    }
    return true;
}

bool parseQuoted(const std::string& desc, std::string& out, std::string& error) {
    const std::string t = trim(desc);
    out.clear();
    size_t pos = 0;
    if (t.empty() || t[0] != '"') {
        error = "expected a quoted text: " + desc;
        return false;
    }
    if (!readQuoted(t, pos, out, error)) return false;
    // readQuoted leaves pos just behind the closing quote, so any other position than the end
    // means extra text.
    if (pos != t.size()) {
        error = "text after the closing quote: " + desc;
        return false;
    }
    return true;
}

std::string showBytes(const std::string& bytes) {
    bool printable = true;
    // A single byte outside printable ASCII, CR, LF and tab switches the whole text to
    // hexadecimal.
    for (unsigned char c : bytes) {
        if (!(c >= 0x20 && c < 0x7F) && c != '\r' && c != '\n' && c != '\t') printable = false;
    }
    std::string out;
    if (printable) {
        out = "\"";
        for (char c : bytes) {
            if (c == '\r') out += "\\r";
            else if (c == '\n') out += "\\n";
            else if (c == '\t') out += "\\t";
            else if (c == '"' || c == '\\') (out += '\\') += c;
            else out += c;
        }
        return out + "\"";
    }
    // Caps long data: 100 bytes appear as 64 pairs followed by "... (100 bytes)".
    const size_t shown = bytes.size() > 64 ? 64 : bytes.size();
    for (size_t i = 0; i < shown; ++i) {
        char pair[4];
        // Without the unsigned cast a negative char would be widened and print as FFFFFFFF instead
        // of FF, too long for pair.
        std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(bytes[i]));
        if (i > 0) out += ' ';
        out += pair;
    }
    if (shown < bytes.size()) out += " ... (" + std::to_string(bytes.size()) + " bytes)";
    return out.empty() ? "nothing" : out;
}

}  // namespace doc_examples
