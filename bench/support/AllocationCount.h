// Heap blocks taken by the code under measurement: the benchmark program
// counts every malloc, calloc and realloc (operator new takes its blocks
// through malloc), whoever asks, the driver, the host or the library.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace bench_support {

uint64_t allocationsSoFar() noexcept;

// Counts the blocks of the timing loop that follows and reports them per
// iteration as the counter "allocs_per_call".
class AllocationCounter {
public:
    explicit AllocationCounter(benchmark::State& state) : state_(state), start_(allocationsSoFar()) {}
    ~AllocationCounter() {
        const auto iterations = static_cast<double>(state_.iterations());
        if (iterations > 0) {
            state_.counters["allocs_per_call"] = static_cast<double>(allocationsSoFar() - start_) / iterations;
        }
    }
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

private:
    benchmark::State& state_;
    uint64_t start_;
};

}  // namespace bench_support
