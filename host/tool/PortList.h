// --list-ports: the machine's serial ports and what the system knows of them.
#pragma once

#include <string>
#include <vector>

namespace comm_host {

struct PortInfo {
    std::string path;    // /dev/ttyUSB0
    std::string driver;  // kernel driver, when known
    std::string usbId;   // vendor:product, for USB adapters
    std::string manufacturer, product, serial;
    std::vector<std::string> aliases;  // /dev/serial/by-id links to it
};

// Scans /dev/serial/by-id, the ttys in /sys/class/tty that have a device,
// and /dev/ttyUSB*, ttyACM*, ttyS*. A legacy UART slot the kernel found no
// chip behind is left out. `root` prefixes /dev and /sys (tests use a
// fake tree); the paths reported are those of the machine.
std::vector<PortInfo> listPorts(const std::string& root = "");

// One line of facts, then one indented line per alias.
std::string formatPortInfo(const PortInfo& port);

}  // namespace comm_host
