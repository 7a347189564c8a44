// A serial monitor's view of the line: every block of bytes sent (TX) or
// received (RX), timestamped, in hexadecimal and as ASCII.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

namespace comm_host {

// Local wall-clock time with milliseconds, 13:05:42.118.
std::string wallClockStamp();
// The same for a given moment; with `withDate` 2026-12-24 13:05:42.118.
std::string clockStamp(std::chrono::system_clock::time_point when, bool withDate = false);

class TraceDump {
public:
    using Clock = std::function<std::string()>;

    explicit TraceDump(std::ostream& out, Clock clock = wallClockStamp) : out_(out), clock_(std::move(clock)) {}

    // direction: 'T' sent, 'R' received (handed to the driver), 'D' received
    // and discarded (shown as RX lines marked "discarded"). Sixteen bytes a
    // line; the lines of one block after the first leave the time blank.
    void record(char direction, const unsigned char* bytes, size_t count);

private:
    std::ostream& out_;
    Clock clock_;
};

}  // namespace comm_host
