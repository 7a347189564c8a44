#include "tool/Lint.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <initializer_list>
#include <string_view>
#include <utility>

#include "tool/CommandArguments.h"
#include "tool/CommandForms.h"
#include "tool/TextUtil.h"
#include "tool/VariableDeclaration.h"

namespace comm_host {
namespace {

// A name a person would give a variable; literals such as 0102 or 13 are not.
bool looksLikeName(std::string_view text) {
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
    });
}

size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// A warning is the rare case: its text is put together out of the way of
// the checks, which stay small.
#if defined(__GNUC__)
#define COMM_HOST_COLD __attribute__((noinline, cold))
#else
#define COMM_HOST_COLD
#endif

COMM_HOST_COLD void warn(std::vector<std::string>& warnings, std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) text += part;
    warnings.push_back(std::move(text));
}

// A warning about an argument, after where it points: "READ argument 2".
COMM_HOST_COLD void warnArgument(std::vector<std::string>& warnings, std::string_view keyword, size_t index,
                                 std::initializer_list<std::string_view> parts) {
    std::string text = std::string(keyword) + " argument " + std::to_string(index + 1);
    for (const std::string_view part : parts) text += part;
    warnings.push_back(std::move(text));
}

COMM_HOST_COLD void warnCount(std::vector<std::string>& warnings, std::string_view keyword, const KeywordForms& forms,
                              size_t count) {
    std::string counts;
    for (const std::string_view f : forms.forms)
        if (!f.empty()) counts += (counts.empty() ? "" : " or ") + std::to_string(f.size());
    warn(warnings, {keyword, " takes ", counts, " arguments, not ", std::to_string(count)});
}

// FNV-1a: a few operations a byte, and names are short.
size_t hashOf(std::string_view text) {
    std::uint64_t h = 14695981039346656037u;
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211u;
    return static_cast<size_t>(h ^ (h >> 29));
}

// bitsOf takes a text of at most this many bytes.
constexpr size_t MOST_BITS = 64;

// Bit i set where text[i] is `byte`: a short text is read 16 bytes a step
// (the last step ending at its end, over the one before), so that a line's
// few commas, or its lack of a NUL, are found without a call for each.
std::uint64_t bitsOf(std::string_view text, char byte) {
    const char* const p = text.data();
    const size_t n = text.size();
    std::uint64_t bits = 0;
#if defined(__SSE2__)
    if (n >= 16) {
        const __m128i wanted = _mm_set1_epi8(byte);
        const auto block = [&](size_t at) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted))))
                   << at;
        };
        size_t at = 0;
        for (; at + 16 <= n; at += 16) bits |= block(at);
        if (at < n) bits |= block(n - 16);
        return bits;
    }
#endif
    for (size_t i = 0; i < n; ++i) bits |= static_cast<std::uint64_t>(p[i] == byte) << i;
    return bits;
}

bool holdsNul(std::string_view text) {
    return text.size() <= MOST_BITS ? bitsOf(text, '\0') != 0 : text.find('\0') != std::string_view::npos;
}

}  // namespace

Linter::Linter(const std::map<std::string, DATATYPE>& declared) : declared_(declared.begin(), declared.end()) {
    index();
}

void Linter::declare(const std::string& name, DATATYPE type) {
    const auto at = std::lower_bound(declared_.begin(), declared_.end(), name,
                                     [](const auto& entry, const std::string& n) { return entry.first < n; });
    if (at != declared_.end() && at->first == name) {
        at->second = type;
        return;
    }
    declared_.insert(at, {name, type});
    index();  // a declaration is rare beside the lookups of every line
}

void Linter::index() {
    size_t size = 8;
    while (size < 2 * declared_.size()) size *= 2;  // at most half full: probes stay short
    slots_.assign(size, 0);
    integerNamed_ = false;
    for (size_t i = 0; i < declared_.size(); ++i) {
        double number = 0;
        integerNamed_ = integerNamed_ || readPlainInteger(declared_[i].first, number);
        size_t at = hashOf(declared_[i].first) & (size - 1);
        while (slots_[at] != 0) at = (at + 1) & (size - 1);
        slots_[at] = static_cast<unsigned>(i + 1);
    }
}

inline const DATATYPE* Linter::typeOf(std::string_view name) const {
    const size_t mask = slots_.size() - 1;
    for (size_t at = hashOf(name) & mask; slots_[at] != 0; at = (at + 1) & mask) {
        const auto& [declared, type] = declared_[slots_[at] - 1];
        // Names are a few bytes: compared here rather than by a call to memcmp.
        if (declared.size() != name.size()) continue;
        size_t k = 0;
        while (k < name.size() && declared[k] == name[k]) ++k;
        if (k == name.size()) return &type;
    }
    return nullptr;
}

std::string Linter::closestName(std::string_view name) const {
    std::string best;
    size_t bestDistance = 3;  // beyond two edits a suggestion is a guess
    for (const auto& [declared, type] : declared_) {
        const size_t d = editDistance(name, declared);
        if (d < bestDistance && d < name.size()) {  // "c" is one edit from any one-letter name
            bestDistance = d;
            best = declared;
        }
    }
    return best;
}

std::vector<std::string> Linter::check(const std::string& line) {
    std::optional<CutString> cut;
    return check(line, cut);
}

std::vector<std::string> Linter::check(const std::string& line, std::optional<CutString>& cut) {
    const std::string_view text = trimmedArgument(line);
    // A line with a NUL byte is refused as a whole; that message says enough.
    if (text.empty() || text[0] == '#' || holdsNul(text)) return {};
    if (text[0] == ':') {
        checkDirective(text);
        return {};
    }
    // The blanks around the line fall to the first name and the leftover,
    // which are trimmed: the cut of the line is the cut of its text.
    if (cut)
        cutCommands(line, *cut);  // in the storage of the caller's last cut
    else
        cut = cutCommands(line);
    std::vector<std::string> warnings;
    checkCommand(*cut, warnings);
    return warnings;
}

namespace {

bool blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }  // isspace in the C locale

}  // namespace

void Linter::checkDirective(std::string_view text) {
    if (text.compare(0, 5, ":var ") == 0) {
        NamedValue variable;
        std::string error;
        if (parseVariableDeclaration(std::string(trimmedView(text.substr(5))), variable, error))
            declare(variable.name, variable.value.type);
    }
}

void Linter::checkCommand(CutString& cut, std::vector<std::string>& warnings) const {
    const bool chain = cut.commands.size() > 1;
    // A line of one command keeps its arguments for the session.
    const bool keep = !chain;
    // A chain mostly repeats its keywords: within the line, the forms are
    // looked up again only for another one.
    bool looked = false;
    std::string_view lookedUp;
    const KeywordForms* forms = nullptr;
    for (CutCommand& c : cut.commands) {
        if (!looked || c.name != lookedUp) {
            looked = true;
            lookedUp = c.name;
            forms = formsOf(c.name);
        }
        if (forms == nullptr) {
            c.status = CutCommand::Status::None;
            warn(warnings,
                 {"unknown keyword '", c.name, "'", chain ? " in the chain" : "", " (the driver reports 2 for it)"});
            continue;
        }
        if (forms->free) {
            c.status = CutCommand::Status::None;
            continue;
        }
        // The commas of most commands' arguments are found at once, not one
        // call to memchr each; they give the count before the arguments are
        // read, so that the form is known and each argument is cut, trimmed
        // and checked in one pass.
        const char* from = c.args.data();
        const char* const end = from + c.args.size();
        const bool shortArguments = c.args.size() <= MOST_BITS;
        std::uint64_t commas = 0;
        size_t count = 1;
        const char* lastComma = nullptr;
        if (shortArguments) {
            commas = bitsOf(c.args, ',');
            for (std::uint64_t left = commas; left != 0; left &= left - 1) ++count;
            if (commas != 0) lastComma = from + (63 - __builtin_clzll(commas));
        } else {
            for (const char* at = from;
                 (at = static_cast<const char*>(std::memchr(at, ',', static_cast<size_t>(end - at)))) != nullptr;
                 ++at) {
                ++count;
                lastComma = at;
            }
        }
        c.lastArgument =
            lastComma == nullptr ? c.args : std::string_view(lastComma + 1, static_cast<size_t>(end - lastComma - 1));
        c.argumentCount = count;
        // The session reads the status from here rather than from the form again.
        c.status = forms->statusCount != 0 && count == forms->statusCount ? CutCommand::Status::Last
                                                                          : CutCommand::Status::None;
        // A catalogue name is its own keyword, as typed.
        const std::string_view keyword = forms->keyword.empty() ? c.name : forms->keyword;
        const std::string_view form = forms->forms[0].size() == count   ? forms->forms[0]
                                      : forms->forms[1].size() == count ? forms->forms[1]
                                                                        : std::string_view();
        if (form.empty()) {
            warnCount(warnings, keyword, *forms, count);
            continue;
        }
        // Each name is looked up where its kind asks for it, as it stands in the line.
        // They are trimmed into the cut's storage, which a line of one command
        // keeps for the session (a chain's commands each write over it).
        cut.arguments.resize(count);
        std::string_view* const trimmedItems = cut.arguments.data();
        // The loop over the arguments is not unrolled: its code stays small,
        // and so stays in the instruction cache beside the session's and the
        // driver's (callgrind's cache model: about half the misses).
#pragma GCC unroll 1
        for (size_t i = 0; i < count; ++i) {
            // The argument as the driver cuts it at ",", untrimmed.
            const char* comma = end;
            if (i + 1 < count) {
                if (shortArguments) {
                    comma = c.args.data() + __builtin_ctzll(commas);
                    commas &= commas - 1;
                } else {
                    comma = static_cast<const char*>(std::memchr(from, ',', static_cast<size_t>(end - from)));
                }
            }
            const std::string_view raw(from, static_cast<size_t>(comma - from));
            from = comma + 1;
            const std::string_view item = trimmedArgument(raw);
            trimmedItems[i] = item;
            switch (static_cast<ArgumentKind>(form[i])) {
                case ArgumentKind::Output:
                    if (typeOf(item) == nullptr && looksLikeName(item)) warnUndeclared(warnings, keyword, i, item);
                    break;
                case ArgumentKind::Number: {
                    // The driver cuts at "," without trimming what stands before it.
                    if (i + 1 < count && !raw.empty() && blank(raw.back()))
                        warnArgument(warnings, keyword, i,
                                     {": a blank before the ',' in a numeric argument ('", raw, "')"});
                    double number = 0;
                    // A plain number is one, unless some variable has it as its name.
                    if (integerNamed_ || !readPlainInteger(item, number)) checkNumber(warnings, keyword, i, item);
                    break;
                }
                case ArgumentKind::Text:
                    break;
            }
        }
        cut.argumentsKept = keep;
    }
    if (cut.commands.empty())
        warn(warnings, {"no '(' and ')': this is no command string and nothing of it runs"});
    else if (!cut.leftover.empty())
        warn(warnings, {"'", cut.leftover, "' after the last ')' is no command: nothing of it runs"});
}

void Linter::checkNumber(std::vector<std::string>& warnings, std::string_view keyword, size_t index,
                         std::string_view item) const {
    double number = 0;
    if (const DATATYPE* declared = typeOf(item)) {
        if (*declared == DATATYPE_STRING)
            warnArgument(warnings, keyword, index, {": '", item, "' is a string variable; a number is read here"});
    } else if (!readPlainInteger(item, number) && !parseDouble(std::string(item), number)) {
        warnArgument(warnings, keyword, index, {": '", item, "' is not a number"});
    }
}

COMM_HOST_COLD void Linter::warnUndeclared(std::vector<std::string>& warnings, std::string_view keyword, size_t index,
                                           std::string_view item) const {
    const std::string suggestion = closestName(item);
    if (suggestion.empty())
        warnArgument(warnings, keyword, index, {": '", item, "' names no declared variable"});
    else
        warnArgument(warnings, keyword, index,
                     {": '", item, "' names no declared variable (did you mean '", suggestion, "'?)"});
}

}  // namespace comm_host
