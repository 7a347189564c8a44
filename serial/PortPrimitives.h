// Writing to the port and discarding its pending input.
#pragma once

#include <cstddef>
#include <string_view>

#include "ICommunication.h"
#include "QoltData.h"
#include "compat/CString.h"

namespace CDevServer {
// Sends `text` with the configured wait time: its own bytes under protocol
// type 0, read as hexadecimal under 1. Returns the port's write result; 0
// (nothing sent) without port, for an empty or refused text, or for another
// protocol type.
int SvrWriteComm(QOLT_DATA& data, int protocol, CString& text);
// 1 when the port discarded its pending input, else 0 (also without port).
inline int SvrClearCommInBuff(QOLT_DATA& data) {
    if (data.pComm == nullptr) return 0;
    return data.pComm->ClearInBuffer() == 0 ? 1 : 0;
}
}  // namespace CDevServer

namespace comm {
// SvrWriteComm over a view of the text.
int writeComm(QOLT_DATA& data, int protocol, std::string_view text);
// The port write of SvrWriteComm for bytes already made, with the
// configured wait time: 0 without port or bytes, else the port's result.
int writeBytes(QOLT_DATA& data, unsigned char* bytes, size_t count, int wait);
}  // namespace comm
