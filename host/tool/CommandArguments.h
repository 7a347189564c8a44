// What the tool reads from a command string's arguments: which name status
// variables, and where a variable is named first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tool/TextUtil.h"

namespace comm_host {

// A command string cut as the driver cuts it: at the first "(" and the first
// ")", the rest being the next command. The pieces are views of the string
// cut, which must outlive them: a chain of a million commands is cut without
// a copy of any piece, once for the linter and the session together.
struct CutCommand {
    std::string_view name;  // trimmed, as written
    std::string_view args;  // untouched
    // What the linter read of `args` when it cut them at ",", so that the
    // session need not read them again: the number of arguments (0: not
    // counted) and the last, untrimmed.
    size_t argumentCount = 0;
    std::string_view lastArgument;
    // Whether the last argument is the command's status variable, as the
    // linter found it from the form it matched (Unread: the linter did not
    // read the command, and the session looks its form up itself).
    enum class Status : unsigned char { Unread, None, Last };
    Status status = Status::Unread;
};
struct CutString {
    std::vector<CutCommand> commands;
    std::string leftover;    // trimmed text after the last command that holds no "(" or ")"
    bool misplaced = false;  // a ")" stood before its "(": the driver cuts nonsense there
    // The arguments of a string of one command, cut at "," and trimmed, when
    // the linter kept them (`argumentsKept`), so that they are not cut again.
    bool argumentsKept = false;
    std::vector<std::string_view> arguments;
};
CutString cutCommands(const std::string& commandString);
CutString cutCommands(std::string&&) = delete;  // the pieces would outlive the text
// The same into `cut`, whose storage a caller may keep from one string to the next.
void cutCommands(const std::string& commandString, CutString& cut);
void cutCommands(std::string&&, CutString&) = delete;

// trimmedView, the common case of no blank at either end settled by two looks
// where it is called (every argument of every line is trimmed).
inline std::string_view trimmedArgument(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };  // trimmedView's blanks
    if (!text.empty() && !blank(text.front()) && !blank(text.back())) return text;
    return trimmedView(text);
}

// Whether `text` is a plain decimal integer ([+-] and up to 15 digits), and
// then its value, which is exactly what strtod gives for it: below 10^15 the
// digits add up to a double without rounding, and no locale has a say in a
// text without a decimal point. False for anything else (a fraction, an
// exponent, hexadecimal, blanks), which the library must read.
// Inline: the linter asks it of every numeric argument of every line.
inline bool readPlainInteger(std::string_view text, double& value) {
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
    const size_t digits = text.size() - i;
    if (digits == 0 || digits > 15) return false;
    std::int64_t n = 0;
    for (; i < text.size(); ++i) {
        const unsigned digit = static_cast<unsigned char>(text[i]) - static_cast<unsigned>('0');
        if (digit > 9) return false;
        n = n * 10 + digit;
    }
    // strtod gives -0.0 for "-0", as this does.
    value = negative ? -static_cast<double>(n) : static_cast<double>(n);
    return true;
}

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
// The same, each handed to `visit(keyword, name)` as views of the string, in
// order; nothing is built for it.
template <typename Visit>
void forEachStatusArgument(const CutString& cut, Visit visit);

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
// The same into `first`, whose storage a caller may keep from one string to the next.
void firstMentionsOf(const CutString& cut, const std::vector<std::string_view>& names, std::vector<size_t>& first);

// What a line shows of the variables it stored, read from its cut string
// at once: where each is named first (as firstMentionsOf) and which status
// arguments name one of them (as forEachStatusArgument gives them, in
// order). A status named again after the same keyword for the same
// variable is kept once: it could only say again what it said first. The
// storage is the caller's, kept from one line to the next.
struct StatusMention {
    std::string_view keyword;
    size_t variable;  // the index of its name
};
struct StoredNamesRead {
    std::vector<size_t> first;  // per name, SIZE_MAX when the string does not name it
    std::vector<StatusMention> statuses;
};
// `needFirst`: whether the first mentions are wanted (one name, or none,
// needs no order); without it `first` is left as it was.
void readStoredNames(const CutString& cut, const std::vector<std::string_view>& names, bool needFirst,
                     StoredNamesRead& read);

namespace detail {
// The number of arguments of the form of `keyword` that has a status
// variable (it is the last), 0 when it has none.
size_t statusArgumentCount(std::string_view keyword);
// The argument after the last "," of the command's arguments, trimmed,
// when they are `count`; otherwise none.
bool lastOfArguments(const CutCommand& command, size_t count, std::string_view& last);
}  // namespace detail

template <typename Visit>
void forEachStatusArgument(const CutString& cut, Visit visit) {
    // A chain mostly repeats its keyword: the form is looked up again only
    // for another one.
    std::string_view knownKeyword;
    size_t count = 0;
    bool known = false;
    for (const CutCommand& command : cut.commands) {
        if (!known || command.name != knownKeyword) {
            knownKeyword = command.name;
            count = detail::statusArgumentCount(command.name);
            known = true;
        }
        std::string_view name;
        if (count != 0 && detail::lastOfArguments(command, count, name)) visit(command.name, name);
    }
}

}  // namespace comm_host
