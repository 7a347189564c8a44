// A zero-latency port for benchmarks: every receive is answered at once from
// one fixed reply, and written bytes vanish. Unlike the scripted test port it
// keeps no record of the calls, so millions of them cost no memory and the
// figures hold only the driver's work.
#pragma once

#include <cstddef>
#include <string>

#include "ICommunication.h"

namespace bench_support {

class LoopPort final : public ICommunication {
public:
    LoopPort() = default;
    virtual ~LoopPort() = default;
    LoopPort(const LoopPort&) = delete;
    LoopPort& operator=(const LoopPort&) = delete;

    // Each receive reads on through this reply, block by block, as the
    // driver asks; the read that hands out its last byte re-arms it, so the
    // next receive gets the whole reply again.
    void setReply(std::string bytes) {
        reply_ = std::move(bytes);
        next_ = 0;
    }

    int WriteData(unsigned char* data, int* count, unsigned int wait) override;
    int ReadData(unsigned char* buffer, int* count, unsigned int wait) override;
    int ReadDataByLength(unsigned char* buffer, int* length, unsigned int wait) override;
    int ReadDataByStopChar(unsigned char* buffer, int* capacity, const char* stop, unsigned int wait) override;
    int ClearInBuffer() override;
    int SetCurrentDevice(const char* deviceName) override;
    int GetCommType() override { return 1; }
    int ReadDataByStopString(unsigned char* buffer, int* capacity, unsigned char* stop, int* stopCount,
                             unsigned int wait) override;

private:
    // Places up to `capacity` bytes, ending early after `stop` when given.
    int serve(unsigned char* buffer, int capacity, const unsigned char* stop);

    std::string reply_;
    size_t next_ = 0;
};

}  // namespace bench_support
