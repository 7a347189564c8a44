// The directives that act on the serial line itself, beside the driver:
// :rts on|off, :dtr on|off, :break [MS], :baud N.
#pragma once

#include <string>

namespace comm_host {

class SerialPort;

bool isLineDirective(const std::string& word);

// Runs one of them on `port` (nullptr: no port). True with what was done in
// `done` ("RTS on"), false with a one-line reason in `error`.
bool runLineDirective(SerialPort* port, const std::string& word, const std::string& argument, std::string& done,
                      std::string& error);

// A break longer than this is a typing slip, not a signal any device wants.
constexpr long MAX_BREAK_MS = 10000;
constexpr long DEFAULT_BREAK_MS = 250;

// "on"/"off" (also 1/0, high/low, any case) into `on`.
bool parseOnOff(const std::string& text, bool& on);

}  // namespace comm_host
