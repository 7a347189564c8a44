#include "service/NameLease.h"

namespace comm {

// A longer name is copied: the driver keeps no storage between calls.
CString NameLease::copied() const { return CString(name_.data(), static_cast<int>(name_.size())); }

}  // namespace comm
