// Byte arrays as strings and back, for comparing what crossed the port.
#pragma once

#include <string>

#include "compat/CByteArray.h"

namespace testing_support {

inline std::string bytesOf(const CByteArray& b) {
    if (b.GetSize() == 0) return {};
    return std::string(reinterpret_cast<const char*>(b.GetData()), static_cast<size_t>(b.GetSize()));
}

inline CByteArray arrayOf(const std::string& s) {
    CByteArray b;
    for (char c : s) b.SetAtGrow(b.GetSize(), static_cast<unsigned char>(c));
    return b;
}

}  // namespace testing_support
