// Reporting a benchmark as cost per unit, the figure that must stay flat
// across a scaling series.
#pragma once

#include <benchmark/benchmark.h>

namespace bench_support {

// Adds a counter `unit` holding the seconds per unit (shown with an SI
// prefix: 3.2n is 3.2 ns), given how many units one iteration handles.
inline void reportPerUnit(benchmark::State& state, double unitsPerIteration, const char* unit) {
    state.counters[unit] = benchmark::Counter(unitsPerIteration,
                                              benchmark::Counter::kIsIterationInvariantRate |
                                                  benchmark::Counter::kInvert);
}

}  // namespace bench_support

namespace bench_support {

// Input sizes of the byte series: 8 B to 1 MiB.
inline void byteSeries(benchmark::internal::Benchmark* b) {
    for (int n : {8, 256, 4096, 65536, 1 << 20}) b->Arg(n);
}

}  // namespace bench_support
