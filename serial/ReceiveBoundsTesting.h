// The receive bounds' test seam, kept out of their production header.
#pragma once

#include <chrono>

using ReceiveClock = std::chrono::steady_clock::time_point (*)();
// Replaces the monotonic clock, so that tests can pass the time bound without
// waiting for it; null restores the monotonic clock.
void setReceiveClockForTesting(ReceiveClock clock) noexcept;
