// Simulated devices on the far side of a pseudo-terminal pair. Each one is
// written from the device's own description, not from the driver's code, so
// that a driver fault shows up as a wrong conversation.
//
//   echo    sends back every byte it receives.
//   text    a line device: each line ends in CR (a following LF is ignored).
//           "ID" -> "COMM-SIM 1.0", "TEMP?" -> "23.5", "NAME?" -> a Chinese
//           name in GB18030, "PARTS?" -> "ONE,TWO,THREE" written in three
//           pieces 100 ms apart, anything else -> "ERR"; every answer ends in CR.
//   stx     frames between STX (0x02) and ETX (0x03): answers each frame with
//           one noise byte (0xFF) and a frame holding the payload upper-cased.
//           Bytes outside a frame are ignored.
//   stream  never pauses: sends 00 01 02 ... FF 00 01 ... as fast as the line
//           takes it, and swallows what it receives.
//   modbus  an RTU slave at address 1 with holding registers 0-15 (register n
//           holds 100 * (n + 1)). A request ends at a silence of 3.5
//           character times. Serves 03, 06 and 16; answers exception 01 for
//           another function, 02 for an address outside the map and 03 for a
//           bad quantity; ignores frames with a bad CRC or for another
//           address, and answers no broadcast (address 0), as a real slave does.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/DeviceOptions.h"

namespace comm_host {

class DeviceLine;

// What a simulated device does, run on the device's own thread.
class DeviceBehaviour {
public:
    virtual ~DeviceBehaviour() = default;
    // Returns when the line reports that the device is stopping.
    virtual void run(DeviceLine& line) = 0;
};

class SimulatedDevice {
public:
    // The pty's master end is serviced by a background thread running `behaviour`.
    static std::unique_ptr<SimulatedDevice> start(std::unique_ptr<DeviceBehaviour> behaviour,
                                                  const DeviceOptions& options, std::string& error);
    virtual ~SimulatedDevice();  // stops the device
    SimulatedDevice(const SimulatedDevice&) = delete;
    SimulatedDevice& operator=(const SimulatedDevice&) = delete;

    // The pty slave that a port opens, e.g. /dev/pts/7.
    const std::string& portPath() const;
    // Ends the device thread and waits for it; later calls do nothing.
    void stop();
    // Set once the behaviour broke off with an error (a Lua device's,
    // say): a one-line message. Safe from any thread.
    bool failed() const;
    std::string failure() const;

private:
    struct State;
    explicit SimulatedDevice(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// A built-in device by name, or "replay:FILE" for a recorded session played
// back. nullptr and a one-line reason in `error` for an unknown name, an
// unreadable recording or a pty that cannot be made.
std::unique_ptr<SimulatedDevice> startSimulator(const std::string& name, const DeviceOptions& options,
                                                 std::string& error);
struct SimulatorInfo {
    std::string name;
    std::string description;  // one line
};
// Every device startSimulator knows, with what it does.
std::vector<SimulatorInfo> simulators();

// The names startSimulator knows, for a usage text.
std::vector<std::string> simulatorNames();

}  // namespace comm_host
