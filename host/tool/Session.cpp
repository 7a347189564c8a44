#include "tool/Session.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <typeinfo>

#if defined(__GLIBCXX__)
#include <ext/stdio_sync_filebuf.h>
#endif

#include "tool/CommandArguments.h"
#include "tool/CommandForms.h"
#include "tool/CommandTiming.h"
#include "tool/LineDirectives.h"
#include "tool/Output.h"
#include "tool/ScriptReader.h"
#include "tool/TextUtil.h"

namespace comm_host {
namespace {

using Json = nlohmann::ordered_json;

const char* const DIRECTIVE_HELP =
    "Type a command string, e.g. SENDANDRECV(0102,reply,st), or a directive:\n"
    "  :poll [N]                     poll the device N times (default 1)\n"
    "  :write CH=VALUE[:type]        write channel CH (1 or 2) as the HMI does\n"
    "  :var NAME:type[=VALUE]        declare a variable (int, double or string)\n"
    "  :set NAME=VALUE               give a declared variable a new value\n"
    "  :vars                         show every variable\n"
    "  :run FILE                     run a script file's lines here\n"
    "  :rts on|off, :dtr on|off      raise or drop a modem control line\n"
    "  :break [MS]                   hold a break on the line (default 250 ms)\n"
    "  :baud N                       change the baud rate, any rate the port takes\n"
    "  :help                         this text\n"
    "  :quit                         end the session\n"
    "Ctrl-C cancels the line being typed or the command running; Ctrl-D ends.\n";

bool isNegative(const Value& value) {
    return (value.type == DATATYPE_INT && value.intValue < 0) ||
           (value.type == DATATYPE_DOUBLE && value.doubleValue < 0);
}

double numberOf(const Value& value) { return value.type == DATATYPE_INT ? value.intValue : value.doubleValue; }

std::string prefixed(const std::string& message, const std::string& where) {
    return where.empty() ? message : where + ": " + message;
}

std::string dumped(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

const char* directiveHelp() { return DIRECTIVE_HELP; }

void Session::printJsonLine(const std::string& json) {
    out_ << json << '\n';
    lineWritten();
}

void Session::writeOut(const char* text, size_t size) {
    // What operator<< does around the buffer's own call (the stream's state,
    // a tied stream, padding, unitbuf) is settled by one look when none of
    // it is in play, as on standard output.
    std::streambuf* buffer = out_.rdbuf();
    if (buffer == nullptr || !out_.good() || out_.tie() != nullptr || out_.width() != 0 ||
        (out_.flags() & std::ios_base::unitbuf) != 0) {
        out_ << std::string_view(text, size);
        return;
    }
#if defined(__GLIBCXX__) && defined(__GLIBC__)
    // std::cout in step with stdio hands every piece to fwrite, which takes
    // the stream's lock for it; the session is the one thread that writes
    // there, so the piece goes to the same FILE without the lock.
    if (buffer != stdioBuffer_) {
        stdioBuffer_ = buffer;
        stdioFile_ = nullptr;
        if (typeid(*buffer) == typeid(__gnu_cxx::stdio_sync_filebuf<char>))
            stdioFile_ = static_cast<__gnu_cxx::stdio_sync_filebuf<char>*>(buffer)->file();
    }
    if (std::FILE* file = stdioFile_) {
        // As putc_unlocked puts a byte: straight into the FILE's buffer
        // while it shows room for all. A line-buffered or unbuffered FILE
        // never shows any, so that its own rules see every write.
        const std::ptrdiff_t room = file->_IO_write_end - file->_IO_write_ptr;
        if (room >= static_cast<std::ptrdiff_t>(size)) {
            std::memcpy(file->_IO_write_ptr, text, size);
            file->_IO_write_ptr += size;
            return;
        }
        if (fwrite_unlocked(text, 1, size, file) != size) out_.setstate(std::ios_base::badbit);
        return;
    }
#endif
    const std::streamsize count = static_cast<std::streamsize>(size);
    if (buffer->sputn(text, count) != count) out_.setstate(std::ios_base::badbit);
}

void Session::report(Outcome& outcome) {
    shown_.clear();
    for (const NamedValue& v : outcome.changed) shown_.push_back({&v.name, &v.value});
    report(outcome, outcome.command, shown_);
}

void Session::report(Outcome& outcome, const std::string& command, const std::vector<ShownValue>& values) {
    if (hooks_.cancelled && hooks_.cancelled()) {
        outcome.cancelled = true;
        cancelled_ = true;
    }
    // A result of 0 means nothing more, and the meaning is empty already.
    if (outcome.result != 0) {
        // A channel write runs as the driver's QOLT_WRITE command.
        if (outcome.kind == Outcome::Kind::ChannelWrite) outcome.meaning = resultMeaning("QOLT_WRITE", -outcome.result);
        if (outcome.kind == Outcome::Kind::Command) outcome.meaning = hostResultMeaning(command, outcome.result);
    }
    if (outcome.failed()) anyFailed_ = true;
    // The line's storage is kept from line to line, unless it held a long reply.
    if (line_.capacity() > 64 * 1024) {
        line_.clear();
        line_.shrink_to_fit();
    }
    const ShownOutcome shown{outcome, command, values};
    // A command's short text line goes out from the stack with its end, in
    // one write, without being built in the line's storage first.
    size_t shortLine = 0;
    char text[SHORT_TEXT_LINE + 1];
    if (!style_.json && !style_.timing && collecting_ == nullptr && reporting_)
        shortLine = writeShortText(text, shown, style_.color);
    if (shortLine != 0) {
        text[shortLine] = '\n';
        writeOut(text, shortLine + 1);
    } else {
        reportLine(outcome, shown);
    }
    // A line that Ctrl-C cut short is seen at once: a second Ctrl-C ends
    // the process without flushing it.
    if (outcome.cancelled)
        out_.flush();
    else
        lineWritten();
    if (hooks_.shortWrite && hooks_.shortWrite())
        std::cerr << "comm-host: the send was cut short: the port took only part of the bytes within the wait\n";
    if (hooks_.portGone && hooks_.portGone()) portFailed_ = true;
}

void Session::reportLine(const Outcome& outcome, const ShownOutcome& shown) {
    std::string& line = line_;
    line.clear();
    if (style_.json)
        appendJson(line, shown);
    else
        appendText(line, shown, style_.color);
    if (!style_.json && style_.timing) {
        line += "   ";
        line += formatTiming(outcome.timing);
    }
    if (collecting_ != nullptr) {
        collecting_->push_back(std::move(line));
    } else if (reporting_) {
        // The line and its end in one piece, so that it leaves in one write.
        line += '\n';
        writeOut(line);
    }
}

void Session::runDriver(const std::string& command, Outcome& outcome, bool clocked) {
    outcome.kind = Outcome::Kind::Command;
    if (port_ != nullptr) beforeWaiting();
    host_.beginRecording();
    const TimingProbe probe(port_, clocked);
    outcome.result = device_.DevIOCtrl(command.c_str());
    outcome.timing = probe.finish();
}

Outcome Session::runCommand(const std::string& command) {
    Outcome outcome;
    outcome.command = command;
    runDriver(command, outcome);
    finishCommand(outcome, command, cutCommands(command));
    outcome.changed.reserve(shown_.size());
    for (const ShownValue& v : shown_) outcome.changed.push_back({*v.name, *v.value});
    return outcome;
}

void Session::runCommandLine(const std::string& command, const CutString& cut) {
    // Only what report() fills is left from the line before; the rest is
    // cleared, the storage kept. The command is shown from the line itself.
    Outcome& outcome = lineOutcome_;
    outcome.meaning.clear();
    outcome.negativeStatus.clear();
    outcome.statusMeanings.clear();
    outcome.cancelled = false;
    runDriver(command, outcome, style_.json || style_.timing);
    finishCommand(outcome, command, cut);
}

void Session::finishCommand(Outcome& outcome, const std::string& command, const CutString& cut) {
    // The values are shown where they stand in the host: nothing of a
    // reply (which may be a megabyte) is copied or moved for its line.
    std::vector<ShownValue>& shown = shown_;
    shown.clear();
    std::vector<std::string_view>& names = storedNames_;
    names.clear();
    for (const VariableHost::StoredVariable& s : host_.storedVariables()) {
        shown.push_back({s.name, s.variable});
        names.push_back(*s.name);
    }
    // The string is cut once for all the tool reads from it: a chain of a
    // million commands must not be read again for every name or purpose.
    // One stored value, or none, stands in its order already.
    StoredNamesRead& read = storedRead_;
    readStoredNames(cut, names, shown.size() >= 2, read);
    // Only the status variables that were stored say anything. The first
    // command that names one and has a name for its value gives the meaning.
    for (const StatusMention& status : read.statuses) {
        const std::string& name = *shown[status.variable].name;
        const Value& value = *shown[status.variable].value;
        if (value.type == DATATYPE_STRING) continue;
        if (isNegative(value) && !outcome.isNegativeStatus(name)) outcome.negativeStatus.push_back(name);
        const double number = numberOf(value);
        // Only a status that is not 0 carries a name, for every command:
        // the success of a line is not looked up.
        if (number == 0) continue;
        if (std::any_of(outcome.statusMeanings.begin(), outcome.statusMeanings.end(),
                        [&](const NamedValue& m) { return m.name == name; }))
            continue;
        std::string meaning = statusMeaning(status.keyword, number);
        if (meaning.empty()) continue;
        NamedValue m;
        m.name = name;
        m.value.stringValue = std::move(meaning);
        outcome.statusMeanings.push_back(std::move(m));
    }
    // As the command names them, not as the driver happened to store them.
    std::vector<size_t>& mentions = read.first;
    if (shown.size() <= 16) {
        // A command stores a handful: they are put in order where they stand.
        for (size_t i = 1; i < shown.size(); ++i)
            for (size_t j = i; j > 0 && mentions[j - 1] > mentions[j]; --j) {
                std::swap(mentions[j - 1], mentions[j]);
                std::swap(shown[j - 1], shown[j]);
            }
    } else {
        std::vector<size_t> order(shown.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return mentions[a] < mentions[b]; });
        std::vector<ShownValue> sorted;
        sorted.reserve(order.size());
        for (size_t i : order) sorted.push_back(shown[i]);
        shown.swap(sorted);
    }
    report(outcome, command, shown);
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
    if (port_ != nullptr) beforeWaiting();
    const TimingProbe probe(port_);
    outcome.result = device_.WriteChannel(write.channel - 1, value.type, data);
    outcome.timing = probe.finish();
    outcome.changed = host_.stored();
    report(outcome);
    return outcome;
}

Outcome Session::poll(const std::vector<int>& flags) {
    Outcome outcome;
    outcome.kind = Outcome::Kind::Poll;
    outcome.pollNumber = ++pollCount_;
    if (port_ != nullptr) beforeWaiting();
    host_.beginRecording();
    const TimingProbe probe(port_);
    outcome.result = device_.CollectDevData(flags.data(), static_cast<int>(flags.size()));
    outcome.timing = probe.finish();
    outcome.changed = host_.stored();
    outcome.deliveries = host_.deliveries();
    report(outcome);
    return outcome;
}

// A directive that cannot run counts as a failed command; the session goes on.
bool Session::usageError(const std::string& message, const std::string& where) {
    std::cerr << "comm-host: " << prefixed(message, where) << '\n';
    if (style_.json) {
        Json json;
        if (!where.empty()) json["where"] = where;
        json["ok"] = false;
        json["error"] = message;
        printJsonLine(dumped(json));
    }
    anyFailed_ = true;
    return goOn();
}

void Session::note(const std::string& message, const std::string& where) {
    std::cerr << "comm-host: " << prefixed(message, where) << '\n';
}

bool Session::declare(const std::string& argument, const std::string& where) {
    NamedValue variable;
    std::string error;
    if (!parseVariableDeclaration(argument, variable, error)) return usageError(error, where);
    const Value* existing = host_.find(variable.name);
    std::string outcome = "declared";
    if (existing != nullptr && existing->type != variable.value.type) {
        // A variable's kind is what the commands already written rely on;
        // changing it under them would turn stores into silent refusals.
        return usageError("variable " + variable.name + " is already declared as " + typeName(existing->type) +
                              "; a variable keeps its kind (declare another name)",
                          where);
    }
    if (existing != nullptr && fixedNames_.count(variable.name) != 0) {
        outcome = "kept";
        note("variable " + variable.name + " keeps the value given on the command line", where);
    } else {
        if (existing != nullptr) outcome = "redeclared";
        host_.declare(variable);
    }
    if (style_.json) printJsonLine(formatDeclarationJson({variable.name, *host_.find(variable.name)}, outcome));
    return goOn();
}

bool Session::runDirective(const std::string& line, const std::string& where) {
    const size_t space = line.find_first_of(" \t");
    const std::string word = line.substr(0, space);
    const std::string argument = space == std::string::npos ? "" : trimmed(line.substr(space));
    if (word == ":quit" || word == ":q") {
        if (style_.json) printJsonLine(R"({"directive":":quit","ok":true})");
        return false;
    }
    if (word == ":help") {
        if (!style_.json) {
            out_ << DIRECTIVE_HELP;
            lineWritten();
            return goOn();
        }
        Json json;
        json["directive"] = ":help";
        json["ok"] = true;
        Json lines = Json::array();
        std::istringstream in(DIRECTIVE_HELP);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        json["help"] = lines;
        printJsonLine(dumped(json));
    } else if (word == ":vars") {
        const std::vector<NamedValue> variables = host_.all();
        if (style_.json) {
            printJsonLine(formatVariablesJson(variables));
        } else {
            if (variables.empty()) out_ << "no variables; declare them with --var NAME:int|double|string[=VALUE]\n";
            for (const NamedValue& v : variables)
                out_ << v.name << ":" << typeName(v.value.type) << " = " << formatValue(v.value) << '\n';
            lineWritten();
        }
    } else if (word == ":var") {
        return declare(argument, where);
    } else if (word == ":poll") {
        long count = 1;
        if (!argument.empty() && (!parseInteger(argument, count) || count < 0))
            return usageError(":poll takes a count of 0 or more, not '" + argument + "'", where);
        // In JSON the polls of one line go into one object.
        std::vector<std::string> polls;
        if (style_.json) collecting_ = &polls;
        bool allOk = true;
        // Ctrl-C ends the series also at the prompt: the polls left would each end at once.
        for (long i = 0; i < count && goOn() && !(hooks_.cancelled && hooks_.cancelled()); ++i)
            allOk = !poll().failed() && allOk;
        collecting_ = nullptr;
        if (style_.json) {
            Json json;
            json["directive"] = ":poll";
            json["ok"] = allOk;
            Json list = Json::array();
            for (const std::string& p : polls) list.push_back(Json::parse(p));
            json["polls"] = list;
            printJsonLine(dumped(json));
        }
    } else if (word == ":write") {
        ChannelWrite write;
        std::string error;
        if (!parseChannelWrite(argument, write, error)) return usageError(error, where);
        writeChannel(write);
    } else if (word == ":set") {
        std::string error;
        if (!assignVariable(argument, error)) return usageError(error, where);
    } else if (word == ":run") {
        std::string error;
        if (!runFile(argument, error)) return usageError(error, where);
    } else if (isLineDirective(word)) {
        std::string error;
        if (!workTheLine(word, argument, error)) return usageError(error, where);
    } else {
        return usageError("unknown directive " + word + " (try :help)", where);
    }
    return goOn();
}

bool Session::runLine(const std::string& line, const std::string& where) {
    if (endOnCancel_ && hooks_.cancelled && hooks_.cancelled()) {
        cancelled_ = true;  // Ctrl-C between two lines: the next one does not start
        return false;
    }
    // A line that is trimmed already, as most are, is taken as it stands.
    std::string trimmedLine;
    const std::string_view trimmedText = trimmedArgument(line);
    if (trimmedText.size() != line.size()) trimmedLine = trimmedText;
    const std::string& text = trimmedText.size() != line.size() ? trimmedLine : line;
    if (text.empty() || text[0] == '#') {  // isBlankOrComment, on a text trimmed already (without its copy)
        if (style_.json) printJsonLine(text.empty() ? R"({"skipped":"blank"})" : R"({"skipped":"comment"})");
        return true;
    }
    // The driver takes a command as a zero-terminated text: it would run only
    // what stands before the NUL and report success for the whole line.
    const size_t nul = std::strlen(text.c_str());
    if (nul != text.size()) {
        const std::string message = "the line holds a NUL byte (after '" + displayedCommand(text.substr(0, nul)) +
                                    "'); refused, nothing of it runs";
        std::cerr << "comm-host: " << prefixed(message, where) << '\n';
        if (style_.json) {
            Json json;
            if (!where.empty()) json["where"] = where;
            json["command"] = text;
            json["ok"] = false;
            json["error"] = message;
            printJsonLine(dumped(json));
        }
        anyFailed_ = true;
        return goOn();
    }
    // The linter's cut, kept for the run, made in the storage of the line
    // before (unless that was a long chain's).
    std::optional<CutString>& cut = lineCut_;
    if (cut && cut->commands.capacity() > 4096) cut.reset();
    if (lintEachLine_) {
        // The declarations are read again only when they have changed, not
        // for every line; a directive is checked on a copy, since only the
        // host decides what a :var declares.
        if (!lineLinter_ || lintedGeneration_ != host_.generation()) {
            std::map<std::string, DATATYPE> declared;
            for (const NamedValue& v : host_.all()) declared[v.name] = v.value.type;
            lineLinter_.emplace(std::move(declared));
            lintedGeneration_ = host_.generation();
        }
        const std::vector<std::string> warnings =
            text[0] == ':' ? Linter(*lineLinter_).check(text) : lineLinter_->check(text, cut);
        for (const std::string& warning : warnings)
            std::cerr << "comm-host: warning: " << prefixed(warning, where) << '\n';
    }
    if (text[0] == ':') return runDirective(text, where);
    // The linter has cut every command line it checked.
    if (!lintEachLine_) {
        if (cut)
            cutCommands(text, *cut);
        else
            cutCommands(text, cut.emplace());
    }
    runCommandLine(text, *cut);
    return goOn();
}

}  // namespace comm_host
