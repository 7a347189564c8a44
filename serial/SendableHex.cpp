#include "serial/SendableHex.h"

#include "service/HexConvert.h"

namespace comm {

bool isSendableHex(const CString& text) noexcept {
    return !text.IsEmpty() && text.GetLength() % 2 == 0 && comm::isHexText(text);
}

}  // namespace comm
