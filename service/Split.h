// Cutting argument texts.
#pragma once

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
