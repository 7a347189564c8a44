#include "service/Split.h"

#include <cstring>

#include "compat/Blank.h"

namespace {
// First occurrence of sep[0..sepLength) within [begin, end), or nullptr.
const char* findIn(const char* begin, const char* end, const char* sep, size_t sepLength) {
    if (static_cast<size_t>(end - begin) < sepLength) return nullptr;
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

std::vector<CString> splitAt(CString& text, const char* sep, size_t sepLength) {
    std::vector<CString> items;
    if (sepLength == 0) {
        // An empty separator cuts nothing: the whole text is the one item.
        items.push_back(text);
        return items;
    }
    // Walk a window [begin, end) over the text instead of copying the rest
    // after every cut, so that many items cost linear time.
    const char* begin = text.GetString();
    const char* end = begin + text.GetLength();
    const char* hit = findIn(begin, end, sep, sepLength);
    if (hit == nullptr) {
        items.push_back(text);
        return items;
    }
    // The separators of the untrimmed text bound the number of items, so
    // the vector is sized once instead of growing item by item.
    size_t bound = 2;
    for (const char* p = hit + sepLength; (p = findIn(p, end, sep, sepLength)) != nullptr; p += sepLength) ++bound;
    items.reserve(bound);
    while (hit != nullptr) {
        items.emplace_back(begin, static_cast<int>(hit - begin));
        begin = hit + sepLength;
        while (begin < end && comm::isBlank(*begin)) ++begin;
        while (end > begin && comm::isBlank(end[-1])) --end;
        hit = findIn(begin, end, sep, sepLength);
    }
    items.emplace_back(begin, static_cast<int>(end - begin));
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

std::vector<CString> SplitCString(CString& text, CString& separator) {
    return splitAt(text, separator.GetString(), static_cast<size_t>(separator.GetLength()));
}

std::vector<CString> SplitCString(CString& text, const char* separator) {
    return splitAt(text, separator != nullptr ? separator : "", separator != nullptr ? std::strlen(separator) : 0);
}

int SvrGetCmdStr(CString& text, CString& separator, CString& left, CString& right) {
    return cutAtFirst(text, separator.GetString(), separator.GetLength(), left, right);
}

int SvrGetCmdStr(CString& text, const char* separator, CString& left, CString& right) {
    if (separator == nullptr) return 0;
    return cutAtFirst(text, separator, static_cast<int>(std::strlen(separator)), left, right);
}

}  // namespace CDevServer
