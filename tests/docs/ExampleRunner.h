// Runs one documented example against a device object wired to the fake
// host and the scripted port, and lists every point where the document and
// the driver disagree. The example language is described in docs/commands.md
// ("Reading the examples").
#pragma once

#include <string>
#include <vector>

#include "tests/docs/DocFiles.h"

namespace doc_examples {

struct Failure {
    int line;  // line of the document the failure belongs to
    std::string message;
};

std::vector<Failure> runExample(const Example& example);

// The NAME of every command that the example's "> " lines run, as written
// (chains give one name per command).
std::vector<std::string> commandNames(const Example& example);

}  // namespace doc_examples
