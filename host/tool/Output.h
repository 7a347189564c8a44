// Formatting of outcomes: one line a person reads at a glance, or one JSON
// object per line for programs.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tool/Outcome.h"

namespace comm_host {

// A value as it is shown: integers in decimal, doubles in their shortest
// exact form, strings quoted with control bytes and invalid UTF-8 escaped.
std::string formatValue(const Value& value);

// A command as it is echoed: control bytes and bytes that are not UTF-8
// escaped as in a value (\r, \x02, \xFF), everything else as typed.
std::string displayedCommand(const std::string& command);

// SENDANDRECV(0102,reply,st) -> 0   reply="0102"  st=0
// With `color`, a failed result and a negative status are shown in red.
std::string formatText(const Outcome& outcome, bool color);
// The same appended to `line`, so that a caller may keep its storage.
void appendText(std::string& line, const Outcome& outcome, bool color);

// The same for an outcome whose command and values stand elsewhere.
void appendText(std::string& line, const ShownOutcome& shown, bool color);

// The most a short text line takes (see writeShortText).
constexpr size_t SHORT_TEXT_LINE = 512;
// A command's text line written to `to` (room for SHORT_TEXT_LINE bytes)
// when its texts are short and need no escape, as most command lines'
// are: its length. 0 for any other line, which appendText writes (what
// `to` holds then means nothing).
size_t writeShortText(char* to, const ShownOutcome& shown, bool color);

// One JSON object without a line break.
std::string formatJson(const Outcome& outcome);
// The same appended to `line`.
void appendJson(std::string& line, const Outcome& outcome);
// The same for an outcome whose command and values stand elsewhere.
void appendJson(std::string& line, const ShownOutcome& shown);
// Every variable as one JSON object: {"variables":{"name":value,...}}.
std::string formatVariablesJson(const std::vector<NamedValue>& variables);

// What a directive that acts on the line did: {"directive":":rts on","done":"RTS on"}.
std::string formatDirectiveJson(const std::string& directive, const std::string& done);
// The answer to a :var line: {"directive":":var","ok":true,"name":..,
// "type":..,"value":..,"outcome":..}, with "hex" for a value that is not UTF-8.
std::string formatDeclarationJson(const NamedValue& variable, const std::string& outcome);

// Whether `text` is well-formed UTF-8.
bool isValidUtf8(const std::string& text);

}  // namespace comm_host
