#include "tool/SimulationOptions.h"

#include <CLI/CLI.hpp>

namespace comm_host {

void addSimulationOptions(CLI::App& app, RawSimulationOptions& raw, SimulationChoices& choices, PortSettings& line) {
    app.add_option("--gap", line.gapMs,
                   "Silence in ms that ends a ReadData once bytes came (default: 3.5 character times, at least 20)")
        ->check(CLI::Range(0, 60000))
        ->group("Line");
    app.add_option("--sim-timing", raw.timing,
                   "Simulated line: line (each byte takes its character time) or instant")
        ->capture_default_str()
        ->group("Simulation");
    app.add_option("--sim-faults", raw.faults,
                   "Faults on the simulated line, e.g. drop=0.01,corrupt=0.01,extra=0.01,silence=0.1,split=0.1")
        ->group("Simulation");
    app.add_option("--seed", choices.seed, "Seed of the faults: the same seed gives the same run")
        ->group("Simulation");
    app.add_option("--record", choices.recordPath, "Write every byte in both directions, timestamped, to FILE")
        ->group("Output");
}

bool convertSimulationOptions(const RawSimulationOptions& raw, SimulationChoices& choices, std::string& error) {
    if (!parseLineTiming(raw.timing, choices.timing)) {
        error = "--sim-timing '" + raw.timing + "': use line or instant";
        return false;
    }
    return raw.faults.empty() || parseFaultRates(raw.faults, choices.faults, error);
}

}  // namespace comm_host
