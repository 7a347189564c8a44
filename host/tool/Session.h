// One device at work: runs command strings, channel writes and polls
// against it as the HMI does, and reports each outcome.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "IDeviceCtrl.h"
#include "tool/ChannelWrite.h"
#include "tool/Outcome.h"
#include "tool/VariableHost.h"

namespace comm_host {

struct ReportStyle {
    bool json = false;
    bool color = false;
    bool timing = false;  // the time each took, in text output (JSON always has it)
};

class SerialPort;

// The directives, as :help and --help list them.
const char* directiveHelp();

class Session {
public:
    // `portGone` tells after each operation whether the port has failed for
    // good; the session then refuses further work.
    Session(
        IDeviceCtrl& device, VariableHost& host, std::ostream& out, ReportStyle style,
        std::function<bool()> portGone = [] { return false; })
        : device_(device), host_(host), out_(out), style_(style), portGone_(std::move(portGone)) {}

    Outcome runCommand(const std::string& command);
    Outcome writeChannel(const ChannelWrite& write);
    Outcome poll();

    // A command string, or a directive of the prompt and of scripts:
    // :poll [N], :write CH=VALUE[:type], :var NAME:type[=VALUE], :vars,
    // :set NAME=VALUE, :run FILE, :rts, :dtr, :break, :baud, :help, :quit.
    // False when the session should end (:quit, or the port is gone).
    bool runLine(const std::string& line);

    // The port the device works on (none: nullptr), for the exchange times
    // and the directives that act on the line itself.
    void attachPort(SerialPort* port) { port_ = port; }

    bool anyFailed() const { return anyFailed_; }
    bool portFailed() const { return portFailed_; }

private:
    void report(const Outcome& outcome);
    bool runDirective(const std::string& line);
    bool usageError(const std::string& message);
    void printVariables();
    bool assignVariable(const std::string& argument, std::string& error);
    bool runFile(const std::string& path, std::string& error);
    bool workTheLine(const std::string& word, const std::string& argument, std::string& error);

    IDeviceCtrl& device_;
    VariableHost& host_;
    std::ostream& out_;
    ReportStyle style_;
    std::function<bool()> portGone_;
    SerialPort* port_ = nullptr;
    int pollCount_ = 0;
    int runDepth_ = 0;
    bool anyFailed_ = false;
    bool portFailed_ = false;
};

}  // namespace comm_host
