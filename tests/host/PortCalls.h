// The port's operations with strings in and out, so that a test reads as the
// conversation it checks.
#pragma once

#include <string>
#include <vector>

#include "port/SerialPort.h"

namespace host_test {

// Turns the port's pointer-and-count calls into calls on std::string. Each reader zeroes a buffer,
// passes its capacity as the count and builds the result from the number the port returns, not
// from the count left behind. A return of zero or less becomes an empty string, so the text alone
// does not tell an error from silence.
struct Received {
    std::string bytes;
    int countAfter = 0;  // the in/out count as the port left it
};

inline Received readData(comm_host::SerialPort& port, int capacity, unsigned int wait) {
    // The extra byte keeps the buffer non-empty for a capacity of zero or less, while the port
    // still gets the capacity as given.
    std::vector<unsigned char> buffer(static_cast<size_t>(capacity > 0 ? capacity : 0) + 1, 0);
    int count = capacity;
    const int placed = port.ReadData(buffer.data(), &count, wait);
    return {std::string(buffer.begin(), buffer.begin() + (placed > 0 ? placed : 0)), count};
}

inline std::string readLength(comm_host::SerialPort& port, int length, unsigned int wait) {
    // The length must not be negative: the cast would make it a huge size.
    std::vector<unsigned char> buffer(static_cast<size_t>(length), 0);
    int count = length;
    const int placed = port.ReadDataByLength(buffer.data(), &count, wait);
    return std::string(buffer.begin(), buffer.begin() + (placed > 0 ? placed : 0));
}

inline std::string readStopChar(comm_host::SerialPort& port, char stop, int capacity, unsigned int wait) {
    std::vector<unsigned char> buffer(static_cast<size_t>(capacity), 0);
    const char stopText[2] = {stop, 0};
    int count = capacity;
    const int placed = port.ReadDataByStopChar(buffer.data(), &count, stopText, wait);
    return std::string(buffer.begin(), buffer.begin() + (placed > 0 ? placed : 0));
}

// The stop text is taken by value because the port wants a writable pointer. Its length is passed
// in and out too, and stopCountAfter receives what the port left there.
inline std::string readStopString(comm_host::SerialPort& port, std::string stop, int capacity, unsigned int wait,
                                  int* stopCountAfter = nullptr) {
    std::vector<unsigned char> buffer(static_cast<size_t>(capacity), 0);
    int count = capacity;
    int stopCount = static_cast<int>(stop.size());
    const int placed = port.ReadDataByStopString(buffer.data(), &count,
                                                 reinterpret_cast<unsigned char*>(stop.data()), &stopCount, wait);
    if (stopCountAfter != nullptr) *stopCountAfter = stopCount;
    return std::string(buffer.begin(), buffer.begin() + (placed > 0 ? placed : 0));
}

// Returns the port's own result; the updated count is dropped.
inline int write(comm_host::SerialPort& port, std::string bytes, unsigned int wait = 300) {
    int count = static_cast<int>(bytes.size());
    return port.WriteData(reinterpret_cast<unsigned char*>(bytes.data()), &count, wait);
}

}  // namespace host_test
