/*
 * Times one receive: the constructor takes the start and fixes the limit once, and expired()
 * measures from that start on the same replaceable clock.
 */
#include "serial/ReceiveBounds.h"
#include "serial/ReceiveBoundsTesting.h"

namespace {
ReceiveClock g_clock = nullptr;

std::chrono::steady_clock::time_point now() noexcept {
    return g_clock != nullptr ? g_clock() : std::chrono::steady_clock::now();
}
}  // namespace

void setReceiveClockForTesting(ReceiveClock clock) noexcept { g_clock = clock; }

ReceiveBudget::ReceiveBudget(unsigned int wait) noexcept : start_(now()), limit_(durationLimit(wait)) {}

bool ReceiveBudget::expired() const noexcept { return now() - start_ > limit_; }

std::chrono::milliseconds ReceiveBudget::durationLimit(unsigned int wait) noexcept {
    // Multiplied as long long, so even the largest wait cannot overflow: 1000 gives 20000 ms,
    // while 100 gives 2000, raised to 10000.
    const std::chrono::milliseconds byWait{RECEIVE_DURATION_WAITS * static_cast<long long>(wait)};
    return byWait > MIN_RECEIVE_DURATION ? byWait : MIN_RECEIVE_DURATION;
}
