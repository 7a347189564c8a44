// How long a command, channel write or poll took, and for an exchange how
// long the device took to answer: from the last byte sent to the first and
// to the last byte received, as the port saw them.
#pragma once

#include <chrono>
#include <string>

#include "port/SerialPort.h"

namespace comm_host {

struct CommandTiming {
    bool measured = false;
    double elapsedMs = 0;   // the whole call into the driver
    bool answered = false;  // bytes came after the last byte sent
    double firstByteMs = 0;
    double lastByteMs = 0;
};

// Started right before a call into the driver, read right after it.
// Without `clocked` no clock is read and the timing is not `measured`.
class TimingProbe {
public:
    explicit TimingProbe(SerialPort* port, bool clocked = true);
    CommandTiming finish() const;

private:
    SerialPort* port_;
    bool clocked_;
    std::chrono::steady_clock::time_point start_;
};

// "12.3 ms" or "12.3 ms (reply 4.1 ms after the last byte sent, complete after 6.0 ms)".
std::string formatTiming(const CommandTiming& timing);

}  // namespace comm_host
