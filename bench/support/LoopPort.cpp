/*
 * Replays one stored reply from memory: the read calls share a position that serve advances and
 * returns to the start after the last byte, so the reply can be read over and over. Waits are
 * ignored and writes are discarded.
 */
#include "support/LoopPort.h"

#include <cstring>

namespace bench_support {

int LoopPort::serve(unsigned char* buffer, int capacity, const unsigned char* stop) {
    if (capacity <= 0 || reply_.empty()) return 0;
    size_t count = reply_.size() - next_;
    if (count > static_cast<size_t>(capacity)) count = static_cast<size_t>(capacity);
    if (stop != nullptr) {
        const void* hit = std::memchr(reply_.data() + next_, *stop, count);
        // The stop byte is delivered too: with 41 0D 42 waiting and stop 0D, the count is 2.
        if (hit != nullptr) count = static_cast<size_t>(static_cast<const char*>(hit) - (reply_.data() + next_)) + 1;
    }
    std::memcpy(buffer, reply_.data() + next_, count);
    next_ += count;
    // A 1000-byte reply read in blocks of 512 gives 512, then 488, and is back at 0.
    if (next_ == reply_.size()) next_ = 0;
    return static_cast<int>(count);
}

int LoopPort::WriteData(unsigned char* /*data*/, int* count, unsigned int /*wait*/) { return *count; }

int LoopPort::ReadData(unsigned char* buffer, int* count, unsigned int /*wait*/) {
    // Capacity goes in through count and the remainder comes out, so serve must run first.
    const int placed = serve(buffer, *count, nullptr);
    *count = next_ == 0 ? 0 : static_cast<int>(reply_.size() - next_);  // what is still waiting
    return placed;
}

int LoopPort::ReadDataByLength(unsigned char* buffer, int* length, unsigned int /*wait*/) {
    return serve(buffer, *length, nullptr);
}

int LoopPort::ReadDataByStopChar(unsigned char* buffer, int* capacity, const char* stop, unsigned int /*wait*/) {
    return serve(buffer, *capacity, reinterpret_cast<const unsigned char*>(stop));
}

int LoopPort::ReadDataByStopString(unsigned char* buffer, int* capacity, unsigned char* stop, int* stopCount,
                                   unsigned int /*wait*/) {
    // The benchmarks' replies hold their stop bytes only at the end, so the
    // last stop byte alone marks it.
    return serve(buffer, *capacity, *stopCount > 0 ? stop + *stopCount - 1 : nullptr);
}

// Rewinds a partly read reply, so the next read begins at its first byte.
int LoopPort::ClearInBuffer() {
    next_ = 0;
    return 0;
}

int LoopPort::SetCurrentDevice(const char* /*deviceName*/) { return 0; }

}  // namespace bench_support
