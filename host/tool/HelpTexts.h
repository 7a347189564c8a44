// Texts for --help beside the options.
#pragma once

#include <string>

namespace comm_host {

// The simulated devices, one a line with what each does.
std::string simulatorHelp();

}  // namespace comm_host
