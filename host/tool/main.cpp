// comm-host: the driver plug-in on a real port or a simulated device, driven
// exactly as the HMI drives it.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "lua/LuaDevice.h"
#include "lua/DriverCrc.h"
#include "lua/ScriptRun.h"
#include "port/SerialPort.h"
#include "sim/Simulator.h"
#include "tool/Completion.h"
#include "tool/DriverInfo.h"
#include "tool/DriverLibrary.h"
#include "tool/CtrlCWatch.h"
#include "tool/DriverVersion.h"
#include "tool/Interrupt.h"
#include "tool/LinePrefixStream.h"
#include "tool/Lint.h"
#include "tool/Monitor.h"
#include "tool/Options.h"
#include "tool/PortList.h"
#include "tool/Prompt.h"
#include "tool/Reconnect.h"
#include "tool/Recorder.h"
#include "tool/Repetition.h"
#include "tool/ScriptReader.h"
#include "tool/Session.h"
#include "tool/SessionLog.h"
#include "tool/StdioLines.h"
#include "tool/TraceDump.h"

namespace comm_host {
namespace {

constexpr int EXIT_ALL_OK = 0;
constexpr int EXIT_COMMAND_FAILED = 1;
constexpr int EXIT_USAGE_OR_PORT = 2;
constexpr int EXIT_INTERRUPTED = 130;  // as a shell reports a run ended by Ctrl-C

int fail(const std::string& message) {
    std::cerr << "comm-host: " << message << '\n';
    return EXIT_USAGE_OR_PORT;
}

bool useColor(const ToolOptions& options) {
    switch (options.color) {
        case ColorMode::Always:
            return true;
        case ColorMode::Never:
            return false;
        case ColorMode::Auto:
            break;
    }
    return isatty(STDOUT_FILENO) != 0 && std::getenv("NO_COLOR") == nullptr;
}

void listPortsTo(std::ostream& out) {
    const std::vector<PortInfo> ports = listPorts();
    if (ports.empty()) out << "no serial ports found\n";
    for (const PortInfo& port : ports) out << formatPortInfo(port) << '\n';
}

// --driver, or else the plug-in installed or built with the tool.
std::string driverPathOf(const ToolOptions& options) {
    return options.driverPath.empty() ? defaultDriverPath() : options.driverPath;
}

// The line the device talks on: a simulated device's pty, a real port, or none.
struct Line {
    std::unique_ptr<SimulatedDevice> simulator;
    std::unique_ptr<SerialPort> port;

    ~Line() {
        port.reset();  // the port lets go of the pty before its peer stops
        if (simulator) simulator->stop();
    }
};

bool openLine(const ToolOptions& options, comm_lua::CrcSource& crc, Line& line, std::string& error) {
    std::string path = options.portPath;
    if (!options.simulator.empty()) {
        DeviceOptions device(options.line);
        device.timing = options.sim.timing;
        device.faults = options.sim.faults;
        if (device.faults.any()) {
            // Without --seed a fresh seed, told so that the run can be had again.
            device.seed = options.sim.seed ? *options.sim.seed : std::random_device{}();
            if (!options.sim.seed) std::cerr << "comm-host: faults with --seed " << device.seed << '\n';
        }
        if (comm_lua::isLuaDeviceName(options.simulator)) {
            auto script = comm_lua::loadLuaDevice(options.simulator, options.line, &crc, error);
            if (!script) return false;
            line.simulator = SimulatedDevice::start(std::move(script), device, error);
        } else {
            line.simulator = startSimulator(options.simulator, device, error);
        }
        if (!line.simulator) return false;  // the reason names the known devices
        path = line.simulator->portPath();
    }
    if (path.empty()) return true;
    line.port = options.reconnect && !line.simulator ? openOrAwaitPort(path, options.line, std::cerr, error)
                                                     : SerialPort::open(path, options.line, error);
    return line.port != nullptr;
}

// Where commands come from besides -e, --write and --poll.
struct Inputs {
    std::vector<ScriptLine> script;        // a script file, read before the device is made
    bool luaScript = false;                // the script file is Lua, run in the command script's place
    BlankLines blanks = BlankLines::Skip;  // Keep with --json: every line is answered
    bool scriptFromStdin = false;          // script "-": standard input in the script's place
    bool stdinAfterwards = false;          // standard input after the writes and polls
    bool prompt = false;                   // the interactive prompt, last
};

comm_lua::ScriptSettings luaSettings(const ToolOptions& options, const std::set<std::string>& commandLineNames,
                                     const SerialPort* port) {
    comm_lua::ScriptSettings settings;
    settings.path = options.scriptPath;
    settings.style = options.tap    ? comm_lua::CheckStyle::Tap
                     : options.json ? comm_lua::CheckStyle::Json
                                    : comm_lua::CheckStyle::Text;
    settings.junitPath = options.junitPath;
    settings.fixedVariables = commandLineNames;
    settings.portFailure = [port] { return port != nullptr ? port->failure() : std::string(); };
    return settings;
}

// The device's life as the HMI leads it: create, attach the port, hand over
// the configuration, work, clean up, destroy.
// Lines run as they are read, so that a program driving the tool through a
// pipe gets each answer before it sends the next command.
bool runStream(Session& session, std::istream& in, BlankLines blanks) {
    int lineNumber = 0;
    for (ScriptLine line; nextScriptLine(in, lineNumber, line, "-", blanks);)
        if (!session.runLine(line.text, line.where())) return false;
    return true;
}

// The lines known before anything runs are checked together, in the order
// they will run, so that every warning comes before the first byte is sent.
void lintAhead(const ToolOptions& options, const Inputs& inputs) {
    std::map<std::string, DATATYPE> declared;
    for (const NamedValue& v : options.variables) declared[v.name] = v.value.type;
    Linter linter(std::move(declared));
    const auto warn = [](const std::string& where, const std::string& warning) {
        std::cerr << "comm-host: warning: " << where << ": " << warning << '\n';
    };
    for (size_t i = 0; i < options.commands.size(); ++i)
        for (const std::string& w : linter.check(options.commands[i])) warn("-e " + std::to_string(i + 1), w);
    for (const ScriptLine& line : inputs.script)
        for (const std::string& w : linter.check(line.text)) warn(line.where(), w);
}

int runDevice(const ToolOptions& options, const Inputs& inputs) {
    std::string error;
    const std::unique_ptr<DriverLibrary> driver = DriverLibrary::load(driverPathOf(options), error);
    if (!driver) return fail(error);

    // Declared before the line: the port calls it until the port is gone.
    TraceDump trace(options.json || options.tap ? std::cerr : std::cout);
    std::unique_ptr<Recorder> recorder;
    if (!options.sim.recordPath.empty()) {
        recorder = Recorder::open(options.sim.recordPath, options.line, error);
        if (!recorder) return fail(error);
    }
    // comm.crc of a Lua device, on the device's own thread: a device object
    // of its own, declared before the line so that it outlives the device.
    comm_lua::DeviceOfItsOwnCrc luaDeviceCrc(*driver);
    Line line;
    if (!openLine(options, luaDeviceCrc, line, error)) return fail(error);
    if (!line.port)
        std::cerr << "comm-host: no --port or --simulate given: commands that use the line will find no port\n";

    if (line.port) line.port->setCancelSource(interrupt::wakeFd(), &interrupt::pending);
    if (line.port && (options.trace || recorder))
        line.port->setTrace([&trace, &recorder, &options](char direction, const unsigned char* bytes, size_t count) {
            try {
                if (recorder) recorder->record(direction, bytes, count);
                if (options.trace) trace.record(direction, bytes, count);
            } catch (...) {
                // A trace that cannot be written must not break the exchange.
            }
        });

    VariableHost host;
    std::set<std::string> commandLineNames;
    for (const NamedValue& variable : options.variables) {
        host.declare(variable);
        commandLineNames.insert(variable.name);
    }

    IDeviceCtrl* device = driver->createDevice(options.deviceName.c_str(), &host);
    if (device == nullptr) return fail("the driver made no device object");
    if (line.port) {
        const int attached = device->UpdataCommunication(line.port.get());
        if (attached != 0) {
            driver->destroyDevice(device);
            return fail("the driver refused the port (UpdataCommunication returned " + std::to_string(attached) + ")");
        }
    }
    device->InitDevice(options.blob.data(), static_cast<int>(options.blob.size()));

    SerialPort* port = line.port.get();
    SessionHooks hooks;
    // With --reconnect a port that went away is waited for; the session ends
    // only when it does not come back. A simulated device that broke (a Lua
    // device's error) ends the session as a failed port does.
    const bool reconnect = options.reconnect;
    const auto portGone = [&line, port, reconnect] {
        if (line.simulator && line.simulator->failed()) return true;
        if (port == nullptr || !port->failed()) return false;
        return !reconnect || !awaitPortReturn(*port, std::cerr);
    };
    hooks.portGone = portGone;
    hooks.cancelled = [] { return interrupt::pending(); };
    // Each short send is told once, after the operation that made it.
    hooks.shortWrite = [port, told = size_t{0}]() mutable {
        if (port == nullptr || port->shortWrites() == told) return false;
        told = port->shortWrites();
        return true;
    };
    // TAP readers take only their own lines from standard output.
    LinePrefixStream tapComments(std::cout, "# ");
    Session session(*device, host, options.tap ? static_cast<std::ostream&>(tapComments) : std::cout,
                    ReportStyle{options.json, useColor(options), options.timing}, std::move(hooks));
    session.attachPort(port);
    // A terminal shows each line as it comes; a file or a pipe takes them in
    // blocks, flushed before every wait (for input, the port, the next round)
    // so that whoever reads them never waits for a line the tool holds back.
    const Flushing flushing = isatty(STDOUT_FILENO) != 0 ? Flushing::EachLine : Flushing::BeforeWaiting;
    session.setFlushing(flushing);
    const auto flushOutput = [&session] { session.flushOutput(); };
    session.setFixedNames(commandLineNames);
    // Ctrl-C ends a run without a prompt; at the prompt it only cancels.
    session.setEndOnCancel(true);
    if (!options.noLint) lintAhead(options, inputs);
    bool going = true;
    // Ctrl-C that ends repeated rounds ends the rest of the run too, but is no failure.
    const auto goOn = [&going] { return going && !ctrlCPressed(); };
    going = runRounds(options.repeat, options.intervalMs, [&](long) {
        for (size_t i = 0; i < options.commands.size(); ++i)
            if (going) going = session.runLine(options.commands[i], "-e " + std::to_string(i + 1));
        for (const ScriptLine& scriptLine : inputs.script)
            if (going) going = session.runLine(scriptLine.text, scriptLine.where());
        return going;
    }, flushOutput) || (going && ctrlCPressed());
    // A Lua script decides the exit status by its checks alone.
    int luaStatus = -1;
    if (goOn() && inputs.luaScript) {
        // A script may sleep or read standard input between its commands.
        session.setFlushing(Flushing::EachLine);
        luaStatus = comm_lua::runScript(luaSettings(options, commandLineNames, port), session, host, *device, std::cout,
                                        std::cerr);
        going = luaStatus != comm_lua::SCRIPT_ERROR && !session.portFailed();
        session.setFlushing(flushing);
    }
    // Lines that arrive one by one are checked as they come.
    session.setLintEachLine(!options.noLint);
    StdioLines stdinBuffer(stdin, flushOutput);
    std::istream standardInput(&stdinBuffer);
    if (goOn() && inputs.scriptFromStdin) going = runStream(session, standardInput, inputs.blanks);
    for (const ChannelWrite& write : options.writes) {
        if (!goOn()) break;
        session.writeChannel(write);
        going = !session.portFailed() && !session.wasCancelled();
    }
    if (goOn() && (options.polls > 0 || options.pollForever))
        runRounds(options.pollForever ? 0 : options.polls, options.intervalMs, [&](long) {
            session.poll();
            return going = !session.portFailed() && !session.wasCancelled();
        }, flushOutput);
    if (goOn() && options.monitor && port != nullptr) {
        MonitorPlan plan{options.splitRule, options.forSeconds, options.json, describeSplitRule(options.splitRule)};
        session.flushOutput();
        if (!monitorLine(*port, plan, std::cout, std::cerr, [&] { return !portGone(); })) going = false;
    }
    if (goOn() && inputs.stdinAfterwards) going = runStream(session, standardInput, inputs.blanks);
    bool interrupted = going ? interrupt::pending() : session.wasCancelled();
    if (goOn() && !interrupted && inputs.prompt) {
        session.setFlushing(Flushing::EachLine);
        session.flushOutput();
        // With --json standard output carries answers only.
        (options.json ? std::cerr : std::cout)
            << "comm-host: driver " << driver->path() << (port ? ", port " + port->path() : std::string())
            << "; :help for directives, Tab completes, Ctrl-C cancels, Ctrl-D ends\n";
        session.setEndOnCancel(false);
        installCompletion([&host] {
            std::vector<std::string> names;
            for (const NamedValue& variable : host.all()) names.push_back(variable.name);
            return names;
        });
        Prompt prompt(defaultHistoryFile());
        std::string text;
        while (going && prompt.readLine(text)) {
            if (prompt.lineCancelled()) continue;  // dropped: no answer, not even a skipped one
            going = session.runLine(text);
            interrupt::clear();  // a Ctrl-C during the line has been answered by its outcome
        }
        if (going) std::cout << '\n';  // Ctrl-D leaves the cursor after the prompt
        interrupted = false;
    }
    // The trace and the recording show every byte once.
    if (port != nullptr && (options.trace || recorder)) port->discardUnread();

    device->CleanupDevice();
    driver->destroyDevice(device);
    if (line.simulator && line.simulator->failed()) return fail(line.simulator->failure());
    // A port that is still gone here did not come back, --reconnect or not.
    const bool portLost = session.portFailed() || (port != nullptr && port->failed());
    if (portLost && luaStatus != comm_lua::SCRIPT_ERROR) return fail("port: " + port->failure());
    // A Lua script has told its interruption, with the line it stopped at.
    if (interrupted && luaStatus < 0) {
        std::cerr << "comm-host: interrupted (Ctrl-C); the rest was not run\n";
        return EXIT_INTERRUPTED;
    }
    if (luaStatus >= 0) return interrupt::pending() ? EXIT_INTERRUPTED : luaStatus;
    return session.anyFailed() ? EXIT_COMMAND_FAILED : EXIT_ALL_OK;
}

int run(int argc, char** argv) {
    ToolOptions options;
    std::string message;
    switch (parseOptions(std::vector<std::string>(argv + 1, argv + argc), options, message)) {
        case ParseOutcome::Done:
            std::cout << message << '\n';
            return EXIT_ALL_OK;
        case ParseOutcome::BadUsage:
            std::cerr << "comm-host: " << message << "\nRun comm-host --help for the options.\n";
            return EXIT_USAGE_OR_PORT;
        case ParseOutcome::Run:
            break;
    }
    std::unique_ptr<SessionLog> log;
    if (!options.logPath.empty()) {
        std::string error;
        log = SessionLog::open(options.logPath, options.commandLine, error);
        if (!log) return fail(error);
    }
    if (options.version || options.listPorts || options.listSimulators || options.info) {
        if (options.version) std::cout << versionReport(driverPathOf(options));
        if (options.listPorts) listPortsTo(std::cout);
        if (options.listSimulators)
            for (const std::string& name : simulatorNames()) std::cout << name << '\n';
        if (options.info) std::cout << driverDescription();
        return EXIT_ALL_OK;
    }

    // Without anything to run, or with --interactive, commands come from the
    // prompt at a terminal and from standard input otherwise.
    Inputs inputs;
    const bool goOn = options.interactive || !options.hasWork();
    inputs.prompt = goOn && isatty(STDIN_FILENO) != 0;
    inputs.scriptFromStdin = options.scriptPath == "-";
    inputs.luaScript = isLuaScriptPath(options.scriptPath);
    inputs.stdinAfterwards = goOn && !inputs.prompt && !inputs.scriptFromStdin;
    inputs.blanks = options.json ? BlankLines::Keep : BlankLines::Skip;
    std::string error;
    if (!options.scriptPath.empty() && !inputs.scriptFromStdin && !inputs.luaScript &&
        !readScriptFile(options.scriptPath, inputs.script, error, inputs.blanks))
        return fail(error);
    // A Lua script is loaded once the device is made; a missing one is told before the port opens.
    if (inputs.luaScript && !std::ifstream(options.scriptPath))
        return fail("cannot read '" + options.scriptPath + "': " + std::strerror(errno));
    interrupt::install();
    return runDevice(options, inputs);
}

}  // namespace
}  // namespace comm_host

int main(int argc, char** argv) {
    try {
        return comm_host::run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "comm-host: " << e.what() << '\n';
    } catch (...) {
        std::cerr << "comm-host: unexpected failure\n";
    }
    return 2;
}
