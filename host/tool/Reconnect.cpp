#include "tool/Reconnect.h"

#include <string>

#include "port/SerialPort.h"
#include "tool/CtrlCWatch.h"

namespace comm_host {

bool awaitPortReturn(SerialPort& port, std::ostream& notes) {
    const CtrlCWatch watch;
    notes << "comm-host: " << port.failure() << "; waiting for it to come back (Ctrl-C to stop)" << std::endl;
    std::string error;
    std::string lastError;
    while (!port.reopen(error)) {
        // Only news is worth a line: the device node may appear before its
        // permissions are set, and that is worth knowing.
        if (error != lastError && error.find("No such file") == std::string::npos)
            notes << "comm-host: " << error << std::endl;
        lastError = error;
        if (!pauseUnlessCtrlC(RECONNECT_TRY_MS)) {
            notes << "comm-host: stopped waiting for " << port.path() << std::endl;
            return false;
        }
    }
    notes << "comm-host: serial port " << port.path() << " is back; going on" << std::endl;
    return true;
}

}  // namespace comm_host
