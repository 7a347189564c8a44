/*
 * Waits for a serial port by trying to open it, pausing between tries until it opens or Ctrl-C
 * ends the wait. One function reopens a port object that failed during a run, the other makes the
 * first open. The reopening loop goes on after any error, the first open only while the path is
 * missing.
 */
#include "tool/Reconnect.h"

#include <string>

#include "port/SerialPort.h"
#include "tool/CtrlCWatch.h"

namespace comm_host {
namespace {

// Goes by the wording of the message, so the errors from opening must keep this text.
bool isMissing(const std::string& error) { return error.find("No such file") != std::string::npos; }

}  // namespace

bool awaitPortReturn(SerialPort& port, std::ostream& notes) {
    const CtrlCWatch watch;
    notes << "comm-host: " << port.failure() << "; waiting for it to come back (Ctrl-C to stop)" << std::endl;
    std::string error;
    std::string lastError;
    while (!port.reopen(error)) {
        // Only news is worth a line: the device node may appear before its
        // permissions are set, and that is worth knowing.
        if (error != lastError && !isMissing(error))
            notes << "comm-host: " << error << std::endl;
        // A missing node is remembered too: denied, missing, denied reports the denial twice;
        // denied, denied reports it once.
        lastError = error;
        if (!pauseUnlessCtrlC(RECONNECT_TRY_MS)) {
            notes << "comm-host: stopped waiting for " << port.path() << std::endl;
            return false;
        }
    }
    notes << "comm-host: serial port " << port.path() << " is back; going on" << std::endl;
    return true;
}

std::unique_ptr<SerialPort> openOrAwaitPort(const std::string& path, const PortSettings& settings,
                                            std::ostream& notes, std::string& error) {
    std::unique_ptr<SerialPort> port = SerialPort::open(path, settings, error);
    if (port || !isMissing(error)) return port;
    const CtrlCWatch watch;
    notes << "comm-host: " << error << "; waiting for it to appear (Ctrl-C to stop)" << std::endl;
    // An error other than absence ends the loop with a null port, and that error goes to the
    // caller.
    while (!(port = SerialPort::open(path, settings, error)) && isMissing(error))
        if (!pauseUnlessCtrlC(RECONNECT_TRY_MS)) {
            error = "stopped waiting for " + path + ", which never appeared";
            return nullptr;
        }
    if (port) notes << "comm-host: serial port " << path << " is there; going on" << std::endl;
    return port;
}

}  // namespace comm_host
