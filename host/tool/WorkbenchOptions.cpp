/*
 * Registers the command-line options for pacing, monitoring, modem lines and logging, and
 * afterwards checks how they combine. addWorkbenchOptions must run before the parse and
 * convertWorkbench after it: the first binds each option to a field that CLI11 fills, the second
 * turns the texts kept in WorkbenchRaw into levels and a split rule. Other values go straight into
 * ToolOptions. Checking stops at the first failure, with the reason in error.
 */
#include "tool/WorkbenchOptions.h"

#include <CLI/CLI.hpp>

#include "port/PortSettings.h"
#include "tool/LineDirectives.h"
#include "tool/Options.h"

namespace comm_host {
namespace {

// An empty text stands for an option not given, so the level keeps its earlier setting; on and off
// are each an explicit choice.
bool parseLevel(const std::string& option, const std::string& text, PortSettings::Level& level, std::string& error) {
    if (text.empty()) return true;
    bool on = false;
    if (!parseOnOff(text, on)) {
        error = option + " '" + text + "': use on or off";
        return false;
    }
    level = on ? PortSettings::Level::On : PortSettings::Level::Off;
    return true;
}

}  // namespace

// CLI11 keeps references to these fields and writes them while parsing, so `options` and `raw`
// must outlive the parse. The range checks reject bad numbers then, before convertWorkbench sees
// them.
void addWorkbenchOptions(CLI::App& app, ToolOptions& options, WorkbenchRaw& raw) {
    app.add_option("--repeat", options.repeat, "Run the commands and the script N times; 0 repeats until Ctrl-C")
        ->type_name("N")
        ->check(CLI::Range(0L, 1000000000L))
        ->group("Actions");
    app.add_option("--interval", options.intervalMs,
                   "Start repeated rounds and polls MS milliseconds apart (start to start)")
        ->type_name("MS")
        ->check(CLI::Range(0u, 86400000u))
        ->group("Actions");
    app.add_flag("--monitor", options.monitor,
                 "Afterwards, show what the device sends unasked, frame by frame, until Ctrl-C or --for")
        ->group("Actions");
    // Kept as text here, because reading the rule takes the device settings that convertWorkbench
    // is given.
    app.add_option("--split", raw.split,
                   "How --monitor cuts frames: endmode (default), silence[=MS], stopchar=N, length=N, stopstring=HEX")
        ->type_name("RULE")
        ->group("Actions");
    app.add_option("--for", options.forSeconds, "End --monitor after SECONDS")
        ->type_name("SECONDS")
        ->check(CLI::Range(0.001, 1e7))
        ->group("Actions");
    app.add_flag("--reconnect", options.reconnect,
                 "When the port is missing at the start or goes away, wait for it and go on (instead of exit status 2)")
        ->group("Line");
    app.add_option("--rts", raw.rts, "Set RTS on or off after opening the port")->type_name("on|off")->group("Line");
    app.add_option("--dtr", raw.dtr, "Set DTR on or off after opening the port")->type_name("on|off")->group("Line");
    app.add_flag("--timing", options.timing, "Show the time each command took, and how soon the reply came")
        ->group("Output");
    app.add_option("--log", options.logPath,
                   "Also write everything shown, and what is typed at the prompt, timestamped, to FILE (appended)")
        ->type_name("FILE")
        ->group("Output");
}

bool convertWorkbench(CLI::App& app, const WorkbenchRaw& raw, const DeviceSettings& settings, bool blobGiven,
                      ToolOptions& options, std::string& error) {
    if (!parseLevel("--rts", raw.rts, options.line.rts, error) ||
        !parseLevel("--dtr", raw.dtr, options.line.dtr, error))
        return false;
    // An explicit --poll 0 polls on until Ctrl-C, as --repeat 0 repeats.
    options.pollForever = app.count("--poll") > 0 && options.polls == 0;
    // count tells an option typed by the user from a default, so a run without --repeat is not
    // refused here.
    if (app.count("--repeat") > 0 && options.commands.empty() && options.scriptPath.empty()) {
        error = "--repeat repeats the commands (-e) and the script; give one of them (for polls use --poll N)";
        return false;
    }
    // A single round or poll leaves nothing to space. --repeat 0 passes, being endless, and so
    // does an explicit --poll 0 through pollForever.
    if (app.count("--interval") > 0 && options.repeat == 1 && options.polls <= 1 && !options.pollForever) {
        error = "--interval spaces repeated rounds (--repeat) and polls (--poll); give one of them";
        return false;
    }
    // Compared with 1 rather than tested for more, since 0 means endless rounds.
    if (options.repeat != 1 && isLuaScriptPath(options.scriptPath)) {
        error = "--repeat does not repeat a Lua script; a script loops by itself";
        return false;
    }
    if (options.repeat != 1 && options.scriptPath == "-") {
        error = "--repeat cannot repeat a script read from standard input; give the script as a file";
        return false;
    }
    // With both given, the message names --for.
    if (!options.monitor && (app.count("--for") > 0 || app.count("--split") > 0)) {
        error = std::string(app.count("--for") > 0 ? "--for" : "--split") + " belongs to --monitor";
        return false;
    }
    if (!options.monitor) return true;
    if (options.portPath.empty() && options.simulator.empty()) {
        error = "--monitor needs a port (--port or --simulate)";
        return false;
    }
    // With a blob `settings` holds only defaults, so the endmode rule used for an empty --split
    // could follow an end mode the device does not have.
    if (blobGiven && raw.split.empty()) {
        error = "--monitor with --blob cannot read the end mode from the blob; give --split";
        return false;
    }
    if (!parseSplitRule(raw.split.empty() ? "endmode" : raw.split, settings, replyGapMs(options.line),
                        options.splitRule, error))
        return false;
    return true;
}

}  // namespace comm_host
