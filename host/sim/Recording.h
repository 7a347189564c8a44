// The recording of a session: every byte in both directions with the moment
// it passed, one block of bytes a line, readable by people and by programs.
//
//   # comm-host recording, line 9600 8N1
//   0.000000 TX 01 03 00 00 00 03 05 CB  # ........
//   0.021875 RX 01 03 06 00 64 00 C8 01 2C D1 0E  # ....d...,..
//
// A line is: seconds since the recording began (monotonic clock, six
// decimals), TX for bytes the host sent or RX for bytes it received, and the
// bytes in hexadecimal. Everything from a '#' on is a comment (the recorder
// puts the bytes there as text); blank lines are skipped.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "port/PortSettings.h"

namespace comm_host {

struct RecordedBlock {
    std::chrono::microseconds at{0};
    bool sentByHost = false;  // TX; otherwise RX
    std::vector<unsigned char> bytes;
};

// The first line of a recording: what the line was set to.
std::string recordingHeader(const PortSettings& settings);
// The line as that header names it: "9600 8N1".
std::string recordedLineName(const PortSettings& settings);
// One line, newline included.
std::string recordingLine(std::chrono::microseconds at, bool sentByHost, const unsigned char* bytes, size_t count);

// Reads a recording; false and "FILE:LINE: reason" in `error` when a line is
// not of the format above or the file cannot be read. `line` gets the line
// its header names ("9600 8N1"), empty for a recording without the header.
bool readRecording(const std::string& path, std::vector<RecordedBlock>& blocks, std::string& line,
                   std::string& error);
// The same, for a reader that has no use for the header's line.
inline bool readRecording(const std::string& path, std::vector<RecordedBlock>& blocks, std::string& error) {
    std::string line;
    return readRecording(path, blocks, line, error);
}

}  // namespace comm_host
