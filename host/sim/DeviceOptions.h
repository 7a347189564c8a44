// How a simulated device's line behaves: its settings, its pace, its faults.
#pragma once

#include <cstdint>
#include <string>

#include "port/PortSettings.h"
#include "sim/LineFaults.h"

namespace comm_host {

enum class LineTiming {
    Line,     // every byte takes its character time on the wire, as on a real line
    Instant,  // bytes pass as fast as the pseudo-terminal takes them
};

struct DeviceOptions {
    DeviceOptions() = default;
    // Line timing, no faults: what a device on a real line does.
    DeviceOptions(const PortSettings& settings) : line(settings) {}  // NOLINT: implicit on purpose

    PortSettings line;
    LineTiming timing = LineTiming::Line;
    FaultRates faults;
    std::uint64_t seed = 0;
};

// "line" or "instant"; false for anything else.
bool parseLineTiming(const std::string& text, LineTiming& timing);

}  // namespace comm_host
