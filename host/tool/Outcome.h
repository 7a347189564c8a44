// What one command, channel write or poll did, as the tool reports it.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "tool/ChannelWrite.h"
#include "tool/CommandTiming.h"
#include "tool/VariableHost.h"

namespace comm_host {

// A value shown for an outcome, where it stands (a variable of the host,
// or a value of an outcome's own): a line is shown without a copy of any.
struct ShownValue {
    const std::string* name;
    const Value* value;
};

struct Outcome {
    enum class Kind { Command, ChannelWrite, Poll };
    Kind kind = Kind::Command;
    std::string command;                      // Command: the string as given
    ChannelWrite write;                       // ChannelWrite: what was written
    int pollNumber = 0;                       // Poll: counted from 1
    int result = 0;                           // what the device object returned
    std::vector<NamedValue> changed;          // variables stored, as the command names them
    std::vector<std::string> negativeStatus;  // status variables left below 0
    std::vector<ChannelDelivery> deliveries;  // Poll: what reached the channels
    CommandTiming timing;                     // how long it took
    std::string meaning;                      // what `result` means, empty for plain success
    std::vector<NamedValue> statusMeanings;   // status variable -> what its value means (a string value)
    bool cancelled = false;                   // Ctrl-C cut its port calls short

    bool failed() const { return result != 0 || !negativeStatus.empty(); }
    bool isNegativeStatus(const std::string& name) const {
        return std::find(negativeStatus.begin(), negativeStatus.end(), name) != negativeStatus.end();
    }
};

// An outcome as a line shows it, its command and its values standing
// elsewhere (a command line's text, the host's variables): nothing of them
// is copied for the line. The outcome's own `command` and `changed` are
// not read.
struct ShownOutcome {
    const Outcome& outcome;
    const std::string& command;
    const std::vector<ShownValue>& values;
};

}  // namespace comm_host
