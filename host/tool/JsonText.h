// JSON strings of the tool's lines, written by the tool itself.
//
// nlohmann::json builds every line, but a line that carries a reply of a
// megabyte spent most of its time copying the reply into the JSON value and
// escaping it a byte a step, each through the library's UTF-8 automaton.
// The strings of an outcome's line (the reply among them) are therefore
// written here, straight into the line; everything else (numbers, the
// small lines, parsing) stays with the library. What is written is what
// the library writes, byte for byte (tests/host_tool/JsonTextTest.cpp and
// fuzz/json_text_fuzzer.cpp hold the two side by side).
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

}  // namespace comm_host
