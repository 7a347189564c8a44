/*
 * Turns the command line into a ToolOptions with CLI11. Options that need no further reading are
 * bound straight to the result, while the others are collected as raw texts and turned into values
 * after the parse, with error messages worded here. Parsing comes first, then the conversion of
 * the raw texts, then that of the workbench options, and last a check that needs the finished
 * result. The caller's options are written only when all of these succeed; otherwise only the
 * message is set.
 */
#include "tool/Options.h"

#include <CLI/CLI.hpp>

#include "port/LineSetup.h"
#include "tool/HelpTexts.h"
#include "tool/Session.h"
#include "tool/ConfigBlob.h"
#include "tool/TextUtil.h"
#include "tool/WorkbenchOptions.h"

namespace comm_host {
namespace {

// Small enough that an accepted count fits an int.
constexpr long MAX_POLLS = 1000000;

// Spaces around the text and letter case do not matter, so " Even " gives 'E'. On false `parity`
// keeps its old value.
bool parseParity(const std::string& text, char& parity) {
    const std::string t = trimmed(text);
    if (equalsIgnoreCase(t, "N") || equalsIgnoreCase(t, "none"))
        parity = 'N';
    else if (equalsIgnoreCase(t, "E") || equalsIgnoreCase(t, "even"))
        parity = 'E';
    else if (equalsIgnoreCase(t, "O") || equalsIgnoreCase(t, "odd"))
        parity = 'O';
    else
        return false;
    return true;
}

// Reads its text as parseParity does, and likewise leaves `flow` alone on false.
bool parseFlow(const std::string& text, PortSettings::Flow& flow) {
    const std::string t = trimmed(text);
    if (equalsIgnoreCase(t, "none"))
        flow = PortSettings::Flow::None;
    else if (equalsIgnoreCase(t, "rtscts"))
        flow = PortSettings::Flow::RtsCts;
    else if (equalsIgnoreCase(t, "xonxoff"))
        flow = PortSettings::Flow::XonXoff;
    else
        return false;
    return true;
}

// Takes the exact lower-case words only: "Auto" is refused, unlike the parity and flow names.
bool parseColor(const std::string& text, ColorMode& mode) {
    if (text == "auto")
        mode = ColorMode::Auto;
    else if (text == "always")
        mode = ColorMode::Always;
    else if (text == "never")
        mode = ColorMode::Never;
    else
        return false;
    return true;
}

// The raw texts as CLI11 collects them; turned into ToolOptions afterwards
// so that every error reads the same way.
struct RawOptions {
    // The initial texts of these three serve twice: the help shows them as defaults, and convert()
    // reads them when the option is not given. Each must therefore be a text its parser accepts.
    std::string parity = "N";
    std::string flow = "none";
    std::string color = "auto";
    std::vector<std::string> vars;
    std::vector<std::string> varFiles;
    std::vector<std::string> sets;
    // Empty when the blob is to be built from the settings in `sets`.
    std::string blobFile;
    std::vector<std::string> writes;
    RawSimulationOptions sim;
    std::string polls;  // read here so that a bad count gets a message of ours
};

// Stops at the first thing wrong and says it in `error`; `options` may be partly filled by then,
// so the caller passes an object it drops on failure. `settings` is handed back as well, because
// the workbench options are converted with it afterwards.
bool convert(const RawOptions& raw, ToolOptions& options, DeviceSettings& settings, std::string& error) {
    if (!parseParity(raw.parity, options.line.parity)) {
        error = "--parity '" + raw.parity + "': use N, E or O (none, even, odd)";
        return false;
    }
    if (!parseFlow(raw.flow, options.line.flow)) {
        error = "--flow '" + raw.flow + "': use none, rtscts or xonxoff";
        return false;
    }
    if (!parseColor(raw.color, options.color)) {
        error = "--color '" + raw.color + "': use auto, always or never";
        return false;
    }
    if (!convertSimulationOptions(raw.sim, !options.simulator.empty(), options.sim, error)) return false;
    // Has to follow parity and flow, since it judges the line settings as a whole; an empty text
    // means they are accepted.
    const std::string lineError = checkSettings(options.line);
    if (!lineError.empty()) {
        error = lineError;
        return false;
    }
    // Files are read before the --var texts, wherever they stood on the command line. A --var thus
    // comes later in the list than a file's declaration of the same name, and its value is the one
    // that counts.
    for (const std::string& file : raw.varFiles)
        if (!readVariableFile(file, options.variables, error)) return false;
    for (const std::string& text : raw.vars) {
        NamedValue variable;
        if (!parseVariableDeclaration(text, variable, error)) return false;
        options.variables.push_back(variable);
    }
    // A later declaration of a name gives it a new value; a new kind is
    // refused, as it is for a script's :var.
    for (size_t i = 0; i < options.variables.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (options.variables[j].name == options.variables[i].name &&
                options.variables[j].value.type != options.variables[i].value.type) {
                // The earlier declaration's kind is named first. Each pair is compared once, so a
                // repeated name with the same kind passes and both entries stay in the list.
                error = "variable " + options.variables[i].name + " is declared as " +
                        typeName(options.variables[j].value.type) + " and as " +
                        typeName(options.variables[i].value.type) + ": a variable has one kind";
                return false;
            }
    if (!raw.blobFile.empty()) {
        // The file's bytes become the blob, and `settings` keeps its defaults; --set cannot have
        // been given too, as the parser excludes the pair.
        if (!readBlobFile(raw.blobFile, options.blob, error)) return false;
    } else {
        // All texts are applied in turn to the same settings, so several --set options add up.
        // Without any, the blob is made from the defaults.
        for (const std::string& text : raw.sets) {
            if (!applySettings(text, settings, error)) {
                error = "--set: " + error;
                return false;
            }
        }
        options.blob = countedBlob(settings);
    }
    if (!raw.polls.empty()) {
        // Read as a long and checked against the limits before it is narrowed to an int. A count
        // of 0 is accepted and leaves `polls` at 0, the same as without --poll; endless polling
        // has its own field, `pollForever`, which is not set here.
        long polls = 0;
        if (!parseInteger(raw.polls, polls) || polls < 0 || polls > MAX_POLLS) {
            error = "--poll '" + raw.polls + "': expected a number of polls, 0 to " + std::to_string(MAX_POLLS);
            return false;
        }
        options.polls = static_cast<int>(polls);
    }
    for (const std::string& text : raw.writes) {
        ChannelWrite write;
        if (!parseChannelWrite(text, write, error)) return false;
        options.writes.push_back(write);
    }
    return true;
}

}  // namespace

// The name must be longer than the suffix, so ".lua" alone does not count; that test also keeps
// the subtraction from wrapping on shorter names such as "-". Case matters: "a.lua" is a Lua
// script, "a.LUA" is not.
bool isLuaScriptPath(const std::string& path) {
    const std::string suffix = ".lua";
    return path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// CLI11 keeps references to the variables bound below and fills them during the parse, so they
// have to stay in place until it is done. `options` is left untouched unless the outcome is Run.
ParseOutcome parseOptions(const std::vector<std::string>& args, ToolOptions& options, std::string& message) {
    CLI::App app{
        "Runs command strings through the serial driver plug-in, as the HMI does, on a serial port or "
        "a simulated device.",
        "comm-host"};
    // Wide enough that an option name with its notes never runs into its
    // description (the manual page is cut from this text at two spaces).
    app.get_formatter()->column_width(36);
    RawOptions raw;
    ToolOptions result;

    app.add_option("script", result.scriptPath,
                   "Command script: one command string a line, # comments; - reads stdin; FILE.lua runs as Lua")->type_name("SCRIPT");
    // A vector option would otherwise go on taking values: in "-e CMD job.txt" the script's path
    // would be run as a second command. The other repeatable options are limited to one value each
    // time for the same reason.
    app.add_option("-e,--execute", result.commands, "Run this command string (repeatable, runs before the script)")->type_name("CMD")
        ->allow_extra_args(false);

    // Kept so that --simulate can exclude it; giving both fails the parse and ends as BadUsage.
    auto* port = app.add_option("-p,--port", result.portPath, "Serial device, e.g. /dev/ttyUSB0")->type_name("PATH")->group("Line");
    app.add_option("-s,--simulate", result.simulator,
                   "Talk to a simulated device instead of a port: a built-in one, FILE.lua or replay:FILE")->type_name("DEVICE")
        ->excludes(port)
        ->group("Line");
    app.add_option("-b,--baud", result.line.baud,
                   "Baud rate: a standard one, or any from 50 to 12000000 (250000, 31250, ...)")
        ->type_name("RATE")
        ->capture_default_str()->group("Line");
    app.add_option("--databits", result.line.dataBits, "Data bits, 5 to 8")->capture_default_str()->group("Line");
    app.add_option("--parity", raw.parity, "Parity: N, E or O")->type_name("N|E|O")->capture_default_str()->group("Line");
    app.add_option("--stopbits", result.line.stopBits, "Stop bits, 1 or 2")->capture_default_str()->group("Line");
    app.add_option("--flow", raw.flow, "Flow control: none, rtscts or xonxoff")->type_name("MODE")->capture_default_str()->group("Line");
    // Gets both the raw texts and the result, as its options are split between the two like those
    // here.
    addSimulationOptions(app, raw.sim, result.sim, result.line);

    app.add_option("--var", raw.vars, "Declare a host variable NAME:int|double|string[=VALUE] (repeatable)")->type_name("NAME:TYPE")
        ->allow_extra_args(false)
        ->group("Device");
    app.add_option("--vars", raw.varFiles, "Read variable declarations from FILE, one a line")->type_name("FILE")
        ->allow_extra_args(false)
        ->group("Device");
    // Kept so that --blob can exclude it: the blob comes either from settings or from a file.
    auto* set = app.add_option("--set", raw.sets,
                               "Device settings, e.g. protocol=1,endmode=0,wait=500,stopchar=13,stoplen=8,startchar=2")->type_name("LIST")
                    ->allow_extra_args(false)
                    ->group("Device");
    app.add_option("--blob", raw.blobFile, "Hand this configuration blob file to the device as it stands")->type_name("FILE")
        ->excludes(set)
        ->group("Device");
    app.add_option("--name", result.deviceName, "Device name given to the driver")->type_name("NAME")
        ->capture_default_str()
        ->group("Device");
    app.add_option("--driver", result.driverPath,
                   "Driver plug-in to load (default: the one installed or built with the tool)")->type_name("FILE")
        ->group("Device");

    app.add_option("--write", raw.writes, "Channel write CH=VALUE[:int|double|string] after the commands (repeatable)")->type_name("CH=VALUE")
        ->allow_extra_args(false)
        ->group("Actions");
    // Bound to a text, not to the int in the result, so that "abc" passes the parser and is
    // refused in convert() with the range in the message.
    app.add_option("--poll", raw.polls,
                   "Poll the device N times after the writes, printing each delivery; 0 polls until Ctrl-C")->type_name("N")
        ->group("Actions");
    app.add_flag("-i,--interactive", result.interactive,
                 "After the commands, writes and polls, go on at the prompt (or with standard input)")
        ->group("Actions");
    app.add_flag("--info", result.info, "Print the driver's description texts and exit")->group("Actions");
    app.add_flag("--list-ports", result.listPorts, "List the machine's serial ports and exit")->group("Actions");
    app.add_flag("--list-simulators", result.listSimulators, "List the simulated devices --simulate knows and exit")
        ->group("Actions");
    app.add_flag("--version", result.version,
                 "Print the tool's version, the driver it loads (see --driver) and that driver's version, and exit")
        ->group("Actions");

    app.add_flag("--json", result.json, "One JSON object per input line (commands, directives, errors) instead of text lines")->group("Output");
    app.add_flag("--no-lint", result.noLint, "Do not warn about likely typos in commands before running them")
        ->group("Output");
    app.add_flag("--tap", result.tap, "Print a Lua script's checks as TAP")->group("Output");
    app.add_option("--junit", result.junitPath, "Write a Lua script's checks to FILE as JUnit XML")->type_name("FILE")->group("Output");
    app.add_flag("--trace", result.trace, "Show every byte sent and received, timestamped")->group("Output");
    app.add_option("--color", raw.color, "Highlight failures: auto (when stdout is a terminal), always, never")->type_name("WHEN")
        ->capture_default_str()
        ->group("Output");

    // Must outlive the parse, and is read again by convertWorkbench() below.
    WorkbenchRaw workbench;
    addWorkbenchOptions(app, result, workbench);
    app.footer(simulatorHelp() + "\nAt the prompt and in scripts:\n" + directiveHelp());

    // CLI11 takes a vector of arguments from its back, so it wants them last first: "-p", "X" is
    // passed as "X", "-p".
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        // A request for help is thrown as CallForHelp, which is itself a ParseError. Its handler
        // has to stand first, or --help would end as BadUsage.
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        message = app.help();
        return ParseOutcome::Done;
    } catch (const CLI::ParseError& e) {
        message = oneLine(e.what());
        return ParseOutcome::BadUsage;
    }
    DeviceSettings settings;
    // The order matters: convert() fills `settings`, and convertWorkbench() is called with them
    // only if that succeeded. It is also told whether a blob file was given, in which case the
    // settings do not describe the blob.
    if (!convert(raw, result, settings, message) ||
        !convertWorkbench(app, workbench, settings, !raw.blobFile.empty(), result, message)) {
        message = oneLine(message);
        return ParseOutcome::BadUsage;
    }
    // Built from `args`, which is still in the order given; each argument is quoted on its own and
    // a space put between them, none in front of the first.
    for (const std::string& arg : args) result.commandLine += (result.commandLine.empty() ? "" : " ") + shellQuoted(arg);
    // Checked after the parse because it needs the script's path as well. With no script at all
    // the path is empty, which is no Lua script, so the options are refused then too.
    if ((result.tap || !result.junitPath.empty()) && !isLuaScriptPath(result.scriptPath)) {
        message = "--tap and --junit report the checks of a Lua script: give a script FILE.lua";
        return ParseOutcome::BadUsage;
    }
    options = std::move(result);
    return ParseOutcome::Run;
}

}  // namespace comm_host
