/*
 * Times one call on the steady clock, from a probe's construction to finish(), and takes the send
 * and receive moments from the port's exchange record. The constructor must run before the call
 * and finish() after it; formatTiming then turns the result into text.
 */
#include "tool/CommandTiming.h"

#include <cstdio>

namespace comm_host {
namespace {

double millisecondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

std::string oneDecimal(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", ms);
    return text;
}

}  // namespace

TimingProbe::TimingProbe(SerialPort* port, bool clocked) : port_(port), clocked_(clocked) {
    // Comes before the clock is read, so its own cost stays out of elapsedMs; an unclocked probe
    // does it too.
    if (port_ != nullptr) port_->beginExchange();
    if (clocked_) start_ = std::chrono::steady_clock::now();
}

CommandTiming TimingProbe::finish() const {
    CommandTiming timing;
    if (!clocked_) return timing;
    timing.measured = true;
    timing.elapsedMs = millisecondsBetween(start_, std::chrono::steady_clock::now());
    // With no port or no reply, answered stays false, and formatTiming leaves the bracketed part
    // out.
    if (port_ != nullptr && port_->exchange().receivedAfterSend) {
        const ExchangeTimes& times = port_->exchange();
        timing.answered = true;
        timing.firstByteMs = millisecondsBetween(times.lastSent, times.firstReceived);
        timing.lastByteMs = millisecondsBetween(times.lastSent, times.lastReceived);
    }
    return timing;
}

std::string formatTiming(const CommandTiming& timing) {
    std::string text = oneDecimal(timing.elapsedMs);
    if (timing.answered)
        text += " (reply " + oneDecimal(timing.firstByteMs) + " after the last byte sent, complete after " +
                oneDecimal(timing.lastByteMs) + ")";
    return text;
}

}  // namespace comm_host
