/*
 * Derives line timing from the framing settings: the bits per character are counted first, and the
 * character time, frame silence and reply gap build on that count.
 */
#include "port/PortSettings.h"

#include <algorithm>
#include <cmath>

namespace comm_host {

int bitsPerCharacter(const PortSettings& settings) {
    const int parityBits = settings.parity == 'N' ? 0 : 1;
    return 1 + settings.dataBits + parityBits + settings.stopBits;
}

namespace {
// A zero or negative rate counts as 9600, so the divisions below never divide by zero.
int baudOf(const PortSettings& settings) { return settings.baud > 0 ? settings.baud : 9600; }
}  // namespace

std::chrono::nanoseconds characterTime(const PortSettings& settings) {
    return std::chrono::nanoseconds(static_cast<long long>(bitsPerCharacter(settings)) * 1000000000LL /
                                    baudOf(settings));
}

unsigned int frameSilenceMs(const PortSettings& settings) {
    constexpr double minimumMs = 2.0;
    // At 115200 baud 8N1 this is 0.30 ms, lifted to 2. At 1200 baud it is 29.2, rounded up to 30.
    const double ms = 3.5 * bitsPerCharacter(settings) * 1000.0 / baudOf(settings);
    return static_cast<unsigned int>(std::ceil(std::max(ms, minimumMs)));
}

unsigned int replyGapMs(const PortSettings& settings) {
    constexpr unsigned int usbBurstMs = 20;
    if (settings.gapMs >= 0) return static_cast<unsigned int>(settings.gapMs);
    return std::max(frameSilenceMs(settings), usbBurstMs);
}

}  // namespace comm_host
