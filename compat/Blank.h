// The blanks that trimming and the command reader skip: what isspace calls
// white space in the C locale, without depending on the locale in force.
#pragma once

#include <string_view>

namespace comm {
constexpr bool isBlank(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The text without its leading and trailing blanks, as TrimLeft and
// TrimRight leave it.
constexpr std::string_view trimmed(std::string_view text) noexcept {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}
}  // namespace comm
