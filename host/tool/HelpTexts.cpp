#include "tool/HelpTexts.h"

#include <algorithm>

#include "sim/Simulator.h"

namespace comm_host {

std::string simulatorHelp() {
    std::string text = "Simulated devices (--simulate NAME):\n";
    for (const SimulatorInfo& device : simulators()) {
        std::string name = "  " + device.name;
        name.resize(std::max<size_t>(name.size() + 2, 12), ' ');
        text += name + device.description + "\n";
    }
    return text;
}

}  // namespace comm_host
