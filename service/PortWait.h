// The waits handed to the port, in milliseconds. A port call cannot be
// interrupted, so its wait is what bounds how long the host's thread can be
// held: no port call is handed more than MAX_PORT_WAIT (ten minutes), however
// the wait came. Without that a wait of -1 would reach the port as
// 4,294,967,295 ms, 49 days.
#pragma once

#include "QoltData.h"

constexpr int MAX_PORT_WAIT = 600000;

namespace comm {

// The wait one port call is handed: at most MAX_PORT_WAIT.
unsigned int portWait(unsigned int wait) noexcept;

// A wait that a script gives (SETPARAM, the receive commands): false when it
// rounds to a negative number, which they refuse; above MAX_PORT_WAIT it is
// MAX_PORT_WAIT. It is not rounded through 32 bits, so 3e9 is a long wait
// and not a negative one.
bool scriptWait(double number, int& wait) noexcept;

// The configured wait time as sends and receives use it. The setting keeps
// what the stored configuration holds, but a negative wait, which only a
// stored configuration can hold, is the default 500.
int configuredWait(const QOLT_DATA& data) noexcept;

}  // namespace comm
