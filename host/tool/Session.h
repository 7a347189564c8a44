// One device at work: runs command strings, channel writes and polls
// against it as the HMI does, and reports each outcome.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "IDeviceCtrl.h"
#include "tool/ChannelWrite.h"
#include "tool/Outcome.h"
#include "tool/VariableHost.h"

namespace comm_host {

struct ReportStyle {
    bool json = false;
    bool color = false;
};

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
    // `flags` as the HMI hands them to CollectDevData, one per channel.
    Outcome poll(const std::vector<int>& flags = {1, 1});

    // A command string, or a directive of the prompt and of scripts:
    // :poll [N], :write CH=VALUE[:type], :var NAME:type[=VALUE], :vars,
    // :help, :quit.
    // False when the session should end (:quit, or the port is gone).
    bool runLine(const std::string& line);

    // Whether each outcome is printed (on by default); failures still count.
    void setReporting(bool on) { reporting_ = on; }
    bool reporting() const { return reporting_; }

    bool anyFailed() const { return anyFailed_; }
    bool portFailed() const { return portFailed_; }

private:
    void report(const Outcome& outcome);
    bool runDirective(const std::string& line);
    bool usageError(const std::string& message);
    void printVariables();

    IDeviceCtrl& device_;
    VariableHost& host_;
    std::ostream& out_;
    ReportStyle style_;
    std::function<bool()> portGone_;
    int pollCount_ = 0;
    bool reporting_ = true;
    bool anyFailed_ = false;
    bool portFailed_ = false;
};

}  // namespace comm_host
