#include "service/Split.h"

#include <cstddef>
#include <cstring>

#include "compat/Blank.h"
#include "compat/TextView.h"

namespace {
// Up to this many characters after the first cut are searched character by
// character (a command's further arguments); a longer rest by the library.
constexpr std::ptrdiff_t SHORT_REST = 64;

// Every blank lies below the first printable character: one compare
// settles the usual character before the six of isBlank.
constexpr bool mayBeBlank(char c) noexcept { return static_cast<unsigned char>(c) <= ' '; }

// First occurrence of sep[0..sepLength) within [begin, end), or nullptr.
const char* findIn(const char* begin, const char* end, const char* sep, size_t sepLength) {
    if (static_cast<size_t>(end - begin) < sepLength) return nullptr;
    if (sepLength == 1) return static_cast<const char*>(std::memchr(begin, sep[0], static_cast<size_t>(end - begin)));
    const char* last = end - sepLength;
    for (const char* p = begin; p <= last;) {
        const void* hit = std::memchr(p, sep[0], static_cast<size_t>(last - p) + 1);
        if (hit == nullptr) return nullptr;
        p = static_cast<const char*>(hit);
        if (std::memcmp(p, sep, sepLength) == 0) return p;
        ++p;
    }
    return nullptr;
}

std::vector<CString> splitAt(CString& text, std::string_view separator) {
    const comm::ArgItems cut = comm::splitArgs(comm::viewOf(text), separator);
    std::vector<CString> items;
    if (cut.size() == 1) {
        items.push_back(text);  // nothing was cut: the text whole, untrimmed
        return items;
    }
    items.reserve(cut.size());
    for (std::string_view item : cut) items.emplace_back(item.data(), static_cast<int>(item.size()));
    // The text's own storage holds the longer untrimmed rest, so the copy
    // into it needs no new block.
    text = items.back();
    return items;
}
// The text is searched as a C string, as CString::Find does; the cut skips
// the separator's full length.
int cutAtFirst(CString& text, const char* separator, int separatorLength, CString& left, CString& right) {
    const int position = text.Find(separator);
    if (position < 0 || separatorLength == 0) return 0;
    CString leftPart = text.Left(position);
    CString rightPart = text.Mid(position + separatorLength);
    left = std::move(leftPart);
    right = std::move(rightPart);
    left.TrimLeft();
    left.TrimRight();
    right.TrimLeft();
    right.TrimRight();
    return 1;
}
}  // namespace

namespace CDevServer {

std::vector<CString> SplitCString(CString& text, CString& separator) { return splitAt(text, comm::viewOf(separator)); }

std::vector<CString> SplitCString(CString& text, const char* separator) {
    return splitAt(text, separator != nullptr ? std::string_view(separator) : std::string_view());
}

int SvrGetCmdStr(CString& text, CString& separator, CString& left, CString& right) {
    return cutAtFirst(text, separator.GetString(), separator.GetLength(), left, right);
}

int SvrGetCmdStr(CString& text, const char* separator, CString& left, CString& right) {
    if (separator == nullptr) return 0;
    return cutAtFirst(text, separator, static_cast<int>(std::strlen(separator)), left, right);
}

}  // namespace CDevServer

namespace comm {

void ArgItems::pushBeyond(std::string_view item) {
    if (more_.empty()) more_.assign(inPlace_, inPlace_ + count_);
    more_.push_back(item);
    ++count_;
}

ArgItems splitArgs(std::string_view text, std::string_view separator) {
    ArgItems items;
    const char* sep = separator.data();
    const size_t sepLength = separator.size();
    const char* begin = text.data();
    const char* end = begin + text.size();
    // An empty separator cuts nothing, and a text without one is one item:
    // the whole text, untrimmed.
    const char* hit = sepLength == 0 ? nullptr : findIn(begin, end, sep, sepLength);
    if (hit == nullptr) {
        items.push(text);
        return items;
    }
    items.push(std::string_view(begin, static_cast<size_t>(hit - begin)));
    begin = hit + sepLength;
    while (begin < end && mayBeBlank(*begin) && isBlank(*begin)) ++begin;
    while (end > begin && mayBeBlank(end[-1]) && isBlank(end[-1])) --end;
    if (sepLength == 1 && !isBlank(sep[0]) && end - begin <= SHORT_REST) {
        // The rest of a command's arguments, a few short names, is cut in one
        // pass over its characters: a library search per item cost more than
        // the search itself. A separator that is no blank is never trimmed
        // away, so every one left in the rest is a cut, and the rest's end,
        // trimmed once above, stays where it is: the items are those of the
        // window below. The count is kept here, not in the items, whose
        // stores the compiler cannot tell apart from it.
        const char cut = sep[0];
        size_t count = items.count_;
        auto add = [&](const char* from, const char* to) {
            const std::string_view item(from, static_cast<size_t>(to - from));
            if (count < ArgItems::IN_PLACE) {
                items.inPlace_[count++] = item;
            } else {
                items.count_ = count;
                items.pushBeyond(item);
                count = items.count_;
            }
        };
        for (const char* p = begin; p < end; ++p) {
            if (*p != cut) continue;
            add(begin, p);
            begin = p + 1;
            while (begin < end && mayBeBlank(*begin) && isBlank(*begin)) ++begin;
            p = begin - 1;
        }
        add(begin, end);
        items.count_ = count;
        return items;
    }
    hit = findIn(begin, end, sep, sepLength);
    // A window [begin, end) walks over the text: many items cost linear time.
    while (hit != nullptr) {
        items.push(std::string_view(begin, static_cast<size_t>(hit - begin)));
        begin = hit + sepLength;
        while (begin < end && isBlank(*begin)) ++begin;
        while (end > begin && isBlank(end[-1])) --end;
        hit = findIn(begin, end, sep, sepLength);
    }
    items.push(std::string_view(begin, static_cast<size_t>(end - begin)));
    return items;
}

}  // namespace comm
