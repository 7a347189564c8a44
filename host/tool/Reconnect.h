// --reconnect: when the port goes away (a USB adapter unplugged, a cable
// pulled from a dock), wait for it to come back under the same path and go
// on. A path under /dev/serial/by-id names the same adapter whatever ttyUSB
// number it gets the next time.
#pragma once

#include <memory>
#include <ostream>
#include <string>

namespace comm_host {

class SerialPort;
struct PortSettings;

// Tries to open the path again every this often.
constexpr unsigned int RECONNECT_TRY_MS = 250;

// The port has failed. Says so on `notes`, then tries to reopen it until it
// opens (true: "... is back; going on") or Ctrl-C is pressed (false).
bool awaitPortReturn(SerialPort& port, std::ostream& notes);

// A port that is not there when the run starts (the adapter not plugged in
// yet) is waited for in the same way, as a user who asked for --reconnect
// expects: opening it fails with "No such file" only while it is missing.
// Any other failure to open (not a serial port, no permission on a node that
// is there) is no absence and ends the run at once. Returns the opened port,
// or none with `error` when it failed otherwise or Ctrl-C was pressed.
std::unique_ptr<SerialPort> openOrAwaitPort(const std::string& path, const PortSettings& settings,
                                            std::ostream& notes, std::string& error);

}  // namespace comm_host
