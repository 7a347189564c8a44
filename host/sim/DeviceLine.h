// The device's end of the pseudo-terminal, as a behaviour sees it.
//
// With line timing the pseudo-terminal, which moves bytes at once, is made
// to behave like a wire: a byte the device sends leaves one character time
// after the one before it, and bytes the host wrote are handed to the
// device only once they would have arrived, one character time each. A
// device that frames by silence therefore sees the same gaps that it would
// see on a real line.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sim/DeviceOptions.h"

namespace comm_host {

class FaultStream;

class DeviceLine {
public:
    using Clock = std::chrono::steady_clock;

    DeviceLine(int masterFd, int stopFd, const DeviceOptions& options);
    ~DeviceLine();
    DeviceLine(const DeviceLine&) = delete;
    DeviceLine& operator=(const DeviceLine&) = delete;

    // Waits up to `timeoutMs` (negative: without limit) for bytes and appends
    // what has arrived to `into`. False once the device is stopping.
    bool receive(std::vector<unsigned char>& into, int timeoutMs);
    // Sends every byte at the line's pace, waiting for room as long as
    // needed; one call is one reply for the reply faults. False once the
    // device is stopping.
    bool send(const unsigned char* bytes, size_t count);
    bool send(const std::string& bytes) {
        return send(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }
    bool send(const std::vector<unsigned char>& bytes) { return send(bytes.data(), bytes.size()); }
    // Sleeps, but wakes at once when the device is stopping (then false);
    // a negative `ms` sleeps until then.
    bool pause(int ms);
    bool sleepUntil(Clock::time_point when);
    // Whether the device has been told to stop, without waiting.
    bool stopping() const;

    const PortSettings& settings() const { return options_.line; }
    const DeviceOptions& options() const { return options_; }
    // When the last byte sent so far is through the wire (now or earlier
    // when the line is idle).
    Clock::time_point sendingEnds() const;

private:
    // Waits for `events` on the master end; false when stopping.
    bool await(short events, int timeoutMs, bool& ready);
    bool transmit(const unsigned char* bytes, size_t count);

    int masterFd_;
    int stopFd_;
    DeviceOptions options_;
    std::chrono::nanoseconds characterTime_;
    Clock::time_point sendFreeAt_;     // the wire from the device is busy until then
    Clock::time_point receiveFreeAt_;  // the last byte received so far has arrived then
    std::deque<std::pair<Clock::time_point, unsigned char>> arriving_;  // read, not yet through the wire
    std::unique_ptr<FaultStream> sendFaults_;
    std::unique_ptr<FaultStream> receiveFaults_;
};

}  // namespace comm_host
