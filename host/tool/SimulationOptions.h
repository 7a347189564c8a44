// The command line's choices for simulated devices and recordings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sim/DeviceOptions.h"

namespace CLI {
class App;
}

namespace comm_host {

struct SimulationChoices {
    LineTiming timing = LineTiming::Line;
    FaultRates faults;
    std::optional<std::uint64_t> seed;  // none: a fresh one, told on stderr
    std::string recordPath;             // --record; empty: none
};

// The texts as CLI11 collects them.
struct RawSimulationOptions {
    std::string timing;  // empty: not given, the line's own pace
    std::string faults;
};

void addSimulationOptions(CLI::App& app, RawSimulationOptions& raw, SimulationChoices& choices, PortSettings& line);
// `simulated`: --simulate was given; the options are refused without it.
bool convertSimulationOptions(const RawSimulationOptions& raw, bool simulated, SimulationChoices& choices,
                              std::string& error);

}  // namespace comm_host
