// Puts a terminal device into raw mode with the given line settings.
#pragma once

#include <string>

#include "port/PortSettings.h"

namespace comm_host {

// The rates a port accepts besides the standard ones, where the system can
// set a rate by number. Below 50 no UART divides; above 12 Mbaud no
// adapter on the market goes.
constexpr int MIN_BAUD = 50;
constexpr int MAX_BAUD = 12000000;

// Empty when the settings can be applied; otherwise a one-line reason
// ("unsupported baud rate 20").
std::string checkSettings(const PortSettings& settings);

// Raw mode (no echo, no line editing, no character translation), the
// settings' baud rate (a standard one by its table code, any other by
// number), character format and flow control, reads that never
// block inside the kernel (VMIN 0, VTIME 0). False and a one-line reason when
// the device refuses or is no terminal.
bool configureLine(int fd, const PortSettings& settings, std::string& error);

}  // namespace comm_host
