// --monitor: shows what the device sends without being asked, frame by
// frame, until Ctrl-C or the given time is up.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "tool/FrameSplitter.h"

namespace comm_host {

class SerialPort;

struct MonitorPlan {
    SplitRule rule;
    double forSeconds = 0;  // 0: until Ctrl-C
    bool json = false;
    std::string ruleText;  // how the frames are cut, for the opening note
};

// One frame as a line: "13:05:42.118 +250 ms #3  5 bytes  48 45 4C 4C 4F |HELLO|",
// with "(incomplete)" or "(outside a frame)" where it applies; `sincePreviousMs`
// below 0 for the first frame.
std::string formatFrameText(const Frame& frame, int number, double sincePreviousMs);
// {"frame":3,"time":"13:05:42.118","length":5,"hex":"48454C4C4F","text":"HELLO","kind":"complete"}
std::string formatFrameJson(const Frame& frame, int number, double sincePreviousMs);

// Reads the port and prints each frame to `out` as it completes; notes go to
// `notes`. When the port fails, `portBack` is asked whether it came back (the
// watch then goes on) or not (the watch ends). False when the port was lost.
bool monitorLine(SerialPort& port, const MonitorPlan& plan, std::ostream& out, std::ostream& notes,
                 const std::function<bool()>& portBack);

// How a rule cuts, in words: "stop character 0x0D", "silence of 20 ms", ...
std::string describeSplitRule(const SplitRule& rule);

}  // namespace comm_host
