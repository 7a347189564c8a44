// What the tool reads from a command string's arguments: which name status
// variables, and where a variable is named first.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace comm_host {

// Some commands (SENDANDRECV, READ) report a failure only in a status
// variable, so the tool looks at them to decide whether a command failed.
// The status arguments of every command in the string, chained commands
// included, as the names stand in the arguments (trimmed). A command
// written in its short form without status gives none.
std::vector<std::string> statusArguments(const std::string& commandString);

// The index of the first argument of the string (chained commands included,
// counted across them) that is exactly `name`, trimmed; SIZE_MAX when none is.
// Variables are shown in this order, as the command names them.
size_t firstMention(const std::string& commandString, const std::string& name);

}  // namespace comm_host
