// comm-host: the driver plug-in on a real port or a simulated device, driven
// exactly as the HMI drives it.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>

#include "lua/ScriptRun.h"
#include "port/SerialPort.h"
#include "sim/Simulator.h"
#include "tool/DriverInfo.h"
#include "tool/DriverLibrary.h"
#include "tool/LinePrefixStream.h"
#include "tool/Options.h"
#include "tool/PortList.h"
#include "tool/Prompt.h"
#include "tool/ScriptReader.h"
#include "tool/Session.h"
#include "tool/TraceDump.h"

namespace comm_host {
namespace {

constexpr int EXIT_ALL_OK = 0;
constexpr int EXIT_COMMAND_FAILED = 1;
constexpr int EXIT_USAGE_OR_PORT = 2;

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

// The line the device talks on: a simulated device's pty, a real port, or none.
struct Line {
    std::unique_ptr<SimulatedDevice> simulator;
    std::unique_ptr<SerialPort> port;

    ~Line() {
        port.reset();  // the port lets go of the pty before its peer stops
        if (simulator) simulator->stop();
    }
};

bool openLine(const ToolOptions& options, Line& line, std::string& error) {
    std::string path = options.portPath;
    if (!options.simulator.empty()) {
        line.simulator = startSimulator(options.simulator, options.line, error);
        if (!line.simulator) return false;  // the reason names the known devices
        path = line.simulator->portPath();
    }
    if (path.empty()) return true;
    line.port = SerialPort::open(path, options.line, error);
    return line.port != nullptr;
}

// Where commands come from besides -e, --write and --poll.
struct Inputs {
    std::vector<ScriptLine> script;  // a script file, read before the device is made
    bool luaScript = false;          // the script file is Lua, run in the command script's place
    bool scriptFromStdin = false;    // script "-": standard input in the script's place
    bool stdinAfterwards = false;    // standard input after the writes and polls
    bool prompt = false;             // the interactive prompt, last
};

comm_lua::ScriptSettings luaSettings(const ToolOptions& options, const SerialPort* port) {
    comm_lua::ScriptSettings settings;
    settings.path = options.scriptPath;
    settings.style = options.tap    ? comm_lua::CheckStyle::Tap
                     : options.json ? comm_lua::CheckStyle::Json
                                    : comm_lua::CheckStyle::Text;
    settings.junitPath = options.junitPath;
    for (const NamedValue& variable : options.variables) settings.fixedVariables.insert(variable.name);
    settings.portFailure = [port] { return port != nullptr ? port->failure() : std::string(); };
    return settings;
}

// The device's life as the HMI leads it: create, attach the port, hand over
// the configuration, work, clean up, destroy.
// Lines run as they are read, so that a program driving the tool through a
// pipe gets each answer before it sends the next command.
bool runStream(Session& session, std::istream& in) {
    int lineNumber = 0;
    for (ScriptLine line; nextScriptLine(in, lineNumber, line);)
        if (!session.runLine(line.text)) return false;
    return true;
}

int runDevice(const ToolOptions& options, const Inputs& inputs) {
    std::string error;
    const std::string driverPath = options.driverPath.empty() ? defaultDriverPath() : options.driverPath;
    const std::unique_ptr<DriverLibrary> driver = DriverLibrary::load(driverPath, error);
    if (!driver) return fail(error);

    // Declared before the line: the port calls it until the port is gone.
    TraceDump trace(options.json || options.tap ? std::cerr : std::cout);
    Line line;
    if (!openLine(options, line, error)) return fail(error);
    if (!line.port)
        std::cerr << "comm-host: no --port or --simulate given: commands that use the line will find no port\n";

    if (line.port && options.trace)
        line.port->setTrace([&trace](char direction, const unsigned char* bytes, size_t count) {
            try {
                trace.record(direction, bytes, count);
            } catch (...) {
                // A trace that cannot be written must not break the exchange.
            }
        });

    VariableHost host;
    for (const NamedValue& variable : options.variables) host.declare(variable);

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
    // TAP readers take only their own lines from standard output.
    LinePrefixStream tapComments(std::cout, "# ");
    Session session(*device, host, options.tap ? static_cast<std::ostream&>(tapComments) : std::cout,
                    ReportStyle{options.json, useColor(options)}, [port] { return port != nullptr && port->failed(); });
    bool going = true;
    for (const std::string& command : options.commands)
        if (going) going = session.runLine(command);
    for (const ScriptLine& scriptLine : inputs.script)
        if (going) going = session.runLine(scriptLine.text);
    // A Lua script decides the exit status by its checks alone.
    int luaStatus = -1;
    if (going && inputs.luaScript) {
        luaStatus = comm_lua::runScript(luaSettings(options, port), session, host, *device, std::cout, std::cerr);
        going = luaStatus != comm_lua::SCRIPT_ERROR && !session.portFailed();
    }
    if (going && inputs.scriptFromStdin) going = runStream(session, std::cin);
    for (const ChannelWrite& write : options.writes) {
        if (!going) break;
        session.writeChannel(write);
        going = !session.portFailed();
    }
    for (int i = 0; i < options.polls && going; ++i) {
        session.poll();
        going = !session.portFailed();
    }
    if (going && inputs.stdinAfterwards) going = runStream(session, std::cin);
    if (going && inputs.prompt) {
        std::cout << "comm-host: driver " << driver->path() << (port ? ", port " + port->path() : std::string())
                  << "; :help for directives, Ctrl-D to end\n";
        Prompt prompt(defaultHistoryFile());
        std::string text;
        while (going && prompt.readLine(text)) going = session.runLine(text);
        if (going) std::cout << '\n';  // Ctrl-D leaves the cursor after the prompt
    }

    device->CleanupDevice();
    driver->destroyDevice(device);
    if (session.portFailed() && luaStatus != comm_lua::SCRIPT_ERROR) return fail("port: " + port->failure());
    if (luaStatus >= 0) return luaStatus;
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
    if (options.listPorts || options.info) {
        if (options.listPorts) listPortsTo(std::cout);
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
    std::string error;
    if (!options.scriptPath.empty() && !inputs.scriptFromStdin && !inputs.luaScript &&
        !readScriptFile(options.scriptPath, inputs.script, error))
        return fail(error);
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
