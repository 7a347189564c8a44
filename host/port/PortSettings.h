// How a serial line is framed, and the line timing that follows from it.
#pragma once

#include <chrono>

namespace comm_host {

struct PortSettings {
    int baud = 9600;
    int dataBits = 8;     // 5 to 8
    char parity = 'N';    // 'N' none, 'E' even, 'O' odd
    int stopBits = 1;     // 1 or 2
    enum class Flow { None, RtsCts, XonXoff } flow = Flow::None;
    // RTS and DTR as a port sets them after opening; Keep leaves them as the
    // system raised them (on, for a real port).
    enum class Level { Keep, On, Off };
    Level rts = Level::Keep;
    Level dtr = Level::Keep;
    // The silence that ends a ReadData, in milliseconds; negative: the
    // default of replyGapMs().
    int gapMs = -1;
};

// Bits one character occupies on the wire: start bit, data, parity, stop bits.
int bitsPerCharacter(const PortSettings& settings);

// How long one character takes on the wire: 1.0417 ms at 9600 baud 8N1.
std::chrono::nanoseconds characterTime(const PortSettings& settings);

// The silence that separates two frames: 3.5 character times at the
// configured baud rate, rounded up to whole milliseconds and never below
// 2 ms (at high rates a scheduler tick is longer than 3.5 characters, and
// a shorter gap would cut replies that the peer writes in one go).
// At 9600 baud, 8N1, this is 4 ms.
unsigned int frameSilenceMs(const PortSettings& settings);

// The silence after which a reading port takes a reply as complete: the
// gap the settings name, or else the frame silence, but never below 20 ms. USB serial adapters hand bytes over
// in bursts (their latency timers run up to 16 ms), so a shorter gap would
// cut a reply that the device sends in one piece. At 1200 baud and below the
// frame silence itself is longer.
unsigned int replyGapMs(const PortSettings& settings);

}  // namespace comm_host
