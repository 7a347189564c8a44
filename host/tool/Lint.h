// Warnings about likely typos in command strings, found before they run:
// the driver takes an unknown name as a literal and an unknown keyword as
// an error code, so a typo otherwise goes by without a word. Warnings never
// change what runs.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DataType.h"
#include "tool/CommandArguments.h"
#include "tool/CommandForms.h"

namespace comm_host {

class Linter {
public:
    explicit Linter(const std::map<std::string, DATATYPE>& declared = {});

    void declare(const std::string& name, DATATYPE type);

    // The warnings for one line: a command string, or a directive (a :var
    // declares its name for the lines after it; other directives give none).
    std::vector<std::string> check(const std::string& line);
    // The same; a command string's cut is left in `cut` (views of `line`),
    // so that the session that runs it need not cut it again (a cut held
    // already is overwritten in its own storage). Any other line leaves
    // `cut` as it was.
    std::vector<std::string> check(const std::string& line, std::optional<CutString>& cut);
    std::vector<std::string> check(std::string&&, std::optional<CutString>&) = delete;  // the cut would outlive the line

private:
    // A directive: a :var declares its name for the lines after it.
    void checkDirective(std::string_view text);
    // Leaves in `cut` what it read of each command's arguments.
    void checkCommand(CutString& cut, std::vector<std::string>& warnings) const;
    // A numeric argument that is no plain integer: a variable, or a number
    // the library reads.
    void checkNumber(std::vector<std::string>& warnings, std::string_view keyword, size_t index,
                     std::string_view item) const;
    void warnUndeclared(std::vector<std::string>& warnings, std::string_view keyword, size_t index,
                        std::string_view item) const;
    std::string closestName(std::string_view name) const;
    // The declared type of `name`, or null.
    const DATATYPE* typeOf(std::string_view name) const;
    void index();

    // By name, in the order of the names (suggestions are looked for in
    // it). Every name and number of a line is looked up, so they are found
    // through a table of their own (slot: 1 + the place in declared_, 0:
    // free), hashed from the text as it stands in the line: no string is
    // built for a lookup (std::unordered_map finds only by its own key type
    // before C++20), and no name compared but the one in its slot.
    std::vector<std::pair<std::string, DATATYPE>> declared_;
    std::vector<unsigned> slots_;
    bool integerNamed_ = false;  // a declared name reads as a plain integer (readPlainInteger)
};

}  // namespace comm_host
