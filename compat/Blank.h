// The blanks that trimming and the command reader skip: what isspace calls
// white space in the C locale, without depending on the locale in force.
#pragma once

namespace comm {
constexpr bool isBlank(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
}  // namespace comm
