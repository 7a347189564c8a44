/*
 * Turns a device name into a running simulated device, and lists the names on offer. A name with
 * the replay prefix has its recording read first and played back; another name is looked up in one
 * table, whose row makes the behaviour handed to SimulatedDevice::start. The usage lists and the
 * unknown-name error are built from that same table, so a new row reaches them all.
 */
#include <iostream>
#include <iterator>

#include "sim/Devices.h"

namespace comm_host {
namespace {

struct Entry {
    const char* name;
    // A maker rather than a ready object: each start gets a behaviour of its own, which it then
    // owns.
    std::unique_ptr<DeviceBehaviour> (*make)();
    const char* description;  // one line, for --help
};

constexpr Entry devices[] = {
    {"echo", makeEchoDevice, "sends back every byte it receives"},
    {"text", makeTextDevice, "answers CR-terminated lines: ID, TEMP?, NAME? (GB18030), PARTS? (in pieces); else ERR"},
    {"stx", makeStxDevice, "answers each STX...ETX frame with a noise byte and the payload upper-cased in a frame"},
    {"stream", makeStreamDevice, "never pauses: sends 00 01 02 ... FF 00 ... endlessly"},
    {"modbus", makeModbusDevice, "Modbus RTU slave at address 1, holding registers 0-15, functions 03, 06, 16"},
};

}  // namespace

std::unique_ptr<SimulatedDevice> startSimulator(const std::string& name, const DeviceOptions& options,
                                                 std::string& error) {
    const std::string replay = "replay:";
    // compare stops at the end of a shorter name, so "echo" is simply unequal; "replay:a.rec"
    // leaves "a.rec" as the file.
    if (name.compare(0, replay.size(), replay) == 0) {
        std::vector<RecordedBlock> recording;
        std::string recordedLine;
        if (!readRecording(name.substr(replay.size()), recording, recordedLine, error)) return nullptr;
        // A recording made on another line still plays, at its recorded
        // times; a script tried against it would meet another pace on the
        // panel, which is worth a word.
        if (!recordedLine.empty() && recordedLine != recordedLineName(options.line))
            std::cerr << "comm-host: replay: recorded on a line of " << recordedLine << ", played on "
                      << recordedLineName(options.line) << "; the replies keep their recorded times\n";
        return SimulatedDevice::start(makeReplayDevice(recording), options, error);
    }
    for (const Entry& device : devices) {
        if (name == device.name) return SimulatedDevice::start(device.make(), options, error);
    }
    error = "unknown simulated device '" + name + "' (known: ";
    // Each name brings its own ", ", so the text runs straight on into "replay:FILE".
    for (const Entry& device : devices) error += std::string(device.name) + ", ";
    error += "replay:FILE, or a Lua device FILE.lua)";
    return nullptr;
}

std::vector<SimulatorInfo> simulators() {
    std::vector<SimulatorInfo> list;
    for (const Entry& device : devices) list.push_back({device.name, device.description});
    return list;
}

std::vector<std::string> simulatorNames() {
    std::vector<std::string> names;
    for (const Entry& device : devices) names.emplace_back(device.name);
    return names;
}

}  // namespace comm_host
