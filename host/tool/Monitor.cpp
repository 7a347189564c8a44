/*
 * Watches a serial port and prints what arrives as numbered, time-stamped frames, one text or JSON
 * line each. The watch loop feeds the bytes it reads to a FrameSplitter, which fills a shared list
 * of frames, and that list is printed and emptied after each read. The wall clock stamps the
 * frames, while the steady clock measures silences and the time limit, so a change of the system
 * time moves neither. After the loop the splitter has to be finished before the last print, or
 * bytes it still holds would go unshown.
 */
#include "tool/Monitor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "port/SerialPort.h"
#include "tool/CtrlCWatch.h"
#include "tool/TraceDump.h"

namespace comm_host {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The longest a read waits, so that Ctrl-C and the end of --for are seen at once.
constexpr unsigned int LOOK_MS = 100;

std::string timeOfDay(std::chrono::system_clock::time_point when) { return clockStamp(when); }

// The separator goes between pairs only. The cast keeps each value within 0 to 255: where char is
// signed, byte 0xA5 would otherwise reach the format as FFFFFFA5, and the four-byte buffer would
// cut that to FFF.
std::string hexOf(const std::string& bytes, const char* separator) {
    std::string out;
    char pair[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(bytes[i]));
        if (i > 0) out += separator;
        out += pair;
    }
    return out;
}

// Gives one character for each byte, so positions match the hex pairs; a dot stands for whatever
// is outside 0x20 to 0x7E.
std::string printable(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '.';
    return out;
}

const char* kindName(Frame::Kind kind) {
    switch (kind) {
        case Frame::Kind::Complete:
            return "complete";
        case Frame::Kind::Incomplete:
            return "incomplete";
        case Frame::Kind::Outside:
            return "outside";
        case Frame::Kind::Cut:
            return "cut";
    }
    return "";
}

std::string byteName(unsigned char byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

}  // namespace

std::string describeSplitRule(const SplitRule& rule) {
    switch (rule.kind) {
        case SplitRule::Kind::Silence:
            return "a silence of " + std::to_string(rule.silenceMs) + " ms";
        case SplitRule::Kind::StopChar:
            return "stop character " + byteName(rule.stop);
        case SplitRule::Kind::Length:
            return "length " + std::to_string(rule.length);
        case SplitRule::Kind::StopCharOrLength:
            return "stop character " + byteName(rule.stop) + " or length " + std::to_string(rule.length);
        case SplitRule::Kind::StartStop:
            return "start character " + byteName(rule.start) + " to stop character " + byteName(rule.stop);
        case SplitRule::Kind::StopString:
            return "stop bytes " + hexOf(rule.stopString, " ");
    }
    return "";
}

std::string formatFrameText(const Frame& frame, int number, double sincePreviousMs) {
    char gap[32] = "";
    // A negative gap leaves the text empty, yet the %-10s below still fills ten columns, so the
    // frame numbers line up: 250.4 shows as "+250 ms" and three spaces.
    if (sincePreviousMs >= 0) std::snprintf(gap, sizeof gap, "+%.0f ms", sincePreviousMs);
    char head[96];
    std::snprintf(head, sizeof head, "%s %-10s #%d  %zu byte%s  ", timeOfDay(frame.start).c_str(), gap, number,
                  frame.bytes.size(), frame.bytes.size() == 1 ? "" : "s");
    std::string line = head + hexOf(frame.bytes, " ") + "  |" + printable(frame.bytes) + "|";
    if (frame.kind == Frame::Kind::Incomplete) line += "  (incomplete)";
    if (frame.kind == Frame::Kind::Outside) line += "  (outside a frame)";
    if (frame.kind == Frame::Kind::Cut)
        line += "  (cut: " + std::to_string(MAX_FRAME_BYTES) + " bytes at most a frame)";
    return line;
}

std::string formatFrameJson(const Frame& frame, int number, double sincePreviousMs) {
    nlohmann::ordered_json json;
    json["frame"] = number;
    json["time"] = timeOfDay(frame.start);
    // Rounded to microseconds, so 250.12345 becomes 250.123; left out when there is no frame
    // before.
    if (sincePreviousMs >= 0) json["since_previous_ms"] = std::round(sincePreviousMs * 1000.0) / 1000.0;
    json["length"] = frame.bytes.size();
    json["hex"] = hexOf(frame.bytes, "");
    json["text"] = frame.bytes;
    json["kind"] = kindName(frame.kind);
    // The replace handler puts U+FFFD where the bytes are not UTF-8; the default one would throw.
    // The "hex" member still has the exact bytes.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool monitorLine(SerialPort& port, const MonitorPlan& plan, std::ostream& out, std::ostream& notes,
                 const std::function<bool()>& portBack) {
    const CtrlCWatch watch;
    FrameSplitter splitter(plan.rule);
    const auto started = SteadyClock::now();
    const bool bounded = plan.forSeconds > 0;
    // Without a limit this equals the start time, so it may be read only when `bounded` is true.
    const auto end = started + std::chrono::duration_cast<SteadyClock::duration>(
                                   std::chrono::duration<double>(bounded ? plan.forSeconds : 0.0));
    notes << "comm-host: watching " << port.path() << ", frames cut by " << plan.ruleText
          << (bounded ? "" : "; Ctrl-C to stop") << std::endl;

    int number = 0;
    bool havePrevious = false;
    std::chrono::system_clock::time_point previous;
    std::vector<Frame> frames;
    // Gaps run from the start of one frame to the start of the next, across calls too. Clearing
    // the list keeps a frame from being printed again next round.
    const auto show = [&] {
        for (const Frame& frame : frames) {
            const double since =
                havePrevious ? std::chrono::duration<double, std::milli>(frame.start - previous).count() : -1;
            ++number;
            out << (plan.json ? formatFrameJson(frame, number, since) : formatFrameText(frame, number, since))
                << std::endl;
            previous = frame.start;
            havePrevious = true;
        }
        frames.clear();
    };

    bool portKept = true;
    auto lastByte = started;
    unsigned char buffer[4096];
    while (!ctrlCPressed()) {
        const auto now = SteadyClock::now();
        if (bounded && now >= end) break;
        auto wait = std::chrono::milliseconds(LOOK_MS);
        if (bounded) wait = std::min(wait, std::chrono::duration_cast<std::chrono::milliseconds>(end - now));
        if (splitter.pending()) {
            // The read must also end when the silence is due: with a rule of 20 ms and the last
            // byte 5 ms ago, it waits 15 ms. A moment already past gives 0, as a negative count
            // would turn into a huge unsigned wait.
            const auto quietUntil = lastByte + std::chrono::milliseconds(splitter.silenceMs());
            wait = std::min(wait, std::max(std::chrono::milliseconds(0),
                                           std::chrono::duration_cast<std::chrono::milliseconds>(quietUntil - now)));
        }
        const size_t got = port.readSome(buffer, sizeof buffer, static_cast<unsigned int>(wait.count()));
        if (got > 0) {
            splitter.feed(buffer, got, std::chrono::system_clock::now(), frames);
            lastByte = SteadyClock::now();
        } else if (port.failed()) {
            // A lost port leaves the loop rather than the function, so the closing steps below
            // still run.
            if (!portBack()) {
                portKept = false;
                break;
            }
            // The time the port was away does not count as silence on the line.
            lastByte = SteadyClock::now();
        } else if (splitter.pending() &&
                   SteadyClock::now() - lastByte >= std::chrono::milliseconds(splitter.silenceMs())) {
            // Reached only when the read brought nothing and a fresh clock reading confirms the
            // full silence; waits are cut to whole milliseconds and may end a little early, and
            // then another round follows.
            splitter.silence(frames);
        }
        show();
    }
    splitter.finish(frames);
    show();
    notes << "comm-host: watch ended, " << number << " frame" << (number == 1 ? "" : "s") << std::endl;
    return portKept;
}

}  // namespace comm_host
