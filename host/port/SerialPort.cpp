/*
 * Runs a serial port for callers that read, write and clear with time limits. open and adopt both
 * end in configure, which sets the line up or gives the port back as null. Reads empty a
 * read-ahead buffer before they ask the kernel, and writes fill that buffer with whatever arrives
 * while they wait for room. A stop string cut in two by a full buffer is carried to the next call
 * in stopTail_. The first lasting error sets failed_; from then on reads hand out only what is
 * buffered and writes send nothing.
 */
#include "port/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

#include "port/LineSetup.h"

namespace comm_host {
namespace {

using Clock = std::chrono::steady_clock;

std::string openHint(int error) {
    switch (error) {
        case EACCES:
        case EPERM: return " (add your user to the dialout group)";
        case EBUSY: return " (in use by another program)";
        default: return {};
    }
}

// No operation may let an exception reach the driver: whatever escapes the
// body becomes the operation's "nothing done" result.
template <typename Body>
int guarded(int nothingDone, Body body) noexcept {
    try {
        return body();
    } catch (...) {
        return nothingDone;
    }
}

}  // namespace

// A fixed end point on the steady clock, so that polls repeated after a signal or after partial
// input share one time limit instead of each starting anew, and a change of the wall clock has no
// effect.
class SerialPort::Deadline {
public:
    explicit Deadline(unsigned int waitMs) { restart(waitMs); }
    void restart(unsigned int waitMs) { end_ = Clock::now() + std::chrono::milliseconds(effectiveWaitMs(waitMs)); }
    // Whole milliseconds left, rounded up so that poll never returns early.
    int remainingMs() const {
        // Clamped to zero once the end has passed, because a negative timeout makes poll wait
        // without limit.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - Clock::now()).count();
        return static_cast<int>(std::max<decltype(left)>(left, 0));
    }

private:
    Clock::time_point end_;
};

// Takes ownership of the descriptor: the destructor closes it, also when open or adopt gives up
// after this point.
SerialPort::SerialPort(int fd, std::string path, const PortSettings& settings)
    : fd_(fd), path_(std::move(path)), settings_(settings) {}

SerialPort::~SerialPort() {
    // The attributes saved by configure go back while the descriptor is still open. A port that
    // has failed is only closed.
    if (savedSettings_ && !failed_) tcsetattr(fd_, TCSANOW, savedSettings_.get());
    ::close(fd_);
}

std::unique_ptr<SerialPort> SerialPort::open(const std::string& path, const PortSettings& settings,
                                             std::string& error) {
    // O_NOCTTY keeps the port from becoming the controlling terminal. O_NONBLOCK keeps the open
    // from waiting for a carrier and makes later reads and writes fail with EAGAIN, so that all
    // waiting is done in poll, under a deadline.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Copied at once, since building the message may change errno.
        const int reason = errno;
        error = "cannot open " + path + ": " + std::strerror(reason) + openHint(reason);
        return nullptr;
    }
    if (!isatty(fd)) {
        ::close(fd);
        error = "cannot configure " + path + ": not a serial port";
        return nullptr;
    }
    // The lock is advisory and holds off only programs that call flock too. A failure other than a
    // lock already held does not stop the opening.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        error = "cannot open " + path + ": in use by another program";
        return nullptr;
    }
    std::unique_ptr<SerialPort> port(new SerialPort(fd, path, settings));
    port = configure(std::move(port), error);
    // Bytes that arrived before anyone listened belong to no request of ours.
    if (port) tcflush(fd, TCIFLUSH);
    return port;
}

// Takes over the descriptor even when it fails: the port object then closes it. Unlike open, this
// takes no lock and leaves input that is already waiting in place. A descriptor without a terminal
// name is called, for example, "fd 5" in messages.
std::unique_ptr<SerialPort> SerialPort::adopt(int fd, const PortSettings& settings, std::string& error) {
    const char* name = ttyname(fd);
    std::unique_ptr<SerialPort> port(
        new SerialPort(fd, name != nullptr ? name : "fd " + std::to_string(fd), settings));
    const int flags = fcntl(fd, F_GETFL);
    // The descriptor's other flags are kept. Without O_NONBLOCK a write could block inside the
    // kernel, past its deadline and deaf to a cancel.
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        error = "cannot use " + port->path_ + ": " + std::strerror(errno);
        return nullptr;
    }
    return configure(std::move(port), error);
}

std::unique_ptr<SerialPort> SerialPort::configure(std::unique_ptr<SerialPort> port, std::string& error) {
    auto saved = std::make_unique<termios>();
    // Has to come before configureLine changes the attributes. If they cannot be read, there is
    // nothing to restore later.
    if (tcgetattr(port->fd_, saved.get()) == 0) port->savedSettings_ = std::move(saved);
    std::string reason;
    // The modem levels are tried only after the line settings have been applied; whichever step
    // fails supplies the reason.
    if (!configureLine(port->fd_, port->settings_, reason) || !port->applyModemLevels(reason)) {
        error = "cannot configure " + port->path_ + ": " + reason;
        port->savedSettings_.reset();
        return nullptr;
    }
    return port;
}

void SerialPort::setTrace(TraceSink sink) { trace_ = std::move(sink); }

// The direction is 'T' for bytes written, 'R' for bytes handed to a caller and 'D' for bytes
// thrown away. Input taken in during a write shows up only once it is handed out or dropped. A
// read that times out calls the sink with a count of zero.
void SerialPort::trace(char direction, const unsigned char* bytes, size_t count) {
    if (!trace_) return;
    try {
        trace_(direction, bytes, count);
    } catch (...) {
        // A broken trace must not cost the bytes; tracing simply stops.
        trace_ = nullptr;
    }
}

void SerialPort::fail(const std::string& what) {
    // The first reason is kept; later errors are mostly its consequences.
    if (failed_) return;
    failed_ = true;
    failure_ = "serial port " + path_ + " " + what;
}

// Without a cancel descriptor there is no cancelling, even if cancelPending_ is set. The poll has
// a zero timeout and reads nothing, so the descriptor stays readable for the calls that follow.
bool SerialPort::cancelRequested() const {
    if (cancelFd_ < 0) return false;
    if (cancelPending_ != nullptr) return cancelPending_();
    pollfd p{cancelFd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

// True only when the device has input. False covers the deadline, a cancel and a failure; only the
// failure sets failed_.
bool SerialPort::awaitInput(const Deadline& deadline) {
    for (;;) {
        pollfd p[2] = {{fd_, POLLIN, 0}, {cancelFd_, POLLIN, 0}};
        const int rc = ::poll(p, cancelFd_ >= 0 ? 2 : 1, deadline.remainingMs());
        if (rc < 0) {
            if (errno == EINTR) {
                // The signal may have been the cancel itself. If not, the wait goes on with the
                // time that is left.
                if (cancelRequested()) return false;
                continue;
            }
            fail(std::string("cannot be polled: ") + std::strerror(errno));
            return false;
        }
        if (rc == 0) return false;
        // Looked at before the data, so that a device that keeps sending cannot hide a cancel.
        if (cancelFd_ >= 0 && (p[1].revents & POLLIN) != 0) return false;
        // Input is tested before a hang-up: the last bytes of a device that went away are still
        // delivered, and the failure follows when they are used up.
        if ((p[0].revents & POLLIN) != 0) return true;
        fail((p[0].revents & POLLNVAL) != 0 ? "is no longer open" : "went away (hang-up)");
        return false;
    }
}

size_t SerialPort::readDevice(unsigned char* into, size_t most) {
    const ssize_t n = ::read(fd_, into, most);
    if (n > 0) {
        const auto now = ExchangeTimes::Clock::now();
        // WriteData resets receivedAfterSend, so firstReceived marks the first input after the
        // latest write, while lastReceived moves on with each read that brings bytes.
        if (exchange_.sent && !exchange_.receivedAfterSend) {
            exchange_.receivedAfterSend = true;
            exchange_.firstReceived = now;
        }
        exchange_.lastReceived = now;
        return static_cast<size_t>(n);
    }
    // Callers come here after poll or FIONREAD has announced input, so zero bytes count as the end
    // of input. drainKernel reads without such notice and has to tell the two cases apart.
    if (n == 0)
        fail("went away (end of input)");
    else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        fail(std::string("went away: ") + std::strerror(errno));
    return 0;
}

void SerialPort::fetch(size_t most) {
    unsigned char chunk[4096];
    const size_t n = readDevice(chunk, std::min(most, sizeof chunk));
    if (n == 0) return;
    // Bytes already handed out stay in front of readAheadStart_, which saves moving the rest on
    // each read. Their space is taken back here, once all are used up.
    if (readAheadStart_ == readAhead_.size()) {
        readAhead_.clear();
        readAheadStart_ = 0;
    }
    readAhead_.insert(readAhead_.end(), chunk, chunk + n);
}

// Empties the kernel's input in the middle of a write. A peer that stops listening until its own
// output is read would otherwise leave both sides waiting. At MAX_READ_AHEAD it stops and leaves
// the rest in the kernel.
void SerialPort::takeInWhileWriting() {
    while (!failed_ && readAheadSize() < MAX_READ_AHEAD) {
        int queued = 0;
        if (ioctl(fd_, FIONREAD, &queued) != 0 || queued <= 0) return;
        const size_t before = readAheadSize();
        fetch(std::min(static_cast<size_t>(queued), MAX_READ_AHEAD - before));
        if (readAheadSize() == before) return;  // the kernel said more than it gave
    }
}

// Appends to bytes the caller may have put in already, and the bound covers both. False means that
// the bound was reached and more may be waiting; true means that nothing is left or the device is
// gone.
bool SerialPort::drainKernel(std::vector<unsigned char>& into) {
    // Read rather than flushed, so that the trace can show every byte thrown
    // away. A device that never pauses could keep this going: past the bound
    // the rest is flushed unseen.
    unsigned char chunk[4096];
    while (!failed_) {
        if (into.size() >= MAX_READ_AHEAD) return false;
        const ssize_t n = ::read(fd_, chunk, std::min(sizeof chunk, MAX_READ_AHEAD - into.size()));
        if (n > 0) {
            into.insert(into.end(), chunk, chunk + n);
            continue;
        }
        // Nothing more waiting: a raw terminal without a minimum count reads 0
        // then, a non-blocking one fails with EAGAIN. Any other error: gone.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) fail(std::string("went away: ") + std::strerror(errno));
        if (n == 0) {
            // An idle line and one that hung up can both read as 0; a poll without waiting tells
            // them apart.
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
                fail((p.revents & POLLNVAL) != 0 ? "is no longer open" : "went away (hang-up)");
        }
        return true;
    }
    return true;
}

bool SerialPort::dropPending() {
    // The read-ahead goes first because it arrived before anything the kernel still holds, so the
    // trace keeps the order of arrival.
    std::vector<unsigned char> dropped(readAhead_.begin() + static_cast<std::ptrdiff_t>(readAheadStart_),
                                       readAhead_.end());
    readAhead_.clear();
    readAheadStart_ = 0;
    stopTail_.clear();
    const bool all = failed_ || drainKernel(dropped);
    trace('D', dropped.data(), dropped.size());
    return all;
}

void SerialPort::discardUnread() {
    guarded(0, [&] {
        dropPending();
        return 0;
    });
}

int SerialPort::waitingCount() {
    // A failed port still counts its read-ahead, since reads can still hand that out.
    size_t waiting = readAheadSize();
    int queued = 0;
    if (!failed_ && ioctl(fd_, FIONREAD, &queued) == 0 && queued > 0) waiting += static_cast<size_t>(queued);
    return static_cast<int>(std::min<size_t>(waiting, INT_MAX));
}

// Compares the end of stopTail_ and the placed bytes, taken as one sequence. With the stop text
// END, a tail of EN and a single placed D, total is 3: positions 0 and 1 come from the tail,
// position 2 from placed[0]. count must be above zero, because the last placed byte is read.
bool SerialPort::endsWithStop(const unsigned char* placed, size_t count, const unsigned char* stop,
                              size_t stopLength) const {
    const size_t total = stopTail_.size() + count;
    if (total < stopLength || placed[count - 1] != stop[stopLength - 1]) return false;
    for (size_t i = 0; i < stopLength; ++i) {
        const size_t at = total - stopLength + i;
        const unsigned char byte = at < stopTail_.size() ? stopTail_[at] : placed[at - stopTail_.size()];
        if (byte != stop[i]) return false;
    }
    return true;
}

// The common core of the four ReadData calls. It ends on a full buffer, the stop text, the
// deadline, a cancel or a failure, and returns what was placed by then. With silenceEnds, wait
// limits only the time to the first bytes, and each arrival restarts the deadline with the reply
// gap. Without it, wait covers the whole read.
size_t SerialPort::transfer(unsigned char* buffer, int capacity, unsigned int wait, bool silenceEnds,
                            const unsigned char* stop, size_t stopLength, bool& stopped) {
    stopped = false;
    if (buffer == nullptr || capacity <= 0) return 0;
    const size_t room = static_cast<size_t>(capacity);
    size_t placed = 0;
    Deadline deadline(wait);
    while (placed < room && !stopped) {
        // The device is asked only when the read-ahead is empty; reading it earlier would put
        // newer bytes before older ones.
        if (readAheadSize() == 0) {
            if (failed_ || !awaitInput(deadline)) break;
            if (stopLength == 0) {
                // Nothing to look for: straight into the caller's buffer, as
                // much as the kernel has, without passing the read-ahead.
                const size_t got = readDevice(buffer + placed, room - placed);
                placed += got;
                if (silenceEnds && got > 0) deadline.restart(replyGapMs(settings_));
                continue;
            }
            // Never more than the caller can take, so read-ahead stays small.
            fetch(room - placed);
            continue;
        }
        // Handed out a block at a time: up to the next byte that could end
        // a stop text (its last byte), or all that fits when there is none.
        while (placed < room && readAheadSize() > 0) {
            const unsigned char* from = readAhead_.data() + readAheadStart_;
            size_t count = std::min(room - placed, readAheadSize());
            if (stopLength > 0) {
                // For a stop text ending in a line feed and AB, line feed, CD waiting, count
                // becomes 3, and CD stays for the next call. A last byte that does not complete
                // the stop text merely ends the block, and the loop goes on behind it.
                const void* last = std::memchr(from, stop[stopLength - 1], count);
                if (last != nullptr) count = static_cast<size_t>(static_cast<const unsigned char*>(last) - from) + 1;
            }
            std::memcpy(buffer + placed, from, count);
            placed += count;
            readAheadStart_ += count;
            if (stopLength > 0 && endsWithStop(buffer, placed, stop, stopLength)) {
                stopped = true;
                break;
            }
        }
        if (silenceEnds) deadline.restart(replyGapMs(settings_));
    }
    trace('R', buffer, placed);
    return placed;
}

// Returns after one portion, either from the read-ahead or from a single device read, without
// looking for silence or a stop text. Zero means timeout, cancel, failure or no room.
size_t SerialPort::readSome(unsigned char* buffer, size_t most, unsigned int waitMs) {
    return static_cast<size_t>(guarded(0, [&] {
        if (buffer == nullptr || most == 0) return 0;
        if (readAheadSize() == 0) {
            const Deadline deadline(waitMs);
            if (failed_ || !awaitInput(deadline)) return 0;
            const size_t got = readDevice(buffer, most);
            trace('R', buffer, got);
            return static_cast<int>(got);
        }
        const size_t taken = std::min(most, readAheadSize());
        std::copy_n(readAhead_.begin() + static_cast<std::ptrdiff_t>(readAheadStart_), taken, buffer);
        readAheadStart_ += taken;
        trace('R', buffer, taken);
        return static_cast<int>(taken);
    }));
}

// count is the buffer's capacity on entry and the number of bytes still waiting on return, which
// tells the caller whether to read on. After a cancel it is 0, so such a loop ends.
int SerialPort::ReadData(unsigned char* buffer, int* count, unsigned int wait) {
    return guarded(0, [&] {
        if (count == nullptr) return 0;
        stopTail_.clear();
        bool stopped = false;
        const size_t placed = transfer(buffer, *count, wait, true, nullptr, 0, stopped);
        // A full buffer ended the read, not a silence: give the peer one
        // silence to show that it goes on, as it would have inside the read.
        if (placed > 0 && placed == static_cast<size_t>(*count) && waitingCount() == 0 && !failed_) {
            // The cancel descriptor is polled too, so a cancel cuts this wait short. The result is
            // not needed, as waitingCount asks afresh.
            pollfd p[2] = {{fd_, POLLIN, 0}, {cancelFd_, POLLIN, 0}};
            ::poll(p, cancelFd_ >= 0 ? 2 : 1, static_cast<int>(replyGapMs(settings_)));
        }
        *count = cancelRequested() ? 0 : waitingCount();
        return static_cast<int>(placed);
    });
}

// A pause does not end this read, only the full length or the end of wait. The count comes back as
// the return value; length is not written.
int SerialPort::ReadDataByLength(unsigned char* buffer, int* length, unsigned int wait) {
    return guarded(0, [&] {
        if (length == nullptr) return 0;
        stopTail_.clear();
        bool stopped = false;
        return static_cast<int>(transfer(buffer, *length, wait, false, nullptr, 0, stopped));
    });
}

int SerialPort::ReadDataByStopChar(unsigned char* buffer, int* capacity, const char* stop, unsigned int wait) {
    return guarded(0, [&] {
        if (capacity == nullptr) return 0;
        stopTail_.clear();
        // A zero byte is a valid stop character; a null pointer is what turns the search off.
        const unsigned char stopByte = stop != nullptr ? static_cast<unsigned char>(stop[0]) : 0;
        bool stopped = false;
        return static_cast<int>(transfer(buffer, *capacity, wait, false, &stopByte, stop != nullptr ? 1 : 0, stopped));
    });
}

int SerialPort::ReadDataByStopString(unsigned char* buffer, int* capacity, unsigned char* stop, int* stopCount,
                                     unsigned int wait) {
    return guarded(0, [&] {
        if (capacity == nullptr) return 0;
        // Without usable stop bytes the call reads by length alone.
        const size_t stopLength = stop != nullptr && stopCount != nullptr && *stopCount > 0 ? *stopCount : 0;
        if (stopLength == 0) stopTail_.clear();
        bool stopped = false;
        const size_t placed = transfer(buffer, *capacity, wait, false, stop, stopLength, stopped);
        if (stopped || placed == 0 || stopLength < 2) {
            stopTail_.clear();
        } else {
            // A full buffer may end inside the stop bytes: keep what could be
            // their beginning so that the next call still recognises them.
            std::vector<unsigned char> tail(stopTail_);
            tail.insert(tail.end(), buffer, buffer + placed);
            // An unfinished stop text is at most stopLength - 1 bytes long. The old tail counts as
            // well, for buffers shorter than the stop text: with END and a one-byte buffer, E is
            // kept, then EN, and the D completes it.
            const size_t keep = std::min(tail.size(), stopLength - 1);
            stopTail_.assign(tail.end() - static_cast<std::ptrdiff_t>(keep), tail.end());
        }
        return static_cast<int>(placed);
    });
}

int SerialPort::WriteData(unsigned char* data, int* count, unsigned int wait) {
    return guarded(0, [&] {
        // A write begins a new exchange, so the start of a stop text from the previous reply must
        // not match against the next one.
        stopTail_.clear();
        lastWriteShort_ = false;
        if (count == nullptr) return 0;
        if (data == nullptr || *count <= 0 || failed_) {
            *count = 0;
            return 0;
        }
        const size_t total = static_cast<size_t>(*count);
        size_t sent = 0;
        Deadline deadline(wait);
        while (sent < total && !cancelRequested()) {
            const ssize_t n = ::write(fd_, data + sent, total - sent);
            if (n > 0) {
                // Set again for each block the kernel takes, so the reply is timed from the last
                // block, not the first.
                exchange_.sent = true;
                exchange_.receivedAfterSend = false;
                exchange_.lastSent = ExchangeTimes::Clock::now();
                trace('T', data + sent, static_cast<size_t>(n));
                sent += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                fail(std::string("went away: ") + std::strerror(errno));
                break;
            }
            // With a full read-ahead, POLLIN is left out: poll would return at once for input that
            // nobody takes, and the loop would spin until the deadline.
            const bool roomForInput = readAheadSize() < MAX_READ_AHEAD;
            pollfd p[2] = {{fd_, static_cast<short>(POLLOUT | (roomForInput ? POLLIN : 0)), 0}, {cancelFd_, POLLIN, 0}};
            const int rc = ::poll(p, cancelFd_ >= 0 ? 2 : 1, deadline.remainingMs());
            if (rc < 0 && errno == EINTR) continue;
            if (rc <= 0) break;
            if (cancelFd_ >= 0 && (p[1].revents & POLLIN) != 0) break;
            // Input alone also wakes the poll; it is taken in, and the loop then tries the write
            // again.
            if ((p[0].revents & POLLIN) != 0) takeInWhileWriting();
            // Neither direction is ready although poll returned, which leaves an error or a
            // hang-up.
            if ((p[0].revents & (POLLOUT | POLLIN)) == 0) {
                fail((p[0].revents & POLLNVAL) != 0 ? "is no longer open" : "went away (hang-up)");
                break;
            }
        }
        // Short: some bytes went, not all. None at all is the plain "not sent".
        lastWriteShort_ = sent > 0 && sent < total;
        if (lastWriteShort_) ++shortWrites_;
        *count = static_cast<int>(sent);
        return static_cast<int>(sent);
    });
}

int SerialPort::ClearInBuffer() {
    // Here 0 means success, so an escaped exception has to become -1.
    return guarded(-1, [&] {
        stopTail_.clear();
        if (failed_) {
            readAhead_.clear();
            readAheadStart_ = 0;
            return -1;
        }
        if (trace_) {
            // Read off, so the trace shows them; flushed only past the bound.
            if (dropPending()) return failed_ ? -1 : 0;
        } else {
            // Nobody looks: one flush does it (a round trip's cost matters here).
            readAhead_.clear();
            readAheadStart_ = 0;
        }
        // Reached without a trace, or when dropPending stopped at its bound and more may be
        // waiting.
        if (tcflush(fd_, TCIFLUSH) != 0) {
            // Only EIO marks the port as gone; after another error it stays usable and the call
            // just returns -1.
            if (errno == EIO) fail(std::string("went away: ") + std::strerror(errno));
            return -1;
        }
        return 0;
    });
}

int SerialPort::SetCurrentDevice(const char* deviceName) {
    return guarded(0, [&] {
        // Stores the name and nothing else; null becomes an empty name, and the open port stays
        // the same.
        currentDevice_ = deviceName != nullptr ? deviceName : "";
        return 0;
    });
}

}  // namespace comm_host
