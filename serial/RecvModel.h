// Receives one reply by the device's configured read end mode.
#pragma once

#include "QoltData.h"
#include "compat/CString.h"

namespace CDevBas {
// Returns a receive code (0 valid reply, -2 unusable end condition, -4
// nothing received, -5 end condition not met, -6 settings that cannot keep a
// reply, with no port call) and always sets `text`: plain under the string
// protocol, hexadecimal under the hex protocol, empty when nothing usable
// arrived.
int mfRecvModel(QOLT_DATA& data, CString& text);
}  // namespace CDevBas
