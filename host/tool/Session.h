// One device at work: runs command strings, channel writes and polls
// against it as the HMI does, and reports each outcome.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "IDeviceCtrl.h"
#include "tool/ChannelWrite.h"
#include "tool/CommandArguments.h"
#include "tool/Lint.h"
#include "tool/Outcome.h"
#include "tool/VariableHost.h"

namespace comm_host {

// When the lines written reach the stream's destination.
enum class Flushing {
    EachLine,       // each line at once (a terminal)
    BeforeWaiting,  // gathered in the stream's buffer and flushed before the session may wait
};

struct ReportStyle {
    bool json = false;
    bool color = false;
    bool timing = false;  // the time each took, in text output (JSON always has it)
};

class SerialPort;

// The directives, as :help and --help list them.
const char* directiveHelp();

// What the session asks of the world around it; every member may stay empty.
struct SessionHooks {
    std::function<bool()> portGone;    // the port has failed for good: refuse further work
    std::function<bool()> cancelled;   // Ctrl-C came while the last operation ran
    std::function<bool()> shortWrite;  // a send was cut short since it was last asked
};

class Session {
public:
    Session(IDeviceCtrl& device, VariableHost& host, std::ostream& out, ReportStyle style, SessionHooks hooks = {})
        : device_(device), host_(host), out_(out), style_(style), hooks_(std::move(hooks)) {}

    Outcome runCommand(const std::string& command);
    Outcome writeChannel(const ChannelWrite& write);
    // `flags` as the HMI hands them to CollectDevData, one per channel.
    Outcome poll(const std::vector<int>& flags = {1, 1});

    // A command string, or a directive of the prompt and of scripts:
    // :poll [N], :write CH=VALUE[:type], :var NAME:type[=VALUE], :vars,
    // :set NAME=VALUE, :run FILE, :rts, :dtr, :break, :baud,
    // :help, :quit. `where` ("file:12", empty at the prompt and for -e) goes
    // into messages. With setLintEachLine, the line is checked before it runs.
    // With --json every line, blank and comment lines included, gives one
    // JSON object. False when the session should end (:quit, the port is
    // gone, or Ctrl-C with `endOnCancel`).
    bool runLine(const std::string& line, const std::string& where = "");

    // Lines are checked against the variables declared at that moment.
    void setLintEachLine(bool lint) { lintEachLine_ = lint; }
    // Names declared on the command line: a script's :var of the same kind
    // keeps their value, so that the command line can override a default.
    void setFixedNames(std::set<std::string> names) { fixedNames_ = std::move(names); }
    void setEndOnCancel(bool end) { endOnCancel_ = end; }

    // The port the device works on (none: nullptr), for the exchange times
    // and the directives that act on the line itself.
    void attachPort(SerialPort* port) { port_ = port; }
    // EachLine by default. With BeforeWaiting the session flushes its lines
    // before any call into the driver while a port is attached (the driver
    // may wait on the line), before a directive that acts on the line, and
    // after a line that Ctrl-C cut short; whoever waits for anything else
    // (the next input line, the time between rounds) calls flushOutput first.
    void setFlushing(Flushing flushing) { flushing_ = flushing; }
    Flushing flushing() const { return flushing_; }
    void flushOutput() { out_.flush(); }

    // Whether each outcome is printed (on by default); failures still count.
    void setReporting(bool on) { reporting_ = on; }
    bool reporting() const { return reporting_; }

    bool anyFailed() const { return anyFailed_; }
    bool portFailed() const { return portFailed_; }
    bool wasCancelled() const { return cancelled_; }

private:
    // A command line: runCommand without an outcome to hand back, so that
    // the stored values are shown where they stand in the host rather
    // than copied, with its cut (the linter's, when it checked the line).
    void runCommandLine(const std::string& command, const CutString& cut);
    // The command through the driver, its result and time into `outcome`
    // (its command is not copied there), timed (without `clocked` only
    // when no one is shown the time), its stores recorded in the host.
    void runDriver(const std::string& command, Outcome& outcome, bool clocked = true);
    // The stored values (as they stand in the host) ordered as the command
    // names them into shown_, the status variables read, the outcome
    // reported with `command`.
    void finishCommand(Outcome& outcome, const std::string& command, const CutString& cut);
    bool assignVariable(const std::string& argument, std::string& error);
    bool runFile(const std::string& path, std::string& error);
    bool workTheLine(const std::string& word, const std::string& argument, std::string& error);
    // The outcome reported with `command` and `values` shown; the
    // outcome's own are not read.
    void report(Outcome& outcome, const std::string& command, const std::vector<ShownValue>& values);
    // The same with the outcome's own values.
    void report(Outcome& outcome);
    // The line of `shown` built in line_ and written (or kept for :poll).
    void reportLine(const Outcome& outcome, const ShownOutcome& shown);
    bool runDirective(const std::string& line, const std::string& where);
    bool declare(const std::string& argument, const std::string& where);
    bool usageError(const std::string& message, const std::string& where);
    void note(const std::string& message, const std::string& where);
    void printJsonLine(const std::string& json);
    // `text` onto out_, as out_ << text writes it.
    void writeOut(const std::string& text) { writeOut(text.data(), text.size()); }
    void writeOut(const char* text, size_t size);
    // A line has been written: out at once if each line is to be.
    void lineWritten() {
        if (flushing_ == Flushing::EachLine) out_.flush();
    }
    // Before the session may wait: what it has written is there to be read.
    void beforeWaiting() {
        if (flushing_ == Flushing::BeforeWaiting) out_.flush();
    }
    bool goOn() const { return !portFailed_ && !(cancelled_ && endOnCancel_); }

    IDeviceCtrl& device_;
    VariableHost& host_;
    std::ostream& out_;
    ReportStyle style_;
    Flushing flushing_ = Flushing::EachLine;
    SessionHooks hooks_;
    SerialPort* port_ = nullptr;
    bool lintEachLine_ = false;
    std::optional<Linter> lineLinter_;  // over the declarations of generation lintedGeneration_
    size_t lintedGeneration_ = 0;
    std::set<std::string> fixedNames_;
    bool endOnCancel_ = false;
    int pollCount_ = 0;
    int runDepth_ = 0;
    bool reporting_ = true;
    bool anyFailed_ = false;
    bool portFailed_ = false;
    bool cancelled_ = false;
    std::vector<std::string>* collecting_ = nullptr;  // JSON of the polls of one :poll line
    // What finishCommand reads of a command, kept from one line to the next
    // so that a line of its own allocates none of them again.
    std::vector<ShownValue> shown_;
    std::vector<std::string_view> storedNames_;
    StoredNamesRead storedRead_;
    std::string line_;  // the outcome's line
    // The C library's stream under out_'s buffer when that is the one
    // std::cout has in step with stdio, for the buffer it was found for.
    std::streambuf* stdioBuffer_ = nullptr;
    std::FILE* stdioFile_ = nullptr;
    // A command line's outcome and cut, in storage kept from line to line.
    Outcome lineOutcome_;
    std::optional<CutString> lineCut_;
};

}  // namespace comm_host
