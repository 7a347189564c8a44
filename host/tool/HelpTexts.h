// Texts that both --help and the prompt's :help show.
#pragma once

#include <string>

namespace comm_host {

// The directives of the prompt and of scripts, one a line.
const char* directiveHelp();

// The simulated devices, one a line with what each does.
std::string simulatorHelp();

}  // namespace comm_host
