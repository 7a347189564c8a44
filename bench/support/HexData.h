// Reproducible input for the benchmarks: the same bytes in every run.
#pragma once

#include <cstddef>
#include <string>

namespace bench_support {

// `count` bytes of a fixed pseudo-random sequence (all 256 values occur).
std::string sampleBytes(size_t count);
// The same bytes as hexadecimal text, two upper-case digits per byte.
std::string sampleHex(size_t count);
// Hexadecimal text of arbitrary bytes.
std::string toHex(const std::string& bytes);

}  // namespace bench_support
