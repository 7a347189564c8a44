// The device's end of the pseudo-terminal, as a behaviour sees it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "port/PortSettings.h"

namespace comm_host {

class DeviceLine {
public:
    DeviceLine(int masterFd, int stopFd, const PortSettings& settings)
        : masterFd_(masterFd), stopFd_(stopFd), settings_(settings) {}

    // Waits up to `timeoutMs` (negative: without limit) for bytes and appends
    // what has arrived to `into`. False once the device is stopping.
    bool receive(std::vector<unsigned char>& into, int timeoutMs);
    // Writes every byte, waiting for room as long as needed. False once the
    // device is stopping.
    bool send(const unsigned char* bytes, size_t count);
    bool send(const std::string& bytes) {
        return send(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }
    bool send(const std::vector<unsigned char>& bytes) { return send(bytes.data(), bytes.size()); }
    // Sleeps, but wakes at once when the device is stopping (then false).
    bool pause(int ms);

    const PortSettings& settings() const { return settings_; }

private:
    // Waits for `events` on the master end; false when stopping.
    bool await(short events, int timeoutMs, bool& ready);

    int masterFd_;
    int stopFd_;
    PortSettings settings_;
};

}  // namespace comm_host
