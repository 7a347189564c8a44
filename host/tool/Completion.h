// What Tab completes at the prompt: command keywords, the prompt's
// directives and the declared variables' names; after ":run " a file name.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace comm_host {

// The declared variables' names, asked afresh at each Tab.
using NameSource = std::function<std::vector<std::string>()>;

// Hands the line editor of the prompt its completion; before the prompt opens.
void installCompletion(NameSource variableNames);

// The candidates that start with `prefix`: keywords and directives without
// regard to case (the driver matches keywords so), variable names exactly.
// Sorted, no name twice.
std::vector<std::string> completionsFor(const std::string& prefix, const std::vector<std::string>& variableNames);

// The directives, as typed: ":poll", ":run", ...
const std::vector<std::string>& directiveNames();

}  // namespace comm_host
