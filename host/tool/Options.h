// The command line of comm-host.
#pragma once

#include <string>
#include <vector>

#include "port/PortSettings.h"
#include "tool/ChannelWrite.h"
#include "tool/FrameSplitter.h"
#include "tool/SimulationOptions.h"
#include "tool/VariableDeclaration.h"

namespace comm_host {

enum class ColorMode { Auto, Always, Never };

struct ToolOptions {
    std::string driverPath;  // empty: the default driver
    std::string deviceName = "Comm";
    std::string portPath;
    std::string simulator;
    PortSettings line;
    SimulationChoices sim;
    std::vector<NamedValue> variables;  // --var and --vars, in order
    std::vector<unsigned char> blob;    // for InitDevice
    std::vector<std::string> commands;  // -e, in order
    std::string scriptPath;             // "-" is standard input
    std::vector<ChannelWrite> writes;
    int polls = 0;
    bool json = false;
    bool tap = false;        // a Lua script's checks as TAP
    std::string junitPath;   // a Lua script's checks as JUnit XML
    bool trace = false;
    bool noLint = false;  // no warnings about likely typos before running
    bool info = false;
    bool listPorts = false;
    bool listSimulators = false;
    bool version = false;
    bool interactive = false;  // the prompt (or standard input) after the rest
    ColorMode color = ColorMode::Auto;

    // The workbench around the driver (WorkbenchOptions.cpp).
    long repeat = 1;               // rounds of the commands and script; 0: until Ctrl-C
    unsigned int intervalMs = 0;   // between the starts of rounds, and of polls
    bool pollForever = false;      // --poll 0: poll until Ctrl-C
    bool timing = false;           // the time each command took, in text output
    std::string logPath;           // --log FILE
    bool monitor = false;          // watch the line after the rest
    SplitRule splitRule;           // how the monitor cuts frames
    double forSeconds = 0;         // the monitor's time; 0: until Ctrl-C
    bool reconnect = false;        // wait for a port that went away
    std::string commandLine;       // as given, for the log

    // Whether anything is to be run without asking at a prompt.
    bool hasWork() const {
        return !commands.empty() || !scriptPath.empty() || !writes.empty() || polls > 0 || pollForever || monitor;
    }
};

enum class ParseOutcome {
    Run,       // options are in ToolOptions
    Done,      // --help was printed to `message`; exit 0
    BadUsage,  // `message` says what is wrong; exit 2
};

// Whether a script path names a Lua script rather than a command script.
bool isLuaScriptPath(const std::string& path);

// `args` without the program name.
ParseOutcome parseOptions(const std::vector<std::string>& args, ToolOptions& options, std::string& message);

}  // namespace comm_host
