// JSON strings of the tool's lines, written by the tool itself.
//
// nlohmann::json builds every line, but a line that carries a reply of a
// megabyte spent most of its time copying the reply into the JSON value and
// escaping it a byte a step, each through the library's UTF-8 automaton.
// The strings of an outcome's line (the reply among them) are therefore
// written here, straight into the line, and so are its floating-point
// numbers, by the library's own conversion but without the JSON value, the
// text and the output adapter its dump builds around every number;
// everything else (the small lines, parsing) stays with the library. What
// is written is what the library writes, byte for byte
// (tests/host_tool/JsonTextTest.cpp and fuzz/json_text_fuzzer.cpp hold the
// two side by side).
#pragma once

#include <cstddef>
#include <string>

namespace comm_host {

// Appends `text` as a JSON string, quotes included, exactly as
// nlohmann::json's dump(-1, ' ', false, error_handler_t::replace) writes it:
// `"` `\` and the control bytes escaped (\b \t \n \f \r, the others as
// \u00xx), everything else as it is, and every piece of ill-formed UTF-8
// (the longest start of a sequence that cannot go on, or a byte that starts
// none) as one U+FFFD. Returns whether `text` was well-formed UTF-8, that
// is whether no U+FFFD was written for it.
bool appendJsonString(std::string& out, const char* text, size_t size);
inline bool appendJsonString(std::string& out, const std::string& text) {
    return appendJsonString(out, text.data(), text.size());
}

// Writes `value` at `to` as nlohmann::json's dump writes a double: the
// shortest digits that read back as `value` (the library's Grisu2), with
// ".0" after an integral value ("5.0", "-0.0"), an exponent from 1e16 on
// and below 1e-4 ("1e+16", "1.5e-05"), and null for NaN and the
// infinities. `to` has room for JSON_NUMBER_ROOM characters; returns the
// end of what was written.
constexpr size_t JSON_NUMBER_ROOM = 32;
char* writeJsonNumber(char* to, double value);

}  // namespace comm_host
