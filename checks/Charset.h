// Character-set conversion behind one small interface: the C library's
// iconv natively, our own codec where no iconv with GB18030 is at hand.
// Encodings are named as iconv names them ("UTF-8", "GB18030", "UTF-16LE");
// a target may carry "//IGNORE".
#pragma once

#include <cstddef>
#include <memory>

namespace charset {

enum class Outcome {
    Complete,    // every input byte was converted
    Skipped,     // input the source encoding cannot take, or the target cannot represent, was left out
    Incomplete,  // the input ended inside a multi-byte sequence (those bytes are left out)
    NoRoom,      // the output filled up before the input was used up
};

class Conversion {
public:
    virtual ~Conversion() = default;
    // Converts as much of [in, in + inLeft) into [out, out + outLeft) as
    // possible, advancing the pointers and counting down both lengths, the
    // way iconv(3) does with "//IGNORE" in glibc: invalid or unrepresentable
    // input is skipped and conversion goes on.
    virtual Outcome convert(const char*& in, size_t& inLeft, char*& out, size_t& outLeft) = 0;
};

// nullptr when the pair of encodings cannot be opened.
std::unique_ptr<Conversion> open(const char* from, const char* to);

}  // namespace charset
