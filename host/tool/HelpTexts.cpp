#include "tool/HelpTexts.h"

#include <algorithm>

#include "sim/Simulator.h"

namespace comm_host {

const char* directiveHelp() {
    return
    "Type a command string, e.g. SENDANDRECV(0102,reply,st), or a directive:\n"
    "  :poll [N]                     poll the device N times (default 1)\n"
    "  :write CH=VALUE[:type]        write channel CH (1 or 2) as the HMI does\n"
    "  :var NAME:type[=VALUE]        declare a variable (int, double or string)\n"
    "  :set NAME=VALUE               give a declared variable a new value\n"
    "  :vars                         show every variable\n"
    "  :run FILE                     run a script file's lines here\n"
    "  :rts on|off, :dtr on|off      raise or drop a modem control line\n"
    "  :break [MS]                   hold a break on the line (default 250 ms)\n"
    "  :baud N                       change the baud rate, any rate the port takes\n"
    "  :help                         this text\n"
    "  :quit                         end the session\n";
}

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
