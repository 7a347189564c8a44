/*
 * Turns settings or a --split text into a SplitRule, then cuts a byte stream by that rule into
 * timestamped frames. Both parsers build a local rule and assign it to the caller's only on
 * success, so a failure leaves the caller's rule as it was. In the splitter, feed() gathers bytes
 * in current_, asks endsFrame() after each one and hands finished frames to emit(), while
 * silence() and finish() flush what the bytes alone did not end. Between calls current_ holds the
 * unfinished frame, and inFrame_ matters only to the start/stop rule.
 */
#include "tool/FrameSplitter.h"

#include "tool/TextUtil.h"

namespace comm_host {
namespace {

// The range is checked while the value is still a long, since narrowing first would turn 256 into
// 0.
bool parseByte(const std::string& text, unsigned char& byte) {
    long value = 0;
    if (!parseInteger(text, value) || value < 0 || value > 255) return false;
    byte = static_cast<unsigned char>(value);
    return true;
}

// Two digits make one byte, so "0D0A" gives 13 and 10. On a bad digit `bytes` may already hold the
// pairs before it, so use it only when this returns true.
bool parseHexBytes(const std::string& text, std::string& bytes) {
    if (text.empty() || text.size() % 2 != 0) return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        long value = 0;
        const std::string pair = text.substr(i, 2);
        // stol alone would accept a sign or a leading space, as in "+5", so both characters must
        // be hex digits first.
        if (pair.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
        value = std::stol(pair, nullptr, 16);
        bytes += static_cast<char>(value);
    }
    return true;
}

}  // namespace

bool splitRuleFromSettings(const DeviceSettings& settings, unsigned int gapMs, SplitRule& rule, std::string& error) {
    const auto& v = settings.values;
    SplitRule made;
    made.silenceMs = gapMs;
    // Only the low eight bits count: a setting of 269 gives 13.
    made.stop = static_cast<unsigned char>(v[DeviceSettings::StopChar] & 0xFF);
    made.start = static_cast<unsigned char>(v[DeviceSettings::StartChar] & 0xFF);
    const int length = v[DeviceSettings::StopLength];
    const int mode = v[DeviceSettings::EndMode];
    switch (mode) {
        case 0:
            made.kind = SplitRule::Kind::StopChar;
            break;
        case 1:
            made.kind = SplitRule::Kind::Length;
            break;
        case 2:
            made.kind = SplitRule::Kind::Silence;
            // A wait time of zero or less cannot serve as a silence, so the line's gap stands in
            // for it.
            made.silenceMs = v[DeviceSettings::Wait] > 0 ? static_cast<unsigned int>(v[DeviceSettings::Wait]) : gapMs;
            break;
        case 3:
            made.kind = SplitRule::Kind::StopCharOrLength;
            break;
        case 4:
            made.kind = SplitRule::Kind::StartStop;
            break;
        default:
            error = "end mode " + std::to_string(mode) + " cuts no frames; give --split";
            return false;
    }
    if ((mode == 1 || mode == 3) && length <= 0) {
        error = "end mode " + std::to_string(mode) + " with stop length " + std::to_string(length) +
                " cuts no frames; give --split";
        return false;
    }
    // Modes 1 and 3 have already refused a length of zero or less, so the 1 only reaches modes
    // that do not read it.
    made.length = length > 0 ? static_cast<size_t>(length) : 1;
    rule = made;
    return true;
}

bool parseSplitRule(const std::string& text, const DeviceSettings& settings, unsigned int gapMs, SplitRule& rule,
                    std::string& error) {
    const std::string t = trimmed(text);
    const size_t equals = t.find('=');
    const std::string name = t.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : trimmed(t.substr(equals + 1));
    const bool hasValue = equals != std::string::npos;
    SplitRule made;
    made.silenceMs = gapMs;
    long number = 0;
    // This goes before the other forms because it fills `rule` from the settings itself;
    // "endmode=3" has a value and ends in the usage error.
    if (name == "endmode" && !hasValue) return splitRuleFromSettings(settings, gapMs, rule, error);
    if (name == "silence") {
        made.kind = SplitRule::Kind::Silence;
        // Without "=MS" the silence stays at gapMs, set above.
        if (hasValue && (!parseInteger(value, number) || number < 1 || number > 60000)) {
            error = "--split silence=MS takes 1 to 60000 ms";
            return false;
        }
        if (hasValue) made.silenceMs = static_cast<unsigned int>(number);
    } else if (name == "stopchar" && hasValue) {
        made.kind = SplitRule::Kind::StopChar;
        if (!parseByte(value, made.stop)) {
            error = "--split stopchar=N takes a byte value, 0 to 255 (13 is CR)";
            return false;
        }
    } else if (name == "length" && hasValue) {
        made.kind = SplitRule::Kind::Length;
        if (!parseInteger(value, number) || number < 1 || number > 1048576) {
            error = "--split length=N takes 1 to 1048576";
            return false;
        }
        made.length = static_cast<size_t>(number);
    } else if (name == "stopstring" && hasValue) {
        made.kind = SplitRule::Kind::StopString;
        if (!parseHexBytes(value, made.stopString)) {
            error = "--split stopstring=HEX takes bytes in hexadecimal, e.g. 0D0A";
            return false;
        }
    } else {
        error = "--split '" + t + "': use endmode, silence[=MS], stopchar=N, length=N or stopstring=HEX";
        return false;
    }
    rule = made;
    return true;
}

// Does nothing when no bytes are held, so callers may flush without checking and no empty frame
// comes out.
void FrameSplitter::emit(Frame::Kind kind, std::vector<Frame>& out) {
    if (current_.empty()) return;
    out.push_back(Frame{kind, current_, currentStart_});
    current_.clear();
}

// Needs at least one byte in current_, as back() is undefined on an empty string; feed() appends
// before it asks.
bool FrameSplitter::endsFrame() const {
    const unsigned char last = static_cast<unsigned char>(current_.back());
    switch (rule_.kind) {
        case SplitRule::Kind::Silence:
            return false;
        case SplitRule::Kind::StopChar:
            return last == rule_.stop;
        case SplitRule::Kind::Length:
            return current_.size() >= rule_.length;
        case SplitRule::Kind::StopCharOrLength:
            return last == rule_.stop || current_.size() >= rule_.length;
        case SplitRule::Kind::StartStop:
            // A stop byte seen before any start byte ends nothing and stays among the outside
            // bytes.
            return inFrame_ && last == rule_.stop;
        case SplitRule::Kind::StopString:
            // The size test comes first so that the subtraction below it cannot wrap around.
            return current_.size() >= rule_.stopString.size() &&
                   current_.compare(current_.size() - rule_.stopString.size(), std::string::npos, rule_.stopString) ==
                       0;
    }
    return false;
}

void FrameSplitter::feed(const unsigned char* bytes, size_t count, Time when, std::vector<Frame>& out) {
    for (size_t i = 0; i < count; ++i) {
        const unsigned char byte = bytes[i];
        // As the driver cuts such a reply: a frame runs from the last start
        // byte before its stop byte; what came before is outside.
        if (rule_.kind == SplitRule::Kind::StartStop && byte == rule_.start) {
            emit(Frame::Kind::Outside, out);
            inFrame_ = true;
        }
        // The whole chunk shares one arrival time, so frames begun in the same call carry the same
        // start.
        if (current_.empty()) currentStart_ = when;
        current_ += static_cast<char>(byte);
        if (endsFrame()) {
            emit(Frame::Kind::Complete, out);
            inFrame_ = false;
        } else if (current_.size() >= MAX_FRAME_BYTES) {
            // The rest of an overlong frame is still cut by the rule.
            emit(rule_.kind == SplitRule::Kind::StartStop && !inFrame_ ? Frame::Kind::Outside : Frame::Kind::Cut, out);
        }
    }
}

// Under the other rules, and inside a start/stop frame, the held bytes stay and the frame goes on
// after the pause.
void FrameSplitter::silence(std::vector<Frame>& out) {
    if (rule_.kind == SplitRule::Kind::Silence) emit(Frame::Kind::Complete, out);
    if (rule_.kind == SplitRule::Kind::StartStop && !inFrame_) emit(Frame::Kind::Outside, out);
}

void FrameSplitter::finish(std::vector<Frame>& out) {
    // Read before the flush, because it decides whether the leftover bytes count as outside or as
    // an unfinished frame.
    const bool outside = rule_.kind == SplitRule::Kind::StartStop && !inFrame_;
    emit(rule_.kind == SplitRule::Kind::Silence ? Frame::Kind::Complete
                                                : (outside ? Frame::Kind::Outside : Frame::Kind::Incomplete),
         out);
    inFrame_ = false;
}

}  // namespace comm_host
