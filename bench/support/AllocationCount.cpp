#include "support/AllocationCount.h"

#include <atomic>
#include <cstddef>

// glibc's own entry points: the counting wrappers below replace malloc,
// calloc and realloc for the whole program and hand on to them, so every
// block still comes from the same allocator and free needs no wrapper.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);

namespace {
std::atomic<uint64_t> g_allocations{0};
}  // namespace

extern "C" void* malloc(size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* block, size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}

namespace bench_support {
uint64_t allocationsSoFar() noexcept { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace bench_support
