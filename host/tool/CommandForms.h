// What the tool knows of the command language from the command reference:
// every keyword, the kind of each argument, and what the result codes and
// status values mean. Used to name codes in the output and to warn about
// likely typos before a command runs; it never decides what runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace comm_host {

// One argument of a command form.
enum class ArgumentKind {
    Text,    // read as text: a string variable or a literal
    Number,  // read as a number: a numeric variable or a literal number
    Output,  // a variable the command stores into
    Any,     // not looked at by the tool (ClearRecvBuff, SETPARAM, QOLT_WRITE)
};

struct CommandForm {
    std::string keyword;                 // as the reference writes it
    std::vector<ArgumentKind> arguments;  // empty with `free`: any text
    bool free = false;                    // the arguments are not cut at ","
};

// equalsIgnoreCase on views: a keyword is matched without a string built
// for it, and with the lengths compared first.
bool sameKeyword(std::string_view a, std::string_view b);

// The forms of `name` (any case; several for commands with optional
// arguments), empty for a name that is no keyword.
std::vector<CommandForm> formsOf(const std::string& name);
bool isKeyword(const std::string& name);

// What a code means: `code` is what the command returned (negative as the
// command gives it, before the host takes its magnitude). Empty when the
// code means nothing more than "done".
std::string resultMeaning(std::string_view keyword, int code);
// What a value stored in the status variable of `keyword` means.
std::string statusMeaning(std::string_view keyword, double status);

// The meaning of the result that DevIOCtrl returned for a whole command
// string: it is the magnitude of the first command's negative code.
std::string hostResultMeaning(const std::string& commandString, int hostResult);

}  // namespace comm_host
