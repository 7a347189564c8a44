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
    // Leaves in `cut` what it read of each command's arguments.
    void checkCommand(CutString& cut, std::vector<std::string>& warnings) const;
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
    // The forms of the keyword checked last (formsOf builds them anew).
    mutable std::string formsName_;
    mutable std::vector<CommandForm> forms_;
    mutable bool formsKnown_ = false;
    // Views of one command's arguments; kept, so that a line of its own
    // does not allocate them again.
    mutable std::vector<std::string_view> items_;
};

}  // namespace comm_host
