/*
 * Checks length before digits, because isHexDigits alone would accept an empty or odd-length text.
 */
#include "serial/SendableHex.h"

#include "service/HexConvert.h"

namespace comm {

bool isSendableDigits(std::string_view text) noexcept {
    return !text.empty() && text.size() % 2 == 0 && isHexDigits(text);
}

bool isSendableHex(const CString& text) noexcept {
    return isSendableDigits(viewOf(text));
}

}  // namespace comm
