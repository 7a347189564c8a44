/*
 * Builds the help list of simulated devices: first those that simulators() returns, then two fixed
 * entries for a Lua file and a recorded session.
 */
#include "tool/HelpTexts.h"

#include <algorithm>

#include "sim/Simulator.h"

namespace comm_host {

std::string simulatorHelp() {
    std::string text = "Simulated devices (--simulate DEVICE):\n";
    const auto add = [&text](const std::string& device, const std::string& description) {
        std::string name = "  " + device;
        // Descriptions start at column 15, or two spaces after a longer name: "replay:FILE" with
        // its indent is 13 characters and is padded to 15.
        name.resize(std::max<size_t>(name.size() + 2, 15), ' ');
        text += name + description + "\n";
    };
    for (const SimulatorInfo& device : simulators()) add(device.name, device.description);
    add("FILE.lua", "a device of your own, written in Lua (examples/devices/)");
    add("replay:FILE", "plays back a session recorded with --record, answering each recorded request");
    return text;
}

}  // namespace comm_host
