// Names handed to the variable-access function pointers of the device
// context, which take them as CString by value.
#pragma once

#include <string_view>

#include "compat/CString.h"

namespace comm {
// Hands a name on as a borrowed text, so that asking the host about an
// argument, the usual short name, costs no heap block: the name is written
// into the lease itself. A longer one (a CRC command's data is looked up as a
// variable name too) is handed on as an owned copy.
//
// A lease lives for one call: `pfn(data, NameLease(name).text(), ...)`. The
// name must outlive it.
class NameLease {
public:
    explicit NameLease(std::string_view name);
    NameLease(const NameLease&) = delete;
    NameLease& operator=(const NameLease&) = delete;

    // The name as a CString: borrowed from the lease and written afresh on
    // every call (a callee may have changed it), or owned when it is long.
    CString text() const;

private:
    static constexpr size_t IN_PLACE = 48;

    std::string_view name_;
    // The header, then IN_PLACE characters and the terminator.
    mutable CString::Header inPlace_[1 + (IN_PLACE + 1 + sizeof(CString::Header) - 1) / sizeof(CString::Header)];
};
}  // namespace comm
