#include "command/Interpreter.h"
#include "command/InterpreterTesting.h"

#include <cstring>
#include <vector>

#include "command/Keywords.h"
#include "compat/Blank.h"
#include "compat/TextView.h"

namespace {
struct Segment {
    int nameBegin, nameEnd;  // before the "("
    int argsBegin, argsEnd;  // between the "(" and the ")"
};

// Finds the next occurrence of `ch` at or after `from`, remembering the last
// answer so that every search of the whole chain together reads each
// character once.
class NextFinder {
public:
    NextFinder(const char* text, int length, char ch) : text_(text), length_(length), ch_(ch) {}
    int find(int from) {
        if (cached_ >= from) return cached_;
        if (cached_ == NOT_FOUND) return NOT_FOUND;
        const void* hit = std::memchr(text_ + from, ch_, static_cast<size_t>(length_ - from));
        cached_ = hit == nullptr ? NOT_FOUND : static_cast<int>(static_cast<const char*>(hit) - text_);
        return cached_;
    }
    static constexpr int NOT_FOUND = -2;

private:
    const char* text_;
    int length_;
    char ch_;
    int cached_ = -1;
};

// Null: the keyword table, reached with views of the command text.
KEYWORD_RUNNER g_runner = nullptr;

// Trimmed NAME of one piece. Every piece cut before the same "(" ends at it,
// so its trailing blanks are measured once per "(", and the trimming of a
// whole chain stays linear however many ")" and blanks stand before a "(".
class NameTrimmer {
public:
    explicit NameTrimmer(const char* text) : text_(text) {}
    void trim(int& b, int& e) {
        if (e != cachedEnd_) {
            cachedEnd_ = e;
            int t = e;
            while (t > 0 && comm::isBlank(text_[t - 1])) --t;
            trimmedEnd_ = t;
        }
        while (b < e && comm::isBlank(text_[b])) ++b;
        e = trimmedEnd_ > b ? trimmedEnd_ : b;
    }

private:
    const char* text_;
    int cachedEnd_ = -1;
    int trimmedEnd_ = 0;
};

int runOne(QOLT_DATA& data, const char* text, const Segment& s, NameTrimmer& trimmer) {
    int b = s.nameBegin, e = s.nameEnd;
    trimmer.trim(b, e);
    if (e - b > MAX_KEYWORD_LENGTH) return RESULT_UNKNOWN_KEYWORD;  // no keyword is that long
    const std::string_view args(text + s.argsBegin, static_cast<size_t>(s.argsEnd - s.argsBegin));
    if (g_runner == nullptr) return dispatchKeyword(data, std::string_view(text + b, static_cast<size_t>(e - b)), args);
    CString name(text + b, e - b);
    name.MakeUpper();
    CString copy(args.data(), static_cast<int>(args.size()));
    return g_runner(data, name, copy);
}
}  // namespace

void setKeywordRunnerForTesting(KEYWORD_RUNNER runner) noexcept { g_runner = runner; }

namespace comm {

int runCommandText(QOLT_DATA& data, std::string_view command) {
    // Nearly every call brings one command that ends at its first ")": it
    // is run here, without the chain's machinery, whose set-up cost as much
    // as the keyword look-up. Its name is trimmed and its arguments taken as
    // the chain's cut would take them.
    if (g_runner == nullptr && !command.empty() && command.back() == ')') {
        const size_t last = command.size() - 1;
        const auto* open = static_cast<const char*>(std::memchr(command.data(), '(', last));
        if (open != nullptr && std::memchr(command.data(), ')', last) == nullptr) {
            const std::string_view name =
                comm::trimmed(std::string_view(command.data(), static_cast<size_t>(open - command.data())));
            if (name.size() > static_cast<size_t>(MAX_KEYWORD_LENGTH)) return RESULT_UNKNOWN_KEYWORD;
            return dispatchKeyword(data, name, std::string_view(open + 1, static_cast<size_t>(command.data() + last - open - 1)));
        }
    }
    // The chain is cut into commands first and then run from the last to
    // the first, in a loop: a chain of a million commands needs no deeper
    // stack than one command, and cutting it reads every character once.
    const char* text = command.data();
    const int length = static_cast<int>(command.size());
    NextFinder open(text, length, '(');
    NextFinder close(text, length, ')');
    int start = 0;
    // The next NAME(ARGS) piece from `start`, or false when no "(" or no ")"
    // follows: -4 for the first piece, a dropped result for a rest.
    auto nextSegment = [&](Segment& s) {
        const int o = start < length ? open.find(start) : NextFinder::NOT_FOUND;
        const int c = start < length ? close.find(start) : NextFinder::NOT_FOUND;
        if (o < 0 || c < 0) return false;
        s = Segment{start, o, o + 1, c};
        if (c < o) s.argsBegin = s.argsEnd = c;  // NAME holds ")" and matches nothing; ARGS is taken as empty
        start = c + 1;
        return true;
    };
    Segment first{};
    if (!nextSegment(first)) return RESULT_NO_PARENTHESES;
    NameTrimmer trimmer(text);
    Segment second{};
    if (!nextSegment(second)) return runOne(data, text, first, trimmer);  // one command, the usual case
    std::vector<Segment> segments{first, second};
    for (Segment s{}; nextSegment(s);) segments.push_back(s);
    for (size_t i = segments.size() - 1; i > 0; --i) runOne(data, text, segments[i], trimmer);
    return runOne(data, text, segments[0], trimmer);
}

}  // namespace comm

namespace CDevBas {

int mfDevIOCtrl(QOLT_DATA& data, CString& command, CArray<double, double>& /*values*/, CStringArray& /*strings*/) {
    return comm::runCommandText(data, comm::viewOf(command));
}

}  // namespace CDevBas

namespace qolt_device {

int SvrDevIOCtrl(QOLT_DATA& data, CString& command, CArray<double, double>& values, CStringArray& /*strings*/) {
    return SvrDevIOCtrl(data, comm::viewOf(command), values);
}

}  // namespace qolt_device
