// Warnings about likely typos in command strings, found before they run:
// the driver takes an unknown name as a literal and an unknown keyword as
// an error code, so a typo otherwise goes by without a word. Warnings never
// change what runs.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "DataType.h"
#include "tool/CommandForms.h"

namespace comm_host {

class Linter {
public:
    explicit Linter(std::map<std::string, DATATYPE> declared = {}) : declared_(std::move(declared)) {}

    void declare(const std::string& name, DATATYPE type) { declared_[name] = type; }

    // The warnings for one line: a command string, or a directive (a :var
    // declares its name for the lines after it; other directives give none).
    std::vector<std::string> check(const std::string& line);

private:
    std::vector<std::string> checkCommand(const std::string& command) const;
    std::string closestName(const std::string& name) const;

    std::map<std::string, DATATYPE> declared_;
    // The forms of the keyword checked last (formsOf builds them anew).
    mutable std::string formsName_;
    mutable std::vector<CommandForm> forms_;
    mutable bool formsKnown_ = false;
};

}  // namespace comm_host
