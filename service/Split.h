// Cutting argument texts.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "compat/CString.h"

namespace CDevServer {
// Cuts `text` at every `separator`. The first item keeps its blanks; after
// each cut the rest still to be cut is trimmed at both ends. There is always
// at least one item; empty items stay. On return `text` holds the last item.
std::vector<CString> SplitCString(CString& text, CString& separator);
// The same with a literal separator (every handler passes ","), without
// building a CString for it.
std::vector<CString> SplitCString(CString& text, const char* separator);

// Cuts `text` at its first `separator`: 1 and both parts trimmed, or 0 and
// neither touched. `right` may be the same object as `text`.
int SvrGetCmdStr(CString& text, CString& separator, CString& left, CString& right);
int SvrGetCmdStr(CString& text, const char* separator, CString& left, CString& right);
}  // namespace CDevServer

namespace comm {
class ArgItems;
// The cut of SplitCString, without a copy of the text or of any item.
ArgItems splitArgs(std::string_view text, std::string_view separator);

// The items of one cut, as views of the text that was cut. The few items of
// a command are kept in place; only a long list takes a heap block.
class ArgItems {
public:
    // The places in place are written before they are read and never read
    // beyond count_: left unset, they cost nothing to a cut of a few items.
    ArgItems() noexcept {}

    size_t size() const noexcept { return count_; }
    std::string_view operator[](size_t k) const noexcept { return data()[k]; }
    const std::string_view* begin() const noexcept { return data(); }
    const std::string_view* end() const noexcept { return data() + count_; }
    void push(std::string_view item) {
        // more_ takes the items only once the places in place are full.
        if (count_ < IN_PLACE) {
            inPlace_[count_++] = item;
        } else {
            pushBeyond(item);
        }
    }

private:
    friend ArgItems splitArgs(std::string_view text, std::string_view separator);
    static constexpr size_t IN_PLACE = 8;
    void pushBeyond(std::string_view item);
    const std::string_view* data() const noexcept { return count_ <= IN_PLACE ? inPlace_ : more_.data(); }
    union {
        std::string_view inPlace_[IN_PLACE];
    };
    std::vector<std::string_view> more_;
    size_t count_ = 0;
};
}  // namespace comm
