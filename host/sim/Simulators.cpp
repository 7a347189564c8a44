#include <iterator>

#include "sim/Devices.h"

namespace comm_host {
namespace {

struct Entry {
    const char* name;
    std::unique_ptr<DeviceBehaviour> (*make)();
};

constexpr Entry devices[] = {
    {"echo", makeEchoDevice},     {"text", makeTextDevice},     {"stx", makeStxDevice},
    {"stream", makeStreamDevice}, {"modbus", makeModbusDevice},
};

}  // namespace

std::unique_ptr<SimulatedDevice> startSimulator(const std::string& name, const DeviceOptions& options,
                                                 std::string& error) {
    const std::string replay = "replay:";
    if (name.compare(0, replay.size(), replay) == 0) {
        std::vector<RecordedBlock> recording;
        if (!readRecording(name.substr(replay.size()), recording, error)) return nullptr;
        return SimulatedDevice::start(makeReplayDevice(recording), options, error);
    }
    for (const Entry& device : devices) {
        if (name == device.name) return SimulatedDevice::start(device.make(), options, error);
    }
    error = "unknown simulated device '" + name + "' (known: ";
    for (const Entry& device : devices) error += std::string(device.name) + ", ";
    error += "replay:FILE, or a Lua device FILE.lua)";
    return nullptr;
}

std::vector<std::string> simulatorNames() {
    std::vector<std::string> names;
    for (const Entry& device : devices) names.emplace_back(device.name);
    return names;
}

}  // namespace comm_host
