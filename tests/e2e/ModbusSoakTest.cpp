// A soak: 10,000 Modbus RTU transactions, reads and writes mixed, between a
// Lua script in comm-host and the libmodbus slave, every reply checked by the
// script. comm-host's resident memory and open descriptors are taken by the
// script after a warm-up and after the transactions: a leak of a few bytes
// per transaction or one descriptor per receive shows as growth here.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/host_tool/ToolRun.h"
#include "tests/support/ModbusRtuPeer.h"

// The sanitizers' allocators hold freed memory back on purpose
// (AddressSanitizer's quarantine): under them resident memory says nothing
// about leaks, which their own leak checks find instead.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define COMM_SANITIZED_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define COMM_SANITIZED_ALLOCATOR 1
#endif
#ifdef COMM_SANITIZED_ALLOCATOR
constexpr bool RESIDENT_MEMORY_IS_JUDGED = false;
#else
constexpr bool RESIDENT_MEMORY_IS_JUDGED = true;
#endif

namespace {

using testing_support::ModbusRtuPeer;

// Resident memory may move by what the allocator and the Lua collector keep
// at hand; a leak of even 100 bytes a transaction would be 1 MB.
constexpr long RSS_GROWTH_ALLOWED_KIB = 512;

struct SoakFigures {
    long transactions = 0, rssBefore = 0, rssAfter = 0, descriptorsBefore = 0, descriptorsAfter = 0;
};

bool readFigures(const std::string& out, SoakFigures& f) {
    const size_t at = out.find("soak: ");
    return at != std::string::npos &&
           std::sscanf(out.c_str() + at, "soak: transactions %ld rss_kib %ld %ld descriptors %ld %ld", &f.transactions,
                       &f.rssBefore, &f.rssAfter, &f.descriptorsBefore, &f.descriptorsAfter) == 5;
}

TEST(ModbusSoak, TenThousandTransactionsWithNoWrongReplyAndNoGrowth) {
    testing_support::ModbusRtuSettings settings;
    settings.holdingRegisters = ModbusRtuPeer::simulatorRegisters();
    std::string error;
    const auto peer = ModbusRtuPeer::start(settings, error);
    ASSERT_TRUE(peer) << error;

    const host_tool_tests::ToolRun run =
        host_tool_tests::runTool({"--port", peer->clientPath(), COMM_SOAK_SCRIPT}, "", 100);
    ASSERT_FALSE(run.timedOut) << run.out << run.err;
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("all 1 check passed"), std::string::npos) << run.out;
    EXPECT_EQ(peer->requestsAnswered(), 10100u);  // the warm-up, then the measured ones

    SoakFigures f;
    ASSERT_TRUE(readFigures(run.out, f)) << run.out;
    EXPECT_EQ(f.transactions, 10000);
    std::printf("resident memory %ld KiB, then %ld KiB; open descriptors %ld, then %ld\n", f.rssBefore, f.rssAfter,
                f.descriptorsBefore, f.descriptorsAfter);
    EXPECT_LE(f.descriptorsAfter, f.descriptorsBefore) << run.out;
    if (RESIDENT_MEMORY_IS_JUDGED) {
        EXPECT_LE(f.rssAfter - f.rssBefore, RSS_GROWTH_ALLOWED_KIB) << run.out;
    } else {
        std::printf("resident memory not judged under a sanitizer\n");
    }
}

}  // namespace
