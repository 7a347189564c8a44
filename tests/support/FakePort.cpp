/*
 * Stands in for a port by replaying scripted replies and recording what the driver passed. The
 * four read operations all run through serve, which logs the call, picks a reply, copies its bytes
 * and sets the in/out counts. Writes, clears and device names are only recorded and do not affect
 * the queued replies.
 */
#include "tests/support/FakePort.h"

#include <cstring>

namespace testing_support {

int FakePort::WriteData(unsigned char* data, int* count, unsigned int wait) {
    // The bytes are logged even when writeResult makes the call report a failure.
    writes.emplace_back(reinterpret_cast<const char*>(data), static_cast<size_t>(*count));
    writeWaits.push_back(wait);
    return writeResult ? *writeResult : *count;
}

int FakePort::serve(const char* op, unsigned char* buffer, int* count, unsigned int wait, std::string stop,
                    int* stopCount) {
    // Taken before the counts are changed, so the log shows them as the driver set them.
    PortCall call{op, *count, wait, std::move(stop), stopCount != nullptr ? *stopCount : 0};
    calls.push_back(call);
    if (replies.empty() && !endless) {
        // With nothing to serve, only ReadData reports a zero count. The other operations leave
        // theirs as it came in.
        if (std::strcmp(op, "ReadData") == 0) *count = 0;
        return 0;
    }
    ReadReply reply;
    // Queued replies go first. The endless one is copied, so it can be served again.
    if (replies.empty()) {
        reply = *endless;
    } else {
        reply = std::move(replies.front());
        replies.pop_front();
    }
    // Bytes beyond the capacity are dropped, not kept for the next read: 10 bytes into room for 4
    // place 4 and lose 6. A negative capacity counts as 0.
    const size_t placed = reply.bytes.size() < static_cast<size_t>(call.capacity > 0 ? call.capacity : 0)
                              ? reply.bytes.size()
                              : static_cast<size_t>(call.capacity > 0 ? call.capacity : 0);
    if (placed > 0) std::memcpy(buffer, reply.bytes.data(), placed);
    // By default ReadData's count says whether more is waiting: with two replies queued, the first
    // read leaves 1 and the second 0.
    if (reply.countAfter) {
        *count = *reply.countAfter;
    } else if (std::strcmp(op, "ReadData") == 0) {
        *count = replies.empty() && !endless ? 0 : 1;  // more is waiting while replies remain
    }
    if (stopCount != nullptr && reply.stopCountAfter) *stopCount = *reply.stopCountAfter;
    return reply.result ? *reply.result : static_cast<int>(placed);
}

int FakePort::ReadData(unsigned char* buffer, int* count, unsigned int wait) {
    return serve("ReadData", buffer, count, wait, {}, nullptr);
}

int FakePort::ReadDataByLength(unsigned char* buffer, int* length, unsigned int wait) {
    return serve("ReadDataByLength", buffer, length, wait, {}, nullptr);
}

int FakePort::ReadDataByStopChar(unsigned char* buffer, int* capacity, const char* stop, unsigned int wait) {
    return serve("ReadDataByStopChar", buffer, capacity, wait, stop != nullptr ? stop : "", nullptr);
}

int FakePort::ReadDataByStopString(unsigned char* buffer, int* capacity, unsigned char* stop, int* stopCount,
                                   unsigned int wait) {
    // Built from pointer and count, so stop bytes of value zero are kept.
    std::string stopBytes(reinterpret_cast<const char*>(stop), static_cast<size_t>(*stopCount > 0 ? *stopCount : 0));
    return serve("ReadDataByStopString", buffer, capacity, wait, stopBytes, stopCount);
}

int FakePort::ClearInBuffer() {
    ++clears;
    return clearResult;
}

int FakePort::SetCurrentDevice(const char* deviceName) {
    devices.emplace_back(deviceName != nullptr ? deviceName : "");
    return 0;
}

int FakePort::readCalls(const std::string& op) const {
    int n = 0;
    for (const PortCall& call : calls) n += call.op == op ? 1 : 0;
    return n;
}

}  // namespace testing_support
