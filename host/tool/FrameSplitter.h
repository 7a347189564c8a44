// Cuts what a device sends unasked into frames, for --monitor: by the
// device's configured read end mode, by silence, or by a rule of its own.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "tool/ConfigBlob.h"

namespace comm_host {

struct SplitRule {
    enum class Kind {
        Silence,           // a frame ends when the line is silent for silenceMs
        StopChar,          // after the stop byte
        Length,            // every `length` bytes
        StopCharOrLength,  // whichever comes first
        StartStop,         // from the start byte through the stop byte
        StopString,        // after the stop bytes
    };
    Kind kind = Kind::Silence;
    unsigned int silenceMs = 20;
    unsigned char stop = 13;
    unsigned char start = 2;
    size_t length = 8;
    std::string stopString;
};

// The rule the device's settings give: end mode 0 stop character, 1 length,
// 2 a silence of the wait time, 3 stop character or length, 4 start and stop
// character. `gapMs` is the line's reply gap, the silence after which bytes
// outside a frame are shown. False with a reason for settings that cut no
// frames (a length of 0, an end mode beyond 4).
bool splitRuleFromSettings(const DeviceSettings& settings, unsigned int gapMs, SplitRule& rule, std::string& error);

// --split TEXT: "endmode" (the settings' rule), "silence" or "silence=MS",
// "stopchar=N", "length=N", "stopstring=HEX". Numbers are decimal or 0x-hex.
bool parseSplitRule(const std::string& text, const DeviceSettings& settings, unsigned int gapMs, SplitRule& rule,
                    std::string& error);

struct Frame {
    enum class Kind {
        Complete,    // ended by the rule
        Incomplete,  // the monitor ended before the rule did
        Outside,     // bytes before a start byte, outside any frame
        Cut,         // reached MAX_FRAME_BYTES before the rule ended it
    };
    Kind kind = Kind::Complete;
    std::string bytes;
    std::chrono::system_clock::time_point start;  // when its first byte arrived
};

// The longest frame shown as one: a device that never pauses, or never
// sends the stop byte, must not make the watch hold its output for ever.
constexpr size_t MAX_FRAME_BYTES = 65536;

class FrameSplitter {
public:
    using Time = std::chrono::system_clock::time_point;

    explicit FrameSplitter(SplitRule rule) : rule_(std::move(rule)) {}

    // Bytes as they arrived at `when`; the frames they complete go to `out`.
    void feed(const unsigned char* bytes, size_t count, Time when, std::vector<Frame>& out);
    // The line has been silent for silenceMs(): a silence ends a frame under
    // the silence rule, and shows bytes outside a frame under the others.
    void silence(std::vector<Frame>& out);
    // The monitor ends: what is left, as an incomplete frame (or outside bytes).
    void finish(std::vector<Frame>& out);

    unsigned int silenceMs() const { return rule_.silenceMs; }
    bool pending() const { return !current_.empty(); }

private:
    void emit(Frame::Kind kind, std::vector<Frame>& out);
    bool endsFrame() const;

    SplitRule rule_;
    std::string current_;
    Time currentStart_{};
    bool inFrame_ = false;  // StartStop: a start byte has been seen
};

}  // namespace comm_host
