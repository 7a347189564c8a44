// The character-set conversion on the C library's iconv (glibc, or GNU
// libiconv where the C library has none).
#include <iconv.h>

#include <cerrno>
#include <cstdint>

#include "checks/Charset.h"

namespace charset {
namespace {

class IconvConversion final : public Conversion {
public:
    explicit IconvConversion(iconv_t handle) noexcept : handle_(handle) {}
    ~IconvConversion() override { iconv_close(handle_); }
    IconvConversion(const IconvConversion&) = delete;
    IconvConversion& operator=(const IconvConversion&) = delete;

    Outcome convert(const char*& in, size_t& inLeft, char*& out, size_t& outLeft) override {
        if (inLeft == 0) return Outcome::Complete;
        // glibc treats a null output pointer as a request to flush state.
        if (out == nullptr) return Outcome::NoRoom;
        bool skipped = false;
        for (;;) {
            // iconv takes the input as char** but never writes through it.
            char* input = const_cast<char*>(in);
            const size_t before = inLeft;
            const size_t result = iconv(handle_, &input, &inLeft, &out, &outLeft);
            in = input;
            if (result != static_cast<size_t>(-1)) return skipped ? Outcome::Skipped : Outcome::Complete;
            switch (errno) {
                case EILSEQ:
                    // glibc skips under "//IGNORE" and reports it at the end;
                    // go on only while the call made progress.
                    skipped = true;
                    if (inLeft == 0 || inLeft == before) return Outcome::Skipped;
                    break;
                case EINVAL:
                    return Outcome::Incomplete;
                case E2BIG:
                    return Outcome::NoRoom;
                default:
                    return Outcome::Skipped;
            }
        }
    }

private:
    iconv_t handle_;
};

}  // namespace

std::unique_ptr<Conversion> open(const char* from, const char* to) {
    const iconv_t handle = iconv_open(to, from);
    if (handle == reinterpret_cast<iconv_t>(static_cast<intptr_t>(-1))) return nullptr;
    return std::make_unique<IconvConversion>(handle);
}

}  // namespace charset
