// Names handed to the variable-access function pointers of the device
// context, which take them as CString by value.
#pragma once

#include <cstring>
#include <string_view>

#include "compat/CString.h"

namespace comm {
// Hands a name on as a borrowed text, so that asking the host about an
// argument, the usual short name, costs no heap block: the name is written
// into the lease itself. A longer one (a CRC command's data is looked up as a
// variable name too) is handed on as an owned copy.
//
// A lease lives for one call: `pfn(data, NameLease(name).text(), ...)`, or
// for the few calls about one name that follow each other. The name must
// outlive it.
class NameLease {
public:
    explicit NameLease(std::string_view name) noexcept : name_(name) {}
    NameLease(const NameLease&) = delete;
    NameLease& operator=(const NameLease&) = delete;

    // The name as a CString: borrowed from the lease and written afresh on
    // every call (a callee may have changed it), or owned when it is long.
    // Inline: every variable a command reads or stores takes two.
    CString text() const {
        if (name_.size() > IN_PLACE) return copied();
        copyShort(room_.place(static_cast<int>(name_.size())), name_.data(), name_.size());
        return room_.borrow();
    }

private:
    // Room for the data argument of a short CRC command too (128 bytes as hex
    // digits): below this every command over data paid a heap copy that made
    // its first bytes dearer than the rest. A lease lives on the stack for one
    // call, so the room costs nothing but stack.
    static constexpr size_t IN_PLACE = 256;  // characters, the terminator not counted

    CString copied() const;
    // A name is a few characters: copied by fixed-size moves that overlap,
    // each a single load and store, rather than by a call to the library's
    // memcpy, which costs more than the copy itself at this size.
    static void copyShort(char* out, const char* in, size_t n) noexcept {
        if (n > 16) {
            std::memcpy(out, in, n);
        } else if (n >= 8) {
            copyFixed<8>(out, in);
            copyFixed<8>(out + n - 8, in + n - 8);
        } else if (n >= 4) {
            copyFixed<4>(out, in);
            copyFixed<4>(out + n - 4, in + n - 4);
        } else if (n > 0) {
            out[0] = in[0];
            out[n / 2] = in[n / 2];
            out[n - 1] = in[n - 1];
        }
    }
    template <size_t N>
    static void copyFixed(char* out, const char* in) noexcept {
        char chunk[N];
        std::memcpy(chunk, in, N);
        std::memcpy(out, chunk, N);
    }

    std::string_view name_;
    mutable CStringRoom<static_cast<int>(IN_PLACE)> room_;
};
}  // namespace comm
