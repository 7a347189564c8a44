// No exception, std::bad_alloc included, may leave the plug-in: an HMI
// process that runs out of memory during a command must get a result code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "service/DeviceConfig.h"
#include "tests/support/Device.h"

// clang's ThreadSanitizer runtime defines operator new itself, statically, so
// a program cannot replace it there; under that sanitizer these tests skip.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define COMM_ALLOCATOR_IS_THE_SANITIZERS 1
#endif
#endif

namespace {
// Allocations left before operator new starts failing; negative: never fails.
long g_allocationsLeft = -1;
}  // namespace

#ifndef COMM_ALLOCATOR_IS_THE_SANITIZERS
void* operator new(std::size_t size) {
    if (g_allocationsLeft == 0) throw std::bad_alloc();
    if (g_allocationsLeft > 0) --g_allocationsLeft;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

using testing_support::Device;

#ifdef COMM_ALLOCATOR_IS_THE_SANITIZERS
#define SKIP_WITHOUT_OWN_ALLOCATOR() GTEST_SKIP() << "operator new cannot be replaced under ThreadSanitizer"
#else
#define SKIP_WITHOUT_OWN_ALLOCATOR() static_cast<void>(0)
#endif

class FailingAllocations {
public:
    explicit FailingAllocations(long after) { g_allocationsLeft = after; }
    ~FailingAllocations() { g_allocationsLeft = -1; }
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
};

TEST(Boundary, OutOfMemoryNeverEscapesAnOperation) {
    SKIP_WITHOUT_OWN_ALLOCATOR();
    Device dev;
    dev.host.stringVar("s");
    const std::string command = "FOO(" + std::string(1000, 'x') + ")BAR(1)";
    const int flags[2] = {1, 1};
    int value = 5;
    for (long after = 0; after < 12; ++after) {
        int result = 0;
        {
            FailingAllocations failing(after);
            EXPECT_NO_THROW(result = dev.ctrl->DevIOCtrl(command.c_str())) << after;
            EXPECT_NO_THROW(dev.ctrl->WriteChannel(0, DATATYPE_INT, &value)) << after;
            EXPECT_NO_THROW(dev.ctrl->CollectDevData(flags, 2)) << after;
            EXPECT_NO_THROW(dev.ctrl->ChannelRefChange(flags, 40)) << after;
        }
        EXPECT_TRUE(result == 2 || result == static_cast<int>(0x80000000u)) << after << ": " << result;
    }
    // The device still works once memory is back.
    EXPECT_EQ(dev.ctrl->DevIOCtrl("FOO(1)"), 2);
}

TEST(Boundary, InitDeviceWithoutMemoryLeavesTheDefaults) {
    SKIP_WITHOUT_OWN_ALLOCATOR();
    Device dev({0, 2, 1000, 10, 16, 3});
    dev.ctrl->CleanupDevice();
    const auto blob = testing_support::plainBlob({0, 2, 1000, 10, 16, 3});
    {
        FailingAllocations failing(0);
        EXPECT_EQ(dev.ctrl->InitDevice(blob.data(), static_cast<int>(blob.size())), 0);
    }
    EXPECT_EQ(dev.data().pArchive, nullptr);
    EXPECT_EQ(dev.setting(SETTING_WAIT), 500);
}

}  // namespace
