// A CString's characters as a view, for the code that reads arguments in
// place instead of copying them.
#pragma once

#include <cstddef>
#include <string_view>

#include "compat/CString.h"

namespace comm {
inline std::string_view viewOf(const CString& text) noexcept {
    return std::string_view(text.GetString(), static_cast<size_t>(text.GetLength()));
}
}  // namespace comm
