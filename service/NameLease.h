// Names handed to the variable-access function pointers of the device
// context, which take them as CString by value.
#pragma once

#include <string_view>

#include "compat/CString.h"

namespace comm {
// Copies a name into storage that this thread keeps and hands it on as a
// borrowed text, so that asking the host about an argument costs no heap
// block, however long the argument (a CRC command's data is looked up as a
// variable name too). A short name is written into the lease itself; a
// longer one into storage that this thread keeps, which grows to the longest
// name it has handed on.
//
// A lease lives for one call: `pfn(data, NameLease(name).text(), ...)`. The
// name must outlive it. While one lease holds the storage, a second one
// (a host that runs a command from inside a lookup) gets owned copies.
class NameLease {
public:
    explicit NameLease(std::string_view name);
    ~NameLease();
    NameLease(const NameLease&) = delete;
    NameLease& operator=(const NameLease&) = delete;

    // The name as a CString: borrowed from the storage, written afresh on
    // every call (a callee may have changed it), or owned when the thread's
    // storage is busy.
    CString text() const;

private:
    // A short name, the usual case, is written into the lease itself.
    static constexpr size_t IN_PLACE = 48;
    CString::Header* storage() const;

    std::string_view name_;
    bool holdsStorage_;
    mutable CString::Header inPlace_[1 + IN_PLACE / sizeof(CString::Header)];
};
}  // namespace comm
