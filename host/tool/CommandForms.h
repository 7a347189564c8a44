// What the tool knows of the command language from the command reference:
// every keyword, the kind of each argument, and what the result codes and
// status values mean. Used to name codes in the output and to warn about
// likely typos before a command runs; it never decides what runs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace comm_host {

// One argument of a command form; its value is the letter that stands for
// it in a form's text (KeywordForms).
enum class ArgumentKind : char {
    Text = 'T',    // read as text: a string variable or a literal
    Number = 'N',  // read as a number: a numeric variable or a literal number
    Output = 'O',  // a variable the command stores into
};

// The forms of one keyword, kept as data made at compile time: the text of a
// form holds one ArgumentKind letter an argument ("TNNOO"), and an empty text
// is no form.
struct KeywordForms {
    std::string_view keyword;   // as the reference writes it; empty for a catalogue name
    std::string_view forms[2];  // several for commands with optional arguments
    bool free;                  // the arguments are any text, not cut at ","
    // The number of arguments of the form whose last argument is a status
    // variable (the command reports a failure there), 0 when none is.
    unsigned char statusCount = 0;
};

// No form takes more arguments (the table holds it at compile time).
constexpr size_t MOST_FORM_ARGUMENTS = 6;

// equalsIgnoreCase on views: a keyword is matched without a string built
// for it, and with the lengths compared first.
bool sameKeyword(std::string_view a, std::string_view b);

// The forms of `name` (any case, as it stands: not trimmed), null for a name
// that is no keyword. Found through a hash table made at compile time, so a
// line's keyword costs one hash and one compare.
const KeywordForms* formsOf(std::string_view name);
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
