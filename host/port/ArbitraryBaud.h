// Baud rates outside the classic table (250000 for DMX, 31250 for MIDI, a
// board's odd crystal) through Linux's termios2 interface, which takes the
// rate as a number (BOTHER) instead of a table code.
#pragma once

#include <string>

namespace comm_host {

// Whether this build can ask the kernel for any rate.
bool anyBaudRateSupported();

// Sets the input and output rate of the terminal `fd` to `baud` and reads the
// rate back. False with a one-line reason when the kernel or the device
// refuses, or when the device keeps a rate more than 2 % away (a UART whose
// clock cannot divide down to it would garble every byte).
bool setAnyBaudRate(int fd, int baud, std::string& error);

// The output rate the kernel holds for `fd`, 0 when it cannot be read.
int currentBaudRate(int fd);

}  // namespace comm_host
