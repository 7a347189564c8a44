// Puts a terminal device into raw mode with the given line settings.
#pragma once

#include <string>

#include "port/PortSettings.h"

namespace comm_host {

// Empty when the settings can be applied; otherwise a one-line reason
// ("unsupported baud rate 12345").
std::string checkSettings(const PortSettings& settings);

// Raw mode (no echo, no line editing, no character translation), the
// settings' baud rate, character format and flow control, reads that never
// block inside the kernel (VMIN 0, VTIME 0). False and a one-line reason when
// the device refuses or is no terminal.
bool configureLine(int fd, const PortSettings& settings, std::string& error);

}  // namespace comm_host
