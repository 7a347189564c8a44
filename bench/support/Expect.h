// Benchmarks measure only commands that did their job: a result that is not
// the expected one ends the benchmark with an error instead of a figure.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace bench_support {

// True when `got` equals `want`; otherwise marks the benchmark failed.
inline bool expect(benchmark::State& state, bool ok, const std::string& what) {
    if (!ok) state.SkipWithError(what.c_str());
    return ok;
}

}  // namespace bench_support
