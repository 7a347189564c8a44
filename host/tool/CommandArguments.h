// Which arguments of a command string name status variables. Some commands
// (SENDANDRECV, READ) report a failure only there, so the tool looks at them
// to decide whether a command failed.
#pragma once

#include <string>
#include <vector>

namespace comm_host {

// The status arguments of every command in the string, chained commands
// included, as the names stand in the arguments (trimmed). A command
// written in its short form without status gives none.
std::vector<std::string> statusArguments(const std::string& commandString);

}  // namespace comm_host
