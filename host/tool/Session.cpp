#include "tool/Session.h"

#include <algorithm>
#include <iostream>

#include "tool/CommandArguments.h"
#include "tool/Output.h"
#include "tool/TextUtil.h"

namespace comm_host {
namespace {

const char* const DIRECTIVE_HELP =
    "Type a command string, e.g. SENDANDRECV(0102,reply,st), or a directive:\n"
    "  :poll [N]                     poll the device N times (default 1)\n"
    "  :write CH=VALUE[:type]        write channel CH (1 or 2) as the HMI does\n"
    "  :var NAME:type[=VALUE]        declare a variable (int, double or string)\n"
    "  :vars                         show every variable\n"
    "  :help                         this text\n"
    "  :quit                         end the session\n";

bool isNegative(const Value& value) {
    return (value.type == DATATYPE_INT && value.intValue < 0) ||
           (value.type == DATATYPE_DOUBLE && value.doubleValue < 0);
}

}  // namespace

void Session::report(const Outcome& outcome) {
    if (outcome.failed()) anyFailed_ = true;
    if (reporting_) {
        out_ << (style_.json ? formatJson(outcome) : formatText(outcome, style_.color)) << '\n';
        out_.flush();
    }
    if (portGone_()) portFailed_ = true;
}

Outcome Session::runCommand(const std::string& command) {
    Outcome outcome;
    outcome.kind = Outcome::Kind::Command;
    outcome.command = command;
    host_.beginRecording();
    outcome.result = device_.DevIOCtrl(command.c_str());
    outcome.changed = host_.stored();
    // As the command names them, not as the driver happened to store them.
    std::stable_sort(outcome.changed.begin(), outcome.changed.end(), [&](const NamedValue& a, const NamedValue& b) {
        return firstMention(command, a.name) < firstMention(command, b.name);
    });
    for (const std::string& status : statusArguments(command))
        for (const NamedValue& v : outcome.changed)
            if (v.name == status && isNegative(v.value) && !outcome.isNegativeStatus(v.name))
                outcome.negativeStatus.push_back(v.name);
    report(outcome);
    return outcome;
}

Outcome Session::writeChannel(const ChannelWrite& write) {
    Outcome outcome;
    outcome.kind = Outcome::Kind::ChannelWrite;
    outcome.write = write;
    host_.beginRecording();
    Value value = write.value;
    void* data = nullptr;
    switch (value.type) {
        case DATATYPE_INT:
            data = &value.intValue;
            break;
        case DATATYPE_DOUBLE:
            data = &value.doubleValue;
            break;
        case DATATYPE_STRING:
            data = &value.stringValue[0];
            break;  // zero-terminated since C++11
    }
    outcome.result = device_.WriteChannel(write.channel - 1, value.type, data);
    outcome.changed = host_.stored();
    report(outcome);
    return outcome;
}

Outcome Session::poll(const std::vector<int>& flags) {
    Outcome outcome;
    outcome.kind = Outcome::Kind::Poll;
    outcome.pollNumber = ++pollCount_;
    host_.beginRecording();
    outcome.result = device_.CollectDevData(flags.data(), static_cast<int>(flags.size()));
    outcome.changed = host_.stored();
    outcome.deliveries = host_.deliveries();
    report(outcome);
    return outcome;
}

void Session::printVariables() {
    const std::vector<NamedValue> variables = host_.all();
    if (style_.json) {
        out_ << formatVariablesJson(variables) << std::endl;
        return;
    }
    if (variables.empty()) out_ << "no variables; declare them with --var NAME:int|double|string[=VALUE]\n";
    for (const NamedValue& v : variables)
        out_ << v.name << ":" << typeName(v.value.type) << " = " << formatValue(v.value) << '\n';
    out_.flush();
}

// A directive that cannot run counts as a failed command; the session goes on.
bool Session::usageError(const std::string& message) {
    std::cerr << "comm-host: " << message << '\n';
    anyFailed_ = true;
    return true;
}

bool Session::runDirective(const std::string& line) {
    const size_t space = line.find_first_of(" \t");
    const std::string word = line.substr(0, space);
    const std::string argument = space == std::string::npos ? "" : trimmed(line.substr(space));
    if (word == ":quit" || word == ":q") return false;
    if (word == ":help") {
        out_ << DIRECTIVE_HELP;
    } else if (word == ":vars") {
        printVariables();
    } else if (word == ":var") {
        NamedValue variable;
        std::string error;
        if (!parseVariableDeclaration(argument, variable, error)) return usageError(error);
        // A declaration from the command line wins, so a script's default can be overridden.
        if (!host_.has(variable.name)) host_.declare(variable);
    } else if (word == ":poll") {
        long count = 1;
        if (!argument.empty() && (!parseInteger(argument, count) || count < 0))
            return usageError(":poll takes a count of 0 or more");
        for (long i = 0; i < count && !portFailed_; ++i) poll();
    } else if (word == ":write") {
        ChannelWrite write;
        std::string error;
        if (!parseChannelWrite(argument, write, error)) return usageError(error);
        writeChannel(write);
    } else {
        return usageError("unknown directive " + word + " (try :help)");
    }
    return !portFailed_;
}

bool Session::runLine(const std::string& line) {
    const std::string text = trimmed(line);
    if (text.empty()) return true;
    if (text[0] == ':') return runDirective(text);
    runCommand(text);
    return !portFailed_;
}

}  // namespace comm_host
