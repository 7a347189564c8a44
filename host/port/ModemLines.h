// The control lines of a serial port beside the data: RTS and DTR set by
// hand (boards wire them to reset and boot pins, RS-485 adapters to the
// driver enable), and a break condition of a given length.
#pragma once

#include <string>

namespace comm_host {

enum class ModemLine { Rts, Dtr };

const char* modemLineName(ModemLine line);  // "RTS", "DTR"

// Raises (on) or drops the line. False with a one-line reason; a
// pseudo-terminal or a device without the line says so.
bool setModemLine(int fd, ModemLine line, bool on, std::string& error);

// Holds the line in the break state for `ms` milliseconds, then releases it.
bool sendBreak(int fd, unsigned int ms, std::string& error);

}  // namespace comm_host
