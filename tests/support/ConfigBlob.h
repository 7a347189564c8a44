// Configuration blobs as a host stores them, for tests that build one.
#pragma once

#include <vector>

namespace testing_support {

// Counted configuration blob (marker 20000, count, values) as a host stores it.
std::vector<unsigned char> countedBlob(const std::vector<int>& settings);
// Plain blob: the values as 32-bit little-endian integers.
std::vector<unsigned char> plainBlob(const std::vector<int>& settings);

}  // namespace testing_support
