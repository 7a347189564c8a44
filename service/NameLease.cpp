#include "service/NameLease.h"

#include <vector>

namespace {
struct Storage {
    std::vector<CString::Header> blocks;  // Header-aligned room for a header, the characters and a terminator
    bool busy = false;
};

Storage& threadStorage() {
    thread_local Storage storage;
    return storage;
}
}  // namespace

namespace comm {

NameLease::NameLease(std::string_view name) : name_(name), holdsStorage_(false) {
    if (name.size() <= IN_PLACE) return;
    Storage& storage = threadStorage();
    if (storage.busy) return;
    const size_t bytes = sizeof(CString::Header) + name.size() + 1;
    const size_t blocks = (bytes + sizeof(CString::Header) - 1) / sizeof(CString::Header);
    if (storage.blocks.size() < blocks) storage.blocks.resize(blocks);
    storage.busy = true;
    holdsStorage_ = true;
}

NameLease::~NameLease() {
    if (holdsStorage_) threadStorage().busy = false;
}

CString::Header* NameLease::storage() const {
    if (name_.size() <= IN_PLACE) return inPlace_;
    return holdsStorage_ ? threadStorage().blocks.data() : nullptr;
}

CString NameLease::text() const {
    CString::Header* header = storage();
    if (header == nullptr) return CString(name_.data(), static_cast<int>(name_.size()));
    header->length = static_cast<int>(name_.size());
    header->capacity = CString::BORROWED;
    char* characters = reinterpret_cast<char*>(header + 1);
    if (!name_.empty()) std::memcpy(characters, name_.data(), name_.size());
    characters[name_.size()] = '\0';
    return CString::borrowing(header);
}

}  // namespace comm
