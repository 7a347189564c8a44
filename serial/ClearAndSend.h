// The send step that "WRITE" and "SendData" share.
#pragma once

#include <string_view>

#include "QoltData.h"
#include "compat/CString.h"

constexpr int SEND_DONE = 0;
constexpr int SEND_BAD_HEX = -2;          // the hexadecimal text was rejected; nothing was sent
constexpr int SEND_NOTHING_WRITTEN = -3;  // no port, nothing to send, or the port took nothing

// Discards pending input, then sends `text` in the protocol type: under the
// hex protocol with its spaces removed, and only when every character left
// is a hexadecimal digit. The input is discarded before the text is looked
// at, so a rejected text clears it too.
namespace comm {
int clearAndSend(QOLT_DATA& data, int protocol, CString text);
int clearAndSend(QOLT_DATA& data, int protocol, std::string_view text);
// The same with the configured wait time already read (comm::configuredWait).
int clearAndSend(QOLT_DATA& data, int protocol, int wait, std::string_view text);
}  // namespace comm
