#include "serial/SendableHex.h"

#include "service/HexConvert.h"

bool isSendableHex(const CString& text) noexcept {
    return !text.IsEmpty() && text.GetLength() % 2 == 0 && isHexText(text);
}
