#include "serial/SendableHex.h"

#include "checks/HexConvert.h"

bool isSendableHex(const CString& text) noexcept {
    return !text.IsEmpty() && text.GetLength() % 2 == 0 && isHexText(text);
}
