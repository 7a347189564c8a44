// A scripted port: each read call takes the next queued reply; every call is
// recorded with its arguments.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ICommunication.h"

namespace testing_support {

struct ReadReply {
    std::string bytes;                  // placed into the buffer (at most its capacity)
    std::optional<int> result;          // returned instead of the number of bytes placed
    std::optional<int> countAfter;      // left in the in/out count
    std::optional<int> stopCountAfter;  // left in the stop count (ReadDataByStopString)
};

struct PortCall {
    std::string op;         // "ReadData", "ReadDataByLength", ...
    int capacity = 0;       // the in/out count as the driver set it
    unsigned int wait = 0;
    std::string stop;       // stop text or stop bytes
    int stopCount = 0;      // the stop count as the driver set it
};

class FakePort final : public ICommunication {
public:
    FakePort() = default;
    virtual ~FakePort() = default;
    FakePort(const FakePort&) = delete;
    FakePort& operator=(const FakePort&) = delete;

    // Replies for the read operations, taken one per call in order.
    void queue(ReadReply reply) { replies.push_back(std::move(reply)); }
    void queue(const std::string& bytes) { replies.push_back(ReadReply{bytes, {}, {}, {}}); }

    std::deque<ReadReply> replies;
    // Served to every read once the queue is empty: a peer that never pauses.
    std::optional<ReadReply> endless;
    std::vector<PortCall> calls;        // read calls, in order
    std::vector<std::string> writes;    // bytes of each WriteData call
    std::vector<unsigned int> writeWaits;
    std::vector<std::string> devices;   // SetCurrentDevice names
    int clears = 0;

    std::optional<int> writeResult;     // default: the byte count
    int clearResult = 0;
    int commType = 1;

    int WriteData(unsigned char* data, int* count, unsigned int wait) override;
    int ReadData(unsigned char* buffer, int* count, unsigned int wait) override;
    int ReadDataByLength(unsigned char* buffer, int* length, unsigned int wait) override;
    int ReadDataByStopChar(unsigned char* buffer, int* capacity, const char* stop, unsigned int wait) override;
    int ClearInBuffer() override;
    int SetCurrentDevice(const char* deviceName) override;
    int GetCommType() override { return commType; }
    int ReadDataByStopString(unsigned char* buffer, int* capacity, unsigned char* stop, int* stopCount,
                             unsigned int wait) override;

    // Number of read calls of one operation.
    int readCalls(const std::string& op) const;

private:
    int serve(const char* op, unsigned char* buffer, int* count, unsigned int wait, std::string stop, int* stopCount);
};

}  // namespace testing_support
