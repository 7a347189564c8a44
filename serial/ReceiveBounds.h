// How far one receive may go. A peer that never pauses, or one that keeps
// sending full blocks without ever meeting the end condition, would otherwise
// hold the host's thread forever and grow the accumulator without limit. A
// receive therefore stops taking bytes at whichever of these bounds it reaches
// first and ends as if the peer had gone quiet at that point: the usual
// receive codes report the outcome, and whatever the receive did not take
// stays in the port for the next one (the driver simply makes no further
// port call, or asks for no more than the room that is left).
#pragma once

#include <chrono>

// Size bound: one receive holds at most 1 MiB. A length that a script or the
// stop-length setting asks for is unusable (-2) when it is negative or above
// this, so it never turns into a huge allocation.
constexpr int MAX_RECEIVE_BYTES = 1048576;

// Time bound: a receive that has lasted longer than the larger of
// MIN_RECEIVE_DURATION and RECEIVE_DURATION_WAITS times its wait time (taken
// as milliseconds, the unit of the configured wait) makes no further port
// call. The driver keeps no clock of its own; the duration is measured on the
// monotonic clock from the start of the receive and checked before every port
// call after the first. A port call is never interrupted, so a receive may run
// past the bound by at most the one call in progress, which its own wait time
// bounds.
constexpr std::chrono::milliseconds MIN_RECEIVE_DURATION{10000};
constexpr long long RECEIVE_DURATION_WAITS = 20;

namespace comm {
inline bool isUsableReceiveLength(long long length) noexcept { return length >= 0 && length <= MAX_RECEIVE_BYTES; }
}  // namespace comm

// The bounds of one receive that needs several port calls.
class ReceiveBudget {
public:
    // The duration is counted from here.
    explicit ReceiveBudget(unsigned int wait) noexcept;

    // Bytes an accumulator that holds `held` bytes may still take.
    static int room(int held) noexcept { return held < MAX_RECEIVE_BYTES ? MAX_RECEIVE_BYTES - held : 0; }
    // True once the receive has lasted longer than its time bound.
    bool expired() const noexcept;

    static std::chrono::milliseconds durationLimit(unsigned int wait) noexcept;

private:
    std::chrono::steady_clock::time_point start_;
    std::chrono::milliseconds limit_;
};
