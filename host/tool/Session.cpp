#include "tool/Session.h"

#include <algorithm>
#include <iostream>

#include "tool/CommandArguments.h"
#include "tool/CommandTiming.h"
#include "tool/HelpTexts.h"
#include "tool/LineDirectives.h"
#include "tool/ScriptReader.h"
#include "tool/Output.h"
#include "tool/TextUtil.h"

namespace comm_host {
namespace {

// Both channels asked for, as the HMI asks when both are in use.
constexpr int CHANNEL_FLAGS[] = {1, 1};


bool isNegative(const Value& value) {
    return (value.type == DATATYPE_INT && value.intValue < 0) ||
           (value.type == DATATYPE_DOUBLE && value.doubleValue < 0);
}

}  // namespace

void Session::report(const Outcome& outcome) {
    if (outcome.failed()) anyFailed_ = true;
    if (style_.json)
        out_ << formatJson(outcome) << '\n';
    else
        out_ << formatText(outcome, style_.color) << (style_.timing ? "   " + formatTiming(outcome.timing) : "") << '\n';
    out_.flush();
    if (portGone_()) portFailed_ = true;
}

Outcome Session::runCommand(const std::string& command) {
    Outcome outcome;
    outcome.kind = Outcome::Kind::Command;
    outcome.command = command;
    host_.beginRecording();
    const TimingProbe probe(port_);
    outcome.result = device_.DevIOCtrl(command.c_str());
    outcome.timing = probe.finish();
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
    const TimingProbe probe(port_);
    outcome.result = device_.WriteChannel(write.channel - 1, value.type, data);
    outcome.timing = probe.finish();
    outcome.changed = host_.stored();
    report(outcome);
    return outcome;
}

Outcome Session::poll() {
    Outcome outcome;
    outcome.kind = Outcome::Kind::Poll;
    outcome.pollNumber = ++pollCount_;
    host_.beginRecording();
    const TimingProbe probe(port_);
    outcome.result = device_.CollectDevData(CHANNEL_FLAGS, 2);
    outcome.timing = probe.finish();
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
        out_ << directiveHelp();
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
    } else if (word == ":set") {
        std::string error;
        if (!assignVariable(argument, error)) return usageError(error);
    } else if (word == ":run") {
        std::string error;
        if (!runFile(argument, error)) return usageError(error);
    } else if (isLineDirective(word)) {
        std::string done;
        std::string error;
        if (!runLineDirective(port_, word, argument, done, error)) return usageError(error);
        if (style_.json)
            out_ << formatDirectiveJson(word + (argument.empty() ? "" : " " + argument), done) << std::endl;
        else
            out_ << done << std::endl;
    } else {
        return usageError("unknown directive " + word + " (try :help)");
    }
    return !portFailed_;
}

bool Session::assignVariable(const std::string& argument, std::string& error) {
    const size_t equals = argument.find('=');
    const std::string name = trimmed(argument.substr(0, equals));
    if (equals == std::string::npos || name.empty()) {
        error = ":set takes NAME=VALUE";
        return false;
    }
    const Value* declared = host_.find(name);
    if (declared == nullptr) {
        error = ":set " + name + ": no such variable (declare it with :var " + name + ":type)";
        return false;
    }
    NamedValue variable{name, *declared};
    if (!parseValue(argument.substr(equals + 1), variable.value, error)) {
        error = ":set " + name + ": " + error;
        return false;
    }
    host_.declare(variable);
    return true;
}

// A file that runs itself, directly or through others, would never end.
constexpr int MAX_RUN_DEPTH = 16;

bool Session::runFile(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = ":run takes a script file";
        return false;
    }
    if (runDepth_ >= MAX_RUN_DEPTH) {
        error = ":run " + path + ": more than " + std::to_string(MAX_RUN_DEPTH) + " files deep (does it run itself?)";
        return false;
    }
    std::vector<ScriptLine> lines;
    if (!readScriptFile(path, lines, error)) return false;
    ++runDepth_;
    bool going = true;
    for (const ScriptLine& line : lines)
        if (going) going = runLine(line.text);
    --runDepth_;
    // :quit inside the file ends the file, not the session.
    return true;
}

bool Session::runLine(const std::string& line) {
    const std::string text = trimmed(line);
    if (text.empty()) return true;
    if (text[0] == ':') return runDirective(text);
    runCommand(text);
    return !portFailed_;
}

}  // namespace comm_host
