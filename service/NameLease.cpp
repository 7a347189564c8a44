#include "service/NameLease.h"

#include <cstring>

namespace comm {

NameLease::NameLease(std::string_view name) : name_(name) {}

CString NameLease::text() const {
    // A longer name is copied: the driver keeps no storage between calls.
    if (name_.size() > IN_PLACE) return CString(name_.data(), static_cast<int>(name_.size()));
    CString::Header* header = inPlace_;
    header->length = static_cast<int>(name_.size());
    header->capacity = CString::BORROWED;
    char* characters = reinterpret_cast<char*>(header + 1);
    if (!name_.empty()) std::memcpy(characters, name_.data(), name_.size());
    characters[name_.size()] = '\0';
    return CString::borrowing(header);
}

}  // namespace comm
