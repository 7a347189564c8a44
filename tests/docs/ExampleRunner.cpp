/*
 * Interprets an example line by line: setup lines shape the fake host, the port and the settings,
 * an action line drives the device, and expectation lines compare what the fakes have recorded.
 * The first action creates the device, so device setup has to come before it. Beginning an action
 * closes the previous one, which turns sends, stores and deliveries the example left out into
 * failures. Expectations consume sends, reads and deliveries in the order they happened, so the
 * order of the lines matters. Disagreements are collected rather than thrown, and the run goes on
 * after them.
 */
#include "tests/docs/ExampleRunner.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "command/Interpreter.h"
#include "command/InterpreterTesting.h"
#include "command/Keywords.h"
#include "frame/DevCtrl.h"
#include "frame/DevCtrlTesting.h"
#include "service/DeviceConfig.h"
#include "tests/docs/ExampleText.h"
#include "tests/support/Device.h"

namespace doc_examples {

using testing_support::FakeHost;
using testing_support::FakePort;
using testing_support::Variable;

namespace {

// The codes of every command the interpreter dispatches, in running order.
std::vector<int> g_dispatched;
// Forwards to the normal dispatch and keeps the code it returns. An entry is added only after the
// command has finished, so the last entry belongs to the command that finished last; runCommand
// relies on that.
int recordingRunner(QOLT_DATA& data, const CString& name, CString& args) {
    const int code = dispatchKeyword(data, name, args);
    g_dispatched.push_back(code);
    return code;
}

// Names shared by the "settings:" setup line and the "setting" expectation. The values are used as
// indexes into settings_ and as the argument of readSetting.
const std::map<std::string, int> SETTING_NAMES = {
    {"protocol", SETTING_PROTOCOL}, {"endmode", SETTING_END_MODE},   {"wait", SETTING_WAIT},
    {"stopchar", SETTING_STOP_CHAR}, {"stoplen", SETTING_STOP_LENGTH}, {"startchar", SETTING_START_CHAR},
};

// Base 0 lets the prefix choose the radix: "0x10" gives 16, "010" gives 8 and "10" gives 10. The
// whole text must be used up, so "12ab" is refused, but out has been overwritten with 12 by then;
// callers must not use it after a false result.
bool parseInt(const std::string& text, long& out) {
    const std::string t = trim(text);
    if (t.empty()) return false;
    char* end = nullptr;
    out = std::strtol(t.c_str(), &end, 0);
    return *end == '\0';
}

// The counterpart of parseInt for floating-point text: "1e3" gives 1000, while empty text or
// trailing characters are refused.
bool parseNumber(const std::string& text, double& out) {
    const std::string t = trim(text);
    if (t.empty()) return false;
    char* end = nullptr;
    out = std::strtod(t.c_str(), &end);
    return *end == '\0';
}

// 17 significant digits tell any two different doubles apart, so a failed exact comparison never
// prints the same number twice. The price is that 0.1 appears as 0.10000000000000001.
std::string numberText(double v) {
    std::ostringstream out;
    out.precision(17);
    out << v;
    return out.str();
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The state of one run. It holds a reference to the example, so the example must outlive it.
class ExampleRun {
public:
    explicit ExampleRun(const Example& example) : example_(example) {
        // Looks ahead through all lines because start() reads initialise_ at the first action,
        // which may come before the "init:" line is reached.
        for (const SourceLine& l : example.lines) {
            if (startsWith(trim(l.text), "init:")) initialise_ = false;  // the example hands its own blob over
        }
        // Indexes here are zero-based while the documents count from 1, so these are channels 1
        // and 2. A "channel N type:" line can replace or remove either entry.
        host_.channelTypes[0] = DATATYPE_STRING;
        host_.channelTypes[1] = DATATYPE_STRING;
    }

    std::vector<Failure> run() {
        for (const SourceLine& l : example_.lines) {
            line_ = l.number;
            const std::string text = trim(l.text);
            if (text.empty() || text[0] == '#') continue;
            handle(text);
        }
        // Puts "the example runs nothing" on the opening fence. finishAction switches to the line
        // of the last action by itself.
        line_ = example_.line;
        finishAction();
        if (!sawAction_) fail("the example runs nothing");
        // Runs after the last action has been settled, so whatever this closing cleanup sends or
        // stores is not held against the example. Without any action there is no device to clean
        // up.
        if (ctrl_) ctrl_->CleanupDevice();
        return failures_;
    }

private:
    void fail(const std::string& message) { failures_.push_back({line_, message}); }

    // The first matching form wins, and setup and action forms are tried before expectations. Each
    // handler returns void, so "return handler()" simply ends the dispatch.
    void handle(const std::string& text) {
        if (startsWith(text, "> ")) return runCommand(trim(text.substr(2)));
        if (startsWith(text, "write channel ")) return writeChannel(text.substr(14));
        if (startsWith(text, "poll:")) return poll(text.substr(5));
        if (startsWith(text, "init:")) return init(text.substr(5));
        if (text == "cleanup") return cleanup();
        if (startsWith(text, "settings:")) return setSettings(text.substr(9));
        if (text == "port: none") return setup([&] { attachPort_ = false; });
        if (startsWith(text, "var ")) return declareVariable(text.substr(4));
        // Expectations can begin with "channel " too. Only a line that also contains " type:" is
        // setup; "channel 1 gets 5" falls through to expect().
        if (startsWith(text, "channel ") && text.find(" type:") != std::string::npos) return channelType(text);
        if (startsWith(text, "reply:")) return queueReply(text.substr(6), 1);
        if (startsWith(text, "replies ")) return queueReplies(text.substr(8));
        // Expectations need the snapshots of beginAction and a live device, so they are refused
        // until an action has begun.
        if (!inAction_) return fail("expectation before any action: " + text);
        expect(text);
    }

    // ---- setup -------------------------------------------------------------

    template <class F>
    void setup(F apply) {
        // Only settings and "port: none" pass through here, because start() uses them once.
        // Variables, channel types and replies go straight to the fakes and may therefore also
        // appear between actions.
        if (ctrl_) return fail("device setup after the device was started");
        apply();
    }

    void setSettings(const std::string& desc) {
        setup([&] {
            if (trim(desc) == "none") {
                // Keeps start() from calling InitDevice, so the device runs without having been
                // given any settings.
                initialise_ = false;
                return;
            }
            for (const std::string& item : words(desc)) {
                const size_t eq = item.find('=');
                long value = 0;
                // "wait=50" looks up "wait" and stores 50 under its index. Without a "=" the whole
                // item is looked up, and the check of eq then rejects it before the value is
                // parsed. Settings not named keep their defaults.
                auto it = SETTING_NAMES.find(item.substr(0, eq));
                if (eq == std::string::npos || it == SETTING_NAMES.end() || !parseInt(item.substr(eq + 1), value)) {
                    return fail("bad setting: " + item);
                }
                settings_[static_cast<size_t>(it->second)] = static_cast<int>(value);
            }
        });
    }

    // Splits at the first colon and then at the first "=", so "n: int = 5" gives the name n, the
    // type int and the value 5, and later "=" signs stay inside a quoted value. Without a value a
    // string starts empty and a number starts at 0.
    void declareVariable(const std::string& desc) {
        // NAME: TYPE [= VALUE]
        const size_t colon = desc.find(':');
        if (colon == std::string::npos) return fail("bad variable: " + desc);
        const std::string name = trim(desc.substr(0, colon));
        std::string rest = trim(desc.substr(colon + 1));
        std::string value;
        const size_t eq = rest.find('=');
        if (eq != std::string::npos) {
            value = trim(rest.substr(eq + 1));
            rest = trim(rest.substr(0, eq));
        }
        if (rest == "string") {
            std::string s, error;
            if (!value.empty() && !parseQuoted(value, s, error)) return fail(error);
            host_.stringVar(name, s);
        } else if (rest == "double" || rest == "int") {
            // Both number types are parsed as double. An int is then cut towards zero, so 2.9 is
            // stored as 2.
            double d = 0.0;
            if (!value.empty() && !parseNumber(value, d)) return fail("bad number: " + value);
            if (rest == "double") host_.doubleVar(name, d);
            else host_.intVar(name, static_cast<int>(d));
        } else {
            return fail("unknown variable type: " + rest);
        }
    }

    void channelType(const std::string& text) {
        // channel N type: string|double|int|none
        const std::vector<std::string> w = words(text);
        long n = 0;
        if (w.size() != 4 || !parseInt(w[1], n)) return fail("bad channel type line: " + text);
        const int index = static_cast<int>(n) - 1;
        if (w[3] == "string") host_.channelTypes[index] = DATATYPE_STRING;
        else if (w[3] == "double") host_.channelTypes[index] = DATATYPE_DOUBLE;
        else if (w[3] == "int") host_.channelTypes[index] = DATATYPE_INT;
        else if (w[3] == "none") host_.channelTypes.erase(index);
        else fail("unknown channel type: " + w[3]);
    }

    // BYTES [claims N]: N is what the port reports as placed, whatever it placed.
    void queueReply(std::string desc, long times) {
        testing_support::ReadReply reply;
        // The byte text ends where the claim starts: "06 claims 5" queues the single byte 06 with
        // a result of 5. Without a claim, result keeps the default of ReadReply.
        const size_t claims = desc.rfind(" claims ");
        if (claims != std::string::npos) {
            long n = 0;
            if (!parseInt(desc.substr(claims + 8), n)) return fail("bad claim: " + desc);
            reply.result = static_cast<int>(n);
            desc = desc.substr(0, claims);
        }
        std::string error;
        // "nothing" queues a reply with no bytes. It has to be caught before parseBytes, which
        // would reject the word as a bad hexadecimal byte.
        if (trim(desc) != "nothing" && !parseBytes(desc, reply.bytes, error)) return fail(error);
        for (long i = 0; i < times; ++i) port_.queue(reply);
    }

    // replies N: BYTES -- the same reply for N read calls.
    void queueReplies(const std::string& desc) {
        const size_t colon = desc.find(':');
        long times = 0;
        if (colon == std::string::npos || !parseInt(desc.substr(0, colon), times) || times < 1) {
            return fail("bad replies line: " + desc);
        }
        queueReply(desc.substr(colon + 1), times);
    }

    // Creates the device at the first action and does nothing afterwards. The port is attached
    // before InitDevice so that it is already in place while the device initialises.
    void start() {
        if (ctrl_) return;
        ctrl_ = std::make_unique<CDevCtrl>("dev", &host_);
        if (attachPort_) ctrl_->UpdataCommunication(&port_);
        if (initialise_) {
            const std::vector<unsigned char> blob = testing_support::countedBlob(settings_);
            ctrl_->InitDevice(blob.data(), static_cast<int>(blob.size()));
        }
        port_.devices.clear();
    }

    // ---- actions -----------------------------------------------------------

    void beginAction(const std::string& what) {
        // Settles the previous action before its counters are overwritten below. start() also
        // comes before the snapshots, so port traffic caused by initialisation is not charged to
        // the first action.
        finishAction();
        start();
        sawAction_ = true;
        inAction_ = true;
        actionLine_ = line_;
        action_ = what;
        // The fakes append to their records for the whole example. Remembering the sizes here is
        // what limits the later checks to this action.
        writesSeen_ = port_.writes.size();
        callsSeen_ = port_.calls.size();
        callsBefore_ = callsSeen_;
        storesBefore_ = host_.stores.size();
        deliveriesSeen_ = host_.deliveries.size();
        clearsBefore_ = port_.clears;
        mentioned_.clear();
        // Stays empty for actions other than commands, which makes a "code:" line after them fail
        // instead of comparing with an old code.
        code_.reset();
        returned_ = 0;
    }

    void runCommand(const std::string& command) {
        beginAction(command);
        // The record is global and outlives an example, so codes of an earlier command must go
        // before this one runs.
        g_dispatched.clear();
        setKeywordRunnerForTesting(&recordingRunner);
        returned_ = ctrl_->DevIOCtrl(command.c_str());
        // Takes the recorder out again, so it is in place only during this DevIOCtrl call.
        setKeywordRunnerForTesting(nullptr);
        // The host sees the magnitude of a negative code and 0 otherwise; a
        // code of zero or above is the first command's, which runs last.
        if (returned_ > 0) code_ = -returned_;
        else if (!g_dispatched.empty()) code_ = g_dispatched.back();
    }

    // "2 double 1.5" writes 1.5 to index 1. The value is handed over as an untyped pointer to a
    // local, so the variable's C++ type has to match the DATATYPE constant passed beside it.
    void writeChannel(const std::string& desc) {
        // N TYPE VALUE
        std::istringstream in(desc);
        long n = 0;
        std::string number, type;
        in >> number >> type;
        std::string value;
        std::getline(in, value);
        value = trim(value);
        if (!parseInt(number, n)) return fail("bad channel number: " + number);
        beginAction("write channel " + desc);
        const int index = static_cast<int>(n) - 1;
        if (type == "string") {
            std::string s, error;
            if (!parseQuoted(value, s, error)) return fail(error);
            returned_ = ctrl_->WriteChannel(index, DATATYPE_STRING, const_cast<char*>(s.c_str()));
        } else if (type == "double") {
            double d = 0.0;
            if (!parseNumber(value, d)) return fail("bad number: " + value);
            returned_ = ctrl_->WriteChannel(index, DATATYPE_DOUBLE, &d);
        } else if (type == "int") {
            long i = 0;
            if (!parseInt(value, i)) return fail("bad number: " + value);
            int v = static_cast<int>(i);
            returned_ = ctrl_->WriteChannel(index, DATATYPE_INT, &v);
        } else {
            fail("unknown channel write type: " + type);
        }
    }

    void poll(const std::string& desc) {
        // The flags are parsed before the action begins, so a malformed line starts no poll.
        // "poll: 1 0" passes two flags and the count 2; "poll:" alone passes the count 0.
        std::vector<int> flags;
        for (const std::string& w : words(desc)) {
            long f = 0;
            if (!parseInt(w, f)) return fail("bad poll flag: " + w);
            flags.push_back(static_cast<int>(f));
        }
        beginAction("poll");
        returned_ = ctrl_->CollectDevData(flags.data(), static_cast<int>(flags.size()));
    }

    void init(const std::string& desc) {
        std::string bytes, error;
        if (!parseBytes(desc, bytes, error)) return fail(error);
        beginAction("InitDevice");
        returned_ = ctrl_->InitDevice(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    }

    void cleanup() {
        beginAction("CleanupDevice");
        returned_ = ctrl_->CleanupDevice();
    }

    // Whatever the action did that the example does not show is a
    // disagreement too: unexpected sends, stores and deliveries.
    void finishAction() {
        if (!inAction_) return;
        const int saved = line_;
        // By now line_ may already be that of the next action. The failures belong to the action
        // being closed, so its line is put in for the duration and restored at the end.
        line_ = actionLine_;
        // writesSeen_ has moved past every send that a "sent:" line consumed, so only the
        // unclaimed ones are left. Deliveries work the same way below.
        for (size_t i = writesSeen_; i < port_.writes.size(); ++i) {
            fail(action_ + ": the driver sent " + showBytes(port_.writes[i]) + ", which the example does not show");
        }
        for (size_t i = storesBefore_; i < host_.stores.size(); ++i) {
            const testing_support::Store& s = host_.stores[i];
            // Stores are matched by name, not one by one: a single line about a variable covers
            // all stores to it during the action.
            if (mentioned_.count(s.name) == 0) {
                fail(action_ + ": the driver stored " + (s.type == DATATYPE_STRING ? showBytes(s.value) : s.value) +
                     " into " + s.name + ", which the example does not show");
            }
        }
        for (size_t i = deliveriesSeen_; i < host_.deliveries.size(); ++i) {
            fail(action_ + ": the driver delivered " + showBytes(host_.deliveries[i].value) + " to channel " +
                 std::to_string(host_.deliveries[i].channelIndex + 1) + ", which the example does not show");
        }
        writesSeen_ = port_.writes.size();
        deliveriesSeen_ = host_.deliveries.size();
        inAction_ = false;
        line_ = saved;
    }

    // ---- expectations ------------------------------------------------------

    void expect(const std::string& text) {
        if (startsWith(text, "code:")) return expectCode(text.substr(5));
        if (startsWith(text, "returns:")) return expectNumber("returns", text.substr(8), returned_);
        if (startsWith(text, "sent:")) return expectSent(trim(text.substr(5)));
        if (text == "reads: none") return expectNoReads();
        if (startsWith(text, "read:")) return expectRead(trim(text.substr(5)));
        if (text == "input discarded" || text == "input kept") return expectClear(text == "input discarded");
        if (startsWith(text, "port holds ")) return expectQueue(text);
        if (startsWith(text, "setting ")) return expectSetting(text.substr(8));
        if (text == "nothing delivered") return expectNoDelivery();
        if (startsWith(text, "channel ") && text.find(" gets ") != std::string::npos) return expectDelivery(text);
        // The last resort for a line that fits no other form, so a misspelt expectation ends up as
        // a complaint about an undeclared variable.
        expectVariable(text);
    }

    void expectCode(const std::string& desc) {
        long want = 0;
        if (!parseInt(desc, want)) return fail("bad code: " + desc);
        if (!code_) return fail(action_ + ": no command code is known for this action");
        if (*code_ != want) fail(action_ + ": code " + std::to_string(*code_) + ", the example says " + std::to_string(want));
    }

    // Compares a number for several kinds of line; what is the label that appears in the message.
    void expectNumber(const char* what, const std::string& desc, long got) {
        long want = 0;
        if (!parseInt(desc, want)) return fail(std::string("bad ") + what + ": " + desc);
        if (got != want) fail(action_ + ": " + what + " " + std::to_string(got) + ", the example says " + std::to_string(want));
    }

    void expectSent(const std::string& desc) {
        if (desc == "nothing") {
            // Means nothing further: sends already consumed by earlier "sent:" lines do not count.
            // Moving the cursor to the end keeps finishAction from reporting the same sends again.
            if (writesSeen_ < port_.writes.size()) {
                fail(action_ + ": the driver sent " + showBytes(port_.writes[writesSeen_]) + ", the example says nothing");
                writesSeen_ = port_.writes.size();
            }
            return;
        }
        std::string want, error;
        if (!parseBytes(desc, want, error)) return fail(error);
        if (writesSeen_ >= port_.writes.size()) return fail(action_ + ": nothing was sent, the example says " + showBytes(want));
        // One "sent:" line consumes one write, even when it differs, so the next line is compared
        // with the next write.
        const std::string& got = port_.writes[writesSeen_++];
        if (got != want) fail(action_ + ": sent " + showBytes(got) + ", the example says " + showBytes(want));
    }

    void expectNoReads() {
        // Counts from the start of the action and not from the cursor, so calls already matched by
        // a "read:" line count as well.
        if (port_.calls.size() > callsBefore_) {
            fail(action_ + ": the driver called " + port_.calls[callsBefore_].op + ", the example says it reads nothing");
        }
    }

    void expectRead(const std::string& desc) {
        // OP [capacity=N] [wait=N] [stop=BYTES]
        std::istringstream in(desc);
        std::string op;
        in >> op;
        if (callsSeen_ >= port_.calls.size()) return fail(action_ + ": no further port read, the example says " + op);
        const testing_support::PortCall& call = port_.calls[callsSeen_++];
        if (call.op != op) return fail(action_ + ": the port read was " + call.op + ", the example says " + op);
        std::string rest;
        std::getline(in, rest);
        rest = trim(rest);
        // Takes one key=value field per round. With "capacity=10 wait=50 stop=0D 0A" the first two
        // values end at a space, while stop takes all the remaining text because its bytes are
        // themselves separated by spaces. Fields that are left out are not checked.
        while (!rest.empty()) {
            const size_t eq = rest.find('=');
            if (eq == std::string::npos) return fail("bad read field: " + rest);
            const std::string key = rest.substr(0, eq);
            rest = rest.substr(eq + 1);
            if (key == "stop") {
                std::string want, error;
                if (!parseBytes(rest, want, error)) return fail(error);
                if (call.stop != want) fail(action_ + ": stop " + showBytes(call.stop) + ", the example says " + showBytes(want));
                return;  // stop= is always the last field
            }
            const size_t space = rest.find(' ');
            const std::string value = rest.substr(0, space);
            rest = space == std::string::npos ? "" : trim(rest.substr(space));
            if (key == "capacity") expectNumber("capacity", value, call.capacity);
            else if (key == "wait") expectNumber("wait", value, static_cast<long>(call.wait));
            else return fail("unknown read field: " + key);
        }
    }

    void expectClear(bool discarded) {
        // Compares counters, so one clear or several during the action both count as discarded.
        const bool did = port_.clears > clearsBefore_;
        if (did != discarded) {
            fail(action_ + (did ? ": the driver discarded pending input, the example says it keeps it"
                                : ": the driver kept pending input, the example says it discards it"));
        }
    }

    void expectQueue(const std::string& text) {
        // port holds N replies
        const std::vector<std::string> w = words(text);
        if (w.size() != 4 || (w[3] != "replies" && w[3] != "reply")) return fail("bad line: " + text);
        // Counts the replies queued at the moment this line is reached. Replies for a following
        // action must be queued after it or they are counted too.
        expectNumber("replies left in the port", w[2], static_cast<long>(port_.replies.size()));
    }

    void expectSetting(const std::string& desc) {
        const size_t eq = desc.find('=');
        if (eq == std::string::npos) return fail("bad setting line: " + desc);
        const std::string key = trim(desc.substr(0, eq));
        long index = 0;
        auto it = SETTING_NAMES.find(key);
        // A setting without a name can be given by its index, so "setting 3 = 10" works as well.
        if (it != SETTING_NAMES.end()) index = it->second;
        else if (!parseInt(key, index)) return fail("unknown setting: " + key);
        expectNumber(("setting " + key).c_str(), desc.substr(eq + 1), comm::readSetting(DevCtrlTesting::context(*ctrl_), static_cast<int>(index)));
    }

    void expectNoDelivery() {
        if (deliveriesSeen_ < host_.deliveries.size()) {
            fail(action_ + ": the driver delivered " + showBytes(host_.deliveries[deliveriesSeen_].value) +
                 ", the example says nothing");
            deliveriesSeen_ = host_.deliveries.size();
        }
    }

    void expectDelivery(const std::string& text) {
        // channel N gets VALUE
        const size_t gets = text.find(" gets ");
        long n = 0;
        // In "channel 2 gets 5" the number lies between the 8 characters of "channel " and " gets
        // ", and the value starts 6 characters after the latter. Channel 2 is then compared as
        // index 1.
        if (!parseInt(text.substr(8, gets - 8), n)) return fail("bad channel: " + text);
        const std::string value = trim(text.substr(gets + 6));
        if (deliveriesSeen_ >= host_.deliveries.size()) return fail(action_ + ": nothing was delivered, the example says " + value);
        const testing_support::Delivery& d = host_.deliveries[deliveriesSeen_++];
        if (d.channelIndex != n - 1) {
            return fail(action_ + ": delivered to channel " + std::to_string(d.channelIndex + 1) + ", the example says " +
                        std::to_string(n));
        }
        std::string want, error;
        // The quote decides how to compare: quoted values need a string delivery with identical
        // bytes, others are compared as numbers, so a delivered "1.50" agrees with 1.5.
        if (!value.empty() && value[0] == '"') {
            if (!parseQuoted(value, want, error)) return fail(error);
            if (d.type != DATATYPE_STRING || d.value != want) fail(action_ + ": delivered " + showBytes(d.value) + ", the example says " + value);
            return;
        }
        double wantNumber = 0.0, got = 0.0;
        if (!parseNumber(value, wantNumber)) return fail("bad value: " + value);
        if (d.type == DATATYPE_STRING || !parseNumber(d.value, got) || got != wantNumber) {
            fail(action_ + ": delivered " + d.value + ", the example says " + value);
        }
    }

    void expectVariable(const std::string& text) {
        // NAME = VALUE | NAME unchanged | NAME has N characters
        const std::vector<std::string> w = words(text);
        if (w.empty()) return;
        const std::string& name = w[0];
        auto it = host_.vars.find(name);
        if (it == host_.vars.end()) return fail("not an expectation, and " + name + " is no declared variable: " + text);
        const Variable& v = it->second;
        // Noted before the value is checked, so a wrong value gives one failure here and not a
        // second one from finishAction.
        mentioned_.insert(name);
        const std::string rest = trim(text.substr(name.size()));
        if (rest == "unchanged") {
            // Looks at the stores and not at the value, so writing the same value again still
            // counts as a change.
            for (size_t i = storesBefore_; i < host_.stores.size(); ++i) {
                if (host_.stores[i].name == name) return fail(action_ + ": " + name + " was written, the example says unchanged");
            }
            return;
        }
        if (startsWith(rest, "has ")) {
            long n = 0;
            const std::vector<std::string> r = words(rest);
            if (r.size() != 3 || !parseInt(r[1], n)) return fail("bad line: " + text);
            return expectNumber((name + " length").c_str(), r[1], static_cast<long>(v.s.size()));
        }
        if (!startsWith(rest, "= ") && rest != "=") return fail("not an expectation: " + text);
        const std::string value = trim(rest.substr(1));
        if (v.type == DATATYPE_STRING) {
            std::string want, error;
            if (!parseQuoted(value, want, error)) return fail(error);
            if (v.s != want) fail(action_ + ": " + name + " = " + showBytes(v.s) + ", the example says " + value);
            return;
        }
        double want = 0.0;
        if (!parseNumber(value, want)) return fail("bad number: " + value);
        // An int is widened to double, so both number types share one exact comparison without a
        // tolerance.
        const double got = v.type == DATATYPE_DOUBLE ? v.d : static_cast<double>(v.i);
        if (got != want) fail(action_ + ": " + name + " = " + numberText(got) + ", the example says " + value);
    }

    const Example& example_;
    FakeHost host_;
    FakePort port_;
    // Declared after host_ and port_ so that it is destroyed first; the device is given pointers
    // to both.
    std::unique_ptr<CDevCtrl> ctrl_;
    std::vector<int> settings_ = std::vector<int>(DEFAULT_SETTINGS, DEFAULT_SETTINGS + SETTING_COUNT);
    bool initialise_ = true;
    bool attachPort_ = true;

    // The document line that fail() attaches to a message.
    int line_ = 0;
    bool sawAction_ = false;
    bool inAction_ = false;
    int actionLine_ = 0;
    std::string action_;
    // The Seen members move forward as expectations consume records, while the Before members stay
    // at the start of the action.
    size_t writesSeen_ = 0, callsSeen_ = 0, callsBefore_ = 0, storesBefore_ = 0, deliveriesSeen_ = 0;
    int clearsBefore_ = 0;
    // Variables that the current action's expectations have named.
    std::set<std::string> mentioned_;
    std::optional<int> code_;
    long returned_ = 0;
    std::vector<Failure> failures_;
};

}  // namespace

std::vector<Failure> runExample(const Example& example) { return ExampleRun(example).run(); }

std::vector<std::string> commandNames(const Example& example) {
    std::vector<std::string> names;
    for (const SourceLine& l : example.lines) {
        const std::string text = trim(l.text);
        if (!startsWith(text, "> ")) continue;
        std::string rest = text.substr(2);
        // Each round takes the text before "(" as a name and goes on after the next ")":
        // "A(1)B(2)" gives A, then B. If the bracket is never closed, the name is still listed and
        // the loop ends.
        for (size_t open; (open = rest.find('(')) != std::string::npos;) {
            names.push_back(trim(rest.substr(0, open)));
            const size_t close = rest.find(')', open);
            if (close == std::string::npos) break;
            rest = rest.substr(close + 1);
        }
    }
    return names;
}

}  // namespace doc_examples
