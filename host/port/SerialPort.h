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
// - WriteData hands the *count bytes to the device within `wait`. Its
//   result is the number of bytes that went, so 0 only when none did: the
//   driver reads 0 as "not sent" and anything else as "sent", and a send
//   cut short by the wait did send. *count is set to that number as well.
//   A short send is also counted for the host (lastWriteShort, shortWrites). It does not wait
//   for the bytes to leave the wire (no tcdrain), so a line stalled by flow
//   control cannot block it beyond its wait. While it waits for room to
//   write it takes in what the device sends (up to MAX_READ_AHEAD bytes), as
//   a real UART does: a device that answers while it is still being talked
//   to (an echo) must not stall the send by filling the line back.
// - ClearInBuffer discards what the kernel holds and what this object has
//   read ahead; it returns 0, or -1 when the device has gone. With a trace
//   sink the bytes are read off the device and traced as discarded, up to
//   MAX_READ_AHEAD bytes (beyond that the rest is flushed unseen); without
//   one they are flushed at once.
// - A cancel source (setCancelSource) that becomes readable ends the
//   operation waiting at that moment at once, and every later one, with what
//   it has, until it is no longer readable: the host's Ctrl-C. A read then
//   leaves its count at 0, so that the driver calls no more.
// - GetCommType returns 1 (a serial port); SetCurrentDevice keeps the name.
// - A device that goes away (unplugged adapter, closed pty peer) makes every
//   later operation return at once with nothing done; failed() and failure()
//   tell what happened. No operation throws.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ICommunication.h"
#include "port/ModemLines.h"
#include "port/PortSettings.h"

struct termios;

namespace comm_host {

// Called for every byte moved, when tracing is on, once: direction 'T' for
// bytes sent, 'R' for bytes received, when a read hands them to the caller
// (not when they come off the device: read-ahead shows up with the read that
// delivers it), 'D' for bytes received and discarded (ClearInBuffer,
// discardUnread).
using TraceSink = std::function<void(char direction, const unsigned char* bytes, size_t count)>;

// Most bytes kept read ahead while a write waits for room.
constexpr size_t MAX_READ_AHEAD = 1u << 20;

// Maximum wait handed to poll(2), in milliseconds.
constexpr unsigned int MAX_WAIT_MS = 60000;

// The wait a port operation actually uses for a requested one.
constexpr unsigned int effectiveWaitMs(unsigned int wait) { return wait < MAX_WAIT_MS ? wait : MAX_WAIT_MS; }

// When bytes crossed the port during one exchange (steady clock): the last
// byte handed to the device, and the first and last bytes taken off it after
// that. Times are those at which the port's write and read calls returned,
// so they include the kernel's and an adapter's buffering, not the wire's.
struct ExchangeTimes {
    using Clock = std::chrono::steady_clock;
    bool sent = false;
    bool receivedAfterSend = false;
    Clock::time_point lastSent;
    Clock::time_point firstReceived;
    Clock::time_point lastReceived;
};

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
    // A file descriptor that becomes readable to cancel (-1: none). Not owned.
    // `pending`, when given, tells the same without a system call (the flag
    // the source's signal handler sets before it writes to the source); the
    // checks between operations then cost nothing, the waits still watch the
    // descriptor.
    void setCancelSource(int fd, bool (*pending)() = nullptr) {
        cancelFd_ = fd;
        cancelPending_ = pending;
    }
    // Whether the last WriteData sent some of its bytes but not all, and how
    // many did so far.
    bool lastWriteShort() const { return lastWriteShort_; }
    size_t shortWrites() const { return shortWrites_; }
    // Throws away what was read ahead or waits in the kernel, showing it in
    // the trace as discarded; for the end of a session.
    void discardUnread();
    // Set once the device went away (hang-up, I/O error); a one-line message.
    bool failed() const { return failed_; }
    const std::string& failure() const { return failure_; }
    const std::string& path() const { return path_; }
    const std::string& currentDevice() const { return currentDevice_; }

    // The line beyond the driver's reach, for the workbench (declared in
    // SerialPortLine.cpp). Each is false with a one-line reason in `error`.
    bool setModemLine(ModemLine line, bool on, std::string& error);
    bool sendBreak(unsigned int ms, std::string& error);
    // The new rate applies to every later operation, its reply gap included;
    // on failure the old rate stays.
    bool setBaud(int baud, std::string& error);
    const PortSettings& settings() const { return settings_; }
    // Opens the same path again after the device went away (an adapter
    // plugged back in) with the same settings; the read-ahead is dropped and
    // failed() is clear again. False, still failed, while it cannot be opened.
    bool reopen(std::string& error);

    // Starts a new exchange record (see ExchangeTimes).
    void beginExchange() { exchange_ = ExchangeTimes{}; }
    const ExchangeTimes& exchange() const { return exchange_; }

    // Whatever arrives within `waitMs`: the read-ahead if there is some,
    // otherwise one read from the device once it has bytes. For watching a
    // line, where the caller cuts the frames itself.
    size_t readSome(unsigned char* buffer, size_t most, unsigned int waitMs);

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
    bool applyModemLevels(std::string& error);

    // The one read loop behind all four reads. With `silenceEnds` the wait
    // covers the first byte only and a silence ends the read; otherwise the
    // wait covers the call. `stop`/`stopLength` (0: none) end it after the stop bytes.
    size_t transfer(unsigned char* buffer, int capacity, unsigned int wait, bool silenceEnds, const unsigned char* stop,
                    size_t stopLength, bool& stopped);
    bool endsWithStop(const unsigned char* placed, size_t count, const unsigned char* stop, size_t stopLength) const;
    bool awaitInput(const Deadline& deadline);
    bool cancelRequested() const;
    void takeInWhileWriting();
    // False when it stopped at MAX_READ_AHEAD with more waiting.
    bool drainKernel(std::vector<unsigned char>& into);
    // Read-ahead and the kernel's bytes, traced as discarded; false as drainKernel.
    bool dropPending();
    void fetch(size_t most);
    // One read of the device into `into`, the exchange times kept; the count
    // read, 0 when nothing came (a failure is noted).
    size_t readDevice(unsigned char* into, size_t most);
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
    int cancelFd_ = -1;
    bool (*cancelPending_)() = nullptr;
    bool lastWriteShort_ = false;
    size_t shortWrites_ = 0;
    bool failed_ = false;
    std::string failure_;
    std::string currentDevice_;
    ExchangeTimes exchange_;
};

}  // namespace comm_host
