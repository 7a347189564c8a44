// The port object a host hands to the driver, over a POSIX terminal device:
// a USB adapter, a built-in UART or a pseudo-terminal alike.
//
// How the operations behave (the driver leaves these to the port):
// - Every wait is in milliseconds and happens inside poll(2); a wait above
//   MAX_WAIT_MS is cut to it (a script's negative wait arrives as ~49 days).
//   A wait of 0 still takes the bytes that are already there.
// - ReadData waits up to `wait` for the first byte, then keeps taking bytes
//   until the line is silent for replyGapMs() (the settings' gap, by default
//   3.5 character times at the baud rate, at least 20 ms for USB adapters)
//   or `*count` bytes are placed. Afterwards *count is the number of bytes already waiting in the
//   port (0 when none), so the caller knows whether another call will find
//   more at once; after a full buffer the port waits up to one such gap for
//   that next byte.
// - ReadDataByLength, ReadDataByStopChar and ReadDataByStopString take
//   `wait` as the budget for the whole call: they return when their end
//   condition is met, their buffer is full or the wait has run out, whatever
//   comes first. They leave their count arguments (*length, *capacity,
//   *stopCount) as given.
// - ReadDataByStopChar ends right after the stop character (stop[0]) and
//   ReadDataByStopString right after the stop bytes: nothing past them is
//   consumed, the next read gets those bytes. A stop string that straddles
//   two calls (the first one ended with a full buffer) is still recognised.
// - No read ever places more bytes than its buffer's capacity (*count,
//   *length or *capacity); a capacity of 0 or less places nothing.
// - WriteData hands all *count bytes to the device within `wait` and returns
//   their number; 0 when not all could be written (*count then says how many
//   went). It does not wait for the bytes to leave the wire (no tcdrain), so a
//   line stalled by flow control cannot block it beyond its wait.
// - ClearInBuffer discards what the kernel holds and what this object has
//   read ahead; it returns 0, or -1 when the device has gone.
// - GetCommType returns 1 (a serial port); SetCurrentDevice keeps the name.
// - A device that goes away (unplugged adapter, closed pty peer) makes every
//   later operation return at once with nothing done; failed() and failure()
//   tell what happened. No operation throws.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ICommunication.h"
#include "port/PortSettings.h"

struct termios;

namespace comm_host {

// Called for every byte moved, when tracing is on: direction 'T' for bytes
// sent, 'R' for bytes received (as they come off the device, read-ahead included).
using TraceSink = std::function<void(char direction, const unsigned char* bytes, size_t count)>;

// Maximum wait handed to poll(2), in milliseconds.
constexpr unsigned int MAX_WAIT_MS = 60000;

// The wait a port operation actually uses for a requested one.
constexpr unsigned int effectiveWaitMs(unsigned int wait) { return wait < MAX_WAIT_MS ? wait : MAX_WAIT_MS; }

class SerialPort final : public ICommunication {
public:
    // nullptr and a one-line reason in `error` when the device cannot be
    // opened or configured, e.g. "cannot open /dev/ttyUSB0: Permission denied
    // (add your user to the dialout group)". Input pending at open is discarded.
    static std::unique_ptr<SerialPort> open(const std::string& path, const PortSettings& settings, std::string& error);
    // Takes an already open terminal fd (a pty end, say) and configures it the
    // same way. The port owns the fd from here on, also when this fails.
    static std::unique_ptr<SerialPort> adopt(int fd, const PortSettings& settings, std::string& error);

    virtual ~SerialPort();  // restores the line settings found at open and closes the fd
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    void setTrace(TraceSink sink);
    // Set once the device went away (hang-up, I/O error); a one-line message.
    bool failed() const { return failed_; }
    const std::string& failure() const { return failure_; }
    const std::string& path() const { return path_; }
    const std::string& currentDevice() const { return currentDevice_; }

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
    class Deadline;

    SerialPort(int fd, std::string path, const PortSettings& settings);
    static std::unique_ptr<SerialPort> configure(std::unique_ptr<SerialPort> port, std::string& error);

    // The one read loop behind all four reads. With `silenceEnds` the wait
    // covers the first byte only and a silence ends the read; otherwise the
    // wait covers the call. `stop`/`stopLength` (0: none) end it after the stop bytes.
    size_t transfer(unsigned char* buffer, int capacity, unsigned int wait, bool silenceEnds, const unsigned char* stop,
                    size_t stopLength, bool& stopped);
    bool endsWithStop(const unsigned char* placed, size_t count, const unsigned char* stop, size_t stopLength) const;
    bool awaitInput(const Deadline& deadline);
    void fetch(size_t most);
    size_t readAheadSize() const { return readAhead_.size() - readAheadStart_; }
    int waitingCount();
    void fail(const std::string& what);
    void trace(char direction, const unsigned char* bytes, size_t count);

    int fd_;
    std::string path_;
    PortSettings settings_;
    std::unique_ptr<termios> savedSettings_;  // the line settings found at open, restored at close
    std::vector<unsigned char> readAhead_;      // read off the device, not yet handed out
    size_t readAheadStart_ = 0;
    std::vector<unsigned char> stopTail_;  // tail of a stop-string read that ended with a full buffer
    TraceSink trace_;
    bool failed_ = false;
    std::string failure_;
    std::string currentDevice_;
};

}  // namespace comm_host
