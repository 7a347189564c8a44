// What the tool reads from a command string's arguments: which name status
// variables, and where a variable is named first.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace comm_host {

// A command string cut as the driver cuts it: at the first "(" and the first
// ")", the rest being the next command.
struct CutCommand {
    std::string name;  // trimmed, as written
    std::string args;  // untouched
};
struct CutString {
    std::vector<CutCommand> commands;
    std::string leftover;    // trimmed text after the last command that holds no "(" or ")"
    bool misplaced = false;  // a ")" stood before its "(": the driver cuts nonsense there
};
CutString cutCommands(const std::string& commandString);

// Some commands (SENDANDRECV, READ) report a failure only in a status
// variable, so the tool looks at them to decide whether a command failed.
// The status arguments of every command in the string, chained commands
// included, as the names stand in the arguments (trimmed). A command
// written in its short form without status gives none.
std::vector<std::string> statusArguments(const std::string& commandString);

// The same with the keyword of the command that names each one, as the
// keyword stands in the string.
struct StatusArgument {
    std::string keyword;
    std::string name;
};
std::vector<StatusArgument> statusArgumentsWithKeywords(const std::string& commandString);
// The same from a string already cut.
std::vector<StatusArgument> statusArgumentsOf(const CutString& cut);

// The index of the first argument of the string (chained commands included,
// counted across them) that is exactly `name`, trimmed; SIZE_MAX when none is.
// Variables are shown in this order, as the command names them.
size_t firstMention(const std::string& commandString, const std::string& name);
// firstMention of every name the string mentions, from one reading of it.
std::unordered_map<std::string, size_t> firstMentions(const std::string& commandString);
// firstMention of each of `names` (in their order) in a string already cut:
// one reading, which stops once every name is found, and no copy of an
// argument, so that a long chain costs the tool little beside the driver.
std::vector<size_t> firstMentionsOf(const CutString& cut, const std::vector<std::string>& names);

}  // namespace comm_host
