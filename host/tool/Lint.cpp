#include "tool/Lint.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>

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

std::string ordinal(size_t index) { return "argument " + std::to_string(index + 1); }

// FNV-1a: a few operations a byte, and names are short.
size_t hashOf(std::string_view text) {
    std::uint64_t h = 14695981039346656037u;
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211u;
    return static_cast<size_t>(h ^ (h >> 29));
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

const DATATYPE* Linter::typeOf(std::string_view name) const {
    const size_t mask = slots_.size() - 1;
    for (size_t at = hashOf(name) & mask; slots_[at] != 0; at = (at + 1) & mask) {
        const auto& entry = declared_[slots_[at] - 1];
        if (entry.first == name) return &entry.second;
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
    const std::string_view text = trimmedView(line);
    // A line with a NUL byte is refused as a whole; that message says enough.
    if (text.empty() || text[0] == '#' || text.find('\0') != std::string_view::npos) return {};
    if (text[0] == ':') {
        if (text.compare(0, 5, ":var ") == 0) {
            NamedValue variable;
            std::string error;
            if (parseVariableDeclaration(std::string(trimmedView(text.substr(5))), variable, error))
                declare(variable.name, variable.value.type);
        }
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

void Linter::checkCommand(CutString& cut, std::vector<std::string>& warnings) const {
    const bool chain = cut.commands.size() > 1;
    std::vector<std::string_view>& items = items_;
    for (CutCommand& c : cut.commands) {
        // A chain, and a run of lines, mostly repeat their keywords: the
        // forms are looked up again only for another one.
        if (!formsKnown_ || c.name != formsName_) {
            formsName_ = c.name;
            forms_ = formsOf(formsName_);
            formsKnown_ = true;
        }
        const std::vector<CommandForm>& forms = forms_;
        if (forms.empty()) {
            warnings.push_back("unknown keyword '" + std::string(c.name) + "'" + (chain ? " in the chain" : "") +
                               " (the driver reports 2 for it)");
            continue;
        }
        if (forms.front().free) continue;
        splitInto(c.args, ',', items);
        c.argumentCount = items.size();
        c.lastArgument = items.back();
        const auto form = std::find_if(forms.begin(), forms.end(),
                                       [&](const CommandForm& f) { return f.arguments.size() == items.size(); });
        if (form == forms.end()) {
            std::string counts;
            for (const CommandForm& f : forms)
                counts += (counts.empty() ? "" : " or ") + std::to_string(f.arguments.size());
            warnings.push_back(forms.front().keyword + " takes " + counts + " arguments, not " +
                               std::to_string(items.size()));
            continue;
        }
        // A line of one command keeps its arguments for the session.
        const bool keep = cut.commands.size() == 1;
        if (keep) cut.arguments.clear();
        for (size_t i = 0; i < items.size(); ++i) {
            // Each name is looked up where its kind asks for it, as it stands in the line.
            const std::string_view item = trimmedArgument(items[i]);
            if (keep) cut.arguments.push_back(item);
            const auto where = [&] { return forms.front().keyword + " " + ordinal(i); };
            switch (form->arguments[i]) {
                case ArgumentKind::Output:
                    if (typeOf(item) == nullptr && looksLikeName(item)) {
                        const std::string suggestion = closestName(item);
                        warnings.push_back(where() + ": '" + std::string(item) + "' names no declared variable" +
                                           (suggestion.empty() ? "" : " (did you mean '" + suggestion + "'?)"));
                    }
                    break;
                case ArgumentKind::Number: {
                    // The driver cuts at "," without trimming what stands before it.
                    const std::string_view raw = items[i];
                    if (i + 1 < items.size() && !raw.empty() && std::isspace(static_cast<unsigned char>(raw.back())))
                        warnings.push_back(where() + ": a blank before the ',' in a numeric argument ('" + std::string(raw) + "')");
                    double number = 0;
                    // A plain number is one, unless some variable has it as its name.
                    if (!integerNamed_ && readPlainInteger(item, number)) break;
                    if (const DATATYPE* declared = typeOf(item)) {
                        if (*declared == DATATYPE_STRING)
                            warnings.push_back(where() + ": '" + std::string(item) + "' is a string variable; a number is read here");
                    } else if (!readPlainInteger(item, number) && !parseDouble(std::string(item), number)) {
                        warnings.push_back(where() + ": '" + std::string(item) + "' is not a number");
                    }
                    break;
                }
                case ArgumentKind::Text:
                case ArgumentKind::Any:
                    break;
            }
        }
        cut.argumentsKept = keep;
    }
    if (cut.commands.empty())
        warnings.push_back("no '(' and ')': this is no command string and nothing of it runs");
    else if (!cut.leftover.empty())
        warnings.push_back("'" + cut.leftover + "' after the last ')' is no command: nothing of it runs");
}

}  // namespace comm_host
