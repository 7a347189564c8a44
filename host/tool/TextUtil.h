// Small text helpers the option and file parsers share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace comm_host {

std::string trimmed(const std::string& text);
// Every piece between separators, empty pieces included.
std::vector<std::string> splitText(const std::string& text, char separator);
// The same without copies: views into `text`, `pieces` refilled.
void splitInto(std::string_view text, char separator, std::vector<std::string_view>& pieces);
// trimmed as a view into `text`.
std::string_view trimmedView(std::string_view text);
bool equalsIgnoreCase(const std::string& a, const std::string& b);
// Whole text as a decimal or 0x-prefixed hexadecimal integer; false otherwise.
bool parseInteger(const std::string& text, long& value);
// Whole text as a decimal floating-point number; false otherwise.
bool parseDouble(const std::string& text, double& value);
// The text with every control character written as \n, \r, \t or \xNN, so
// that a message quoting user input stays one line on the terminal.
std::string oneLine(const std::string& text);
// As a shell takes it back: unchanged when it holds only safe characters,
// otherwise in single quotes ('it'\''s').
std::string shellQuoted(const std::string& text);

// Reads the C escapes \r, \n, \t, \xHH and \\ in a value typed by a user
// (a variable's value), so that control bytes can be written without the
// shell's help. False with a reason for any other escape or a bad \x.
bool decodeEscapes(const std::string& text, std::string& decoded, std::string& error);

}  // namespace comm_host
