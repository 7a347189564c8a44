// --reconnect: when the port goes away (a USB adapter unplugged, a cable
// pulled from a dock), wait for it to come back under the same path and go
// on. A path under /dev/serial/by-id names the same adapter whatever ttyUSB
// number it gets the next time.
#pragma once

#include <ostream>

namespace comm_host {

class SerialPort;

// Tries to open the path again every this often.
constexpr unsigned int RECONNECT_TRY_MS = 250;

// The port has failed. Says so on `notes`, then tries to reopen it until it
// opens (true: "... is back; going on") or Ctrl-C is pressed (false).
bool awaitPortReturn(SerialPort& port, std::ostream& notes);

}  // namespace comm_host
