/*
 * Registers the command-line options for the simulated line, the line gap and the recording, then
 * turns the texts collected into typed choices. addSimulationOptions must run before the command
 * line is parsed and convertSimulationOptions after it, since CLI11 fills the bound variables
 * while parsing. Only the timing and the faults pass through raw texts; the other options land
 * directly in their targets.
 */
#include "tool/SimulationOptions.h"

#include <CLI/CLI.hpp>

namespace comm_host {

// CLI11 keeps references to raw, choices and line, so all three must outlive the parsing.
void addSimulationOptions(CLI::App& app, RawSimulationOptions& raw, SimulationChoices& choices, PortSettings& line) {
    app.add_option("--gap", line.gapMs,
                   "Silence in ms that ends a ReadData once bytes came (default: 3.5 character times, at least 20)")
        ->type_name("MS")
        ->check(CLI::Range(0, 60000))
        ->group("Line");
    app.add_option("--sim-timing", raw.timing,
                   "Simulated line: line (each byte takes its character time, the default) or instant")->type_name("line|instant")
        ->group("Simulation");
    app.add_option("--sim-faults", raw.faults,
                   "Faults on the simulated line, e.g. drop=0.01,corrupt=0.01,extra=0.01,silence=0.1,split=0.1")->type_name("LIST")
        ->group("Simulation");
    app.add_option("--seed", choices.seed, "Seed of the faults: the same seed gives the same run")->type_name("N")
        ->group("Simulation");
    app.add_option("--record", choices.recordPath, "Write every byte in both directions, timestamped, to FILE")->type_name("FILE")
        ->group("Output");
}

bool convertSimulationOptions(const RawSimulationOptions& raw, bool simulated, SimulationChoices& choices,
                              std::string& error) {
    // An empty text counts as not given and leaves the default in choices. A malformed text is
    // reported before the check for a simulated device.
    if (!raw.timing.empty() && !parseLineTiming(raw.timing, choices.timing)) {
        error = "--sim-timing '" + raw.timing + "': use line or instant";
        return false;
    }
    if (!raw.faults.empty() && !parseFaultRates(raw.faults, choices.faults, error)) return false;
    // A real port's line is as it is: an option that shapes the simulated one
    // would be ignored there, and a user would take its effect for granted.
    const char* given = !raw.timing.empty() ? "--sim-timing" : !raw.faults.empty() ? "--sim-faults"
                        : choices.seed                    ? "--seed"
                                                          : nullptr;
    // The first option given is the one named: with --sim-faults and --seed on a real port, the
    // message says --sim-faults. A seed of 0 counts as given, because the optional is tested and
    // not its number. --gap and --record are not refused here.
    if (given != nullptr && !simulated) {
        error = std::string(given) + " needs a simulated device (--simulate); a real port's line is as it is";
        return false;
    }
    return true;
}

}  // namespace comm_host
