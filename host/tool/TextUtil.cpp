/*
 * Small text helpers: trimming, splitting, number parsing, escape decoding and quoting for display
 * or a shell. They share no state and can be called in any order. The parsers and decodeEscapes
 * return false on bad input and write their result only on success, so a caller's earlier value
 * survives a failure. trimmedView and splitInto hand out views into the caller's text, which must
 * outlive them; trimmed and splitText return copies.
 */
#include "tool/TextUtil.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace comm_host {

std::string_view trimmedView(std::string_view text) {
    // The blanks " \t\r\n\v\f", looked at byte by byte: a line is mostly
    // trimmed already, which two looks settle.
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    size_t first = 0;
    size_t end = text.size();
    while (first < end && blank(text[first])) ++first;
    while (end > first && blank(text[end - 1])) --end;
    if (first == end) return {};
    return text.substr(first, end - first);
}

std::string trimmed(const std::string& text) { return std::string(trimmedView(text)); }

// There is one piece more than there are separators: "a,,b" gives "a", "" and "b", and an empty
// text gives one empty piece. The vector's storage is kept between calls.
void splitInto(std::string_view text, char separator, std::vector<std::string_view>& pieces) {
    pieces.clear();
    for (size_t start = 0;;) {
        const size_t at = text.find(separator, start);
        pieces.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return;
        // After a trailing separator start equals the text's size, which substr still accepts,
        // giving the last, empty piece.
        start = at + 1;
    }
}

std::vector<std::string> splitText(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return pieces;
        start = at + 1;
    }
}

bool equalsIgnoreCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // The cast matters: tolower is undefined for negative values other than EOF, which a plain
    // char above 0x7F can be.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool parseInteger(const std::string& text, long& value) {
    const std::string t = trimmed(text);
    if (t.empty()) return false;
    // strtol sets errno on overflow but does not clear it on success, so a value left from earlier
    // would look like a failure.
    errno = 0;
    char* end = nullptr;
    // Leading zeros stay decimal: "010" is ten, as a person means it.
    const size_t digits = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    // The prefix is looked for after the sign, so "-0x10" is read in base 16 and gives -16. A bare
    // "0x" is too short to count as hexadecimal; base 10 then stops at the 'x' and the check of
    // the end refuses it.
    const bool hex = t.size() > digits + 2 && t[digits] == '0' && (t[digits + 1] == 'x' || t[digits + 1] == 'X');
    const long parsed = std::strtol(t.c_str(), &end, hex ? 16 : 10);
    if (errno != 0 || end != t.c_str() + t.size()) return false;
    value = parsed;
    return true;
}

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool decodeEscapes(const std::string& text, std::string& decoded, std::string& error) {
    // Built apart from decoded, so that both arguments may be the same string, as
    // Session::assignVariable passes them, and the messages can still quote the whole text.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (i + 1 == text.size()) {
            error = "'" + text + "' ends in a lone \\ (write \\\\ for a backslash)";
            return false;
        }
        const char kind = text[++i];
        switch (kind) {
            case 'r': out += '\r'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case '\\': out += '\\'; break;
            case 'x': {
                // A digit beyond the end of the text counts as -1, like a character that is no
                // digit, so "\x4" is refused.
                const int high = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
                const int low = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
                if (high < 0 || low < 0) {
                    error = "'" + text + "': \\x takes two hexadecimal digits, e.g. \\x0D";
                    return false;
                }
                // "\x41" gives 4 * 16 + 1 = 65, the letter A. "\x00" puts a zero byte into the
                // string, so the result must be used with its size.
                out += static_cast<char>(high * 16 + low);
                i += 2;
                break;
            }
            default:
                error = "'" + text + "': unknown escape \\" + std::string(1, kind) +
                        " (use \\r \\n \\t \\xHH, or \\\\ for a backslash)";
                return false;
        }
    }
    decoded = std::move(out);
    return true;
}

bool parseDouble(const std::string& text, double& value) {
    const std::string t = trimmed(text);
    if (t.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(t.c_str(), &end);
    // Out of range is refused, as with "1e999", and so is anything left after the number, as in
    // "1.5V". What strtod itself accepts passes, "inf" and "nan" included.
    if (errno == ERANGE || end != t.c_str() + t.size()) return false;
    value = parsed;
    return true;
}

std::string oneLine(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string line;
    line.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable.
        if (byte >= 0x20 && byte != 0x7F) {
            line += c;
        } else if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else if (c == '\t') {
            line += "\\t";
        } else {
            line += "\\x";
            // The high half of the byte comes first: 0x1B gives digits 1 and 11, written as \x1B.
            line += digits[byte >> 4];
            line += digits[byte & 0x0F];
        }
    }
    return line;
}

std::string shellQuoted(const std::string& text) {
    const char* const safe =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-+=.,:/@%";
    // An empty text must be quoted too, or the shell would see no argument at all.
    if (!text.empty() && text.find_first_not_of(safe) == std::string::npos) return text;
    std::string quoted = "'";
    // A single quote cannot stand inside single quotes, so each one closes the quoting, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace comm_host
