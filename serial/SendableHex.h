// Which hexadecimal texts the send commands accept.
#pragma once

#include <string_view>

#include "compat/CString.h"

// True when `text` converts (not empty, an even number of characters) and
// every character is a hexadecimal digit. The conversion alone reads the pair
// 4G as 04, which would send a byte the script never meant, so the send
// commands ask this instead. The CRC and conversion commands keep the plain
// conversion's reading.
namespace comm {
bool isSendableHex(const CString& text) noexcept;
bool isSendableDigits(std::string_view text) noexcept;  // the same over a view
}  // namespace comm
