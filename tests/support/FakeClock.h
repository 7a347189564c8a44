// Replaces the receive clock while it lives: every reading advances the time
// by `step`, so a test passes the receive's time bound without waiting.
#pragma once

#include <chrono>

#include "serial/ReceiveBounds.h"
#include "serial/ReceiveBoundsTesting.h"

namespace testing_support {

class FakeClock {
public:
    explicit FakeClock(std::chrono::milliseconds step = std::chrono::milliseconds{0}) {
        step_ = step;
        now_ = std::chrono::steady_clock::time_point{};
        setReceiveClockForTesting(&read);
    }
    ~FakeClock() { setReceiveClockForTesting(nullptr); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

private:
    static std::chrono::steady_clock::time_point read() {
        const auto t = now_;
        now_ += step_;
        return t;
    }
    static inline std::chrono::milliseconds step_{0};
    static inline std::chrono::steady_clock::time_point now_{};
};

}  // namespace testing_support
