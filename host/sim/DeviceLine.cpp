#include "sim/DeviceLine.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "sim/LineFaults.h"

namespace comm_host {
namespace {

// A second seed for the other direction, so that the two directions draw
// from streams of their own (splitmix64's step).
std::uint64_t otherSeed(std::uint64_t seed) {
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace

DeviceLine::DeviceLine(int masterFd, int stopFd, const DeviceOptions& options)
    : masterFd_(masterFd), stopFd_(stopFd), options_(options), characterTime_(characterTime(options.line)) {
    if (options.faults.any()) {
        sendFaults_ = std::make_unique<FaultStream>(options.faults, options.seed);
        receiveFaults_ = std::make_unique<FaultStream>(options.faults, otherSeed(options.seed));
    }
}

DeviceLine::~DeviceLine() = default;

bool DeviceLine::await(short events, int timeoutMs, bool& ready) {
    ready = false;
    for (;;) {
        pollfd fds[2] = {{masterFd_, events, 0}, {stopFd_, POLLIN, 0}};
        const int rc = ::poll(fds, 2, timeoutMs);
        if (rc < 0 && errno == EINTR) continue;
        if (rc < 0 || (fds[1].revents & POLLIN) != 0) return false;
        if (rc == 0) return true;
        if ((fds[0].revents & events) != 0) {
            ready = true;
            return true;
        }
        // The line itself broke: nothing more to serve, wait for stop().
        pollfd stopOnly{stopFd_, POLLIN, 0};
        while (::poll(&stopOnly, 1, -1) < 0 && errno == EINTR) {
        }
        return false;
    }
}

bool DeviceLine::sleepUntil(Clock::time_point when) {
    for (;;) {
        const auto left = when - Clock::now();
        if (left <= Clock::duration::zero()) return true;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec span{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        pollfd stopOnly{stopFd_, POLLIN, 0};
        const int rc = ::ppoll(&stopOnly, 1, &span, nullptr);
        if (rc > 0 || (rc < 0 && errno != EINTR)) return false;
    }
}

bool DeviceLine::stopping() const {
    pollfd stopOnly{stopFd_, POLLIN, 0};
    return ::poll(&stopOnly, 1, 0) > 0;
}

bool DeviceLine::pause(int ms) {
    if (ms >= 0) return sleepUntil(Clock::now() + std::chrono::milliseconds(ms));
    pollfd stopOnly{stopFd_, POLLIN, 0};
    while (::poll(&stopOnly, 1, -1) < 0 && errno == EINTR) {
    }
    return false;
}

DeviceLine::Clock::time_point DeviceLine::sendingEnds() const { return std::max(Clock::now(), sendFreeAt_); }

bool DeviceLine::receive(std::vector<unsigned char>& into, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        // Take in whatever the host has written, each byte stamped with the
        // moment it would be through the wire.
        unsigned char chunk[1024];
        ssize_t n = 0;
        while ((n = ::read(masterFd_, chunk, sizeof chunk)) > 0) {
            std::vector<unsigned char> bytes = receiveFaults_ ? receiveFaults_->passBytes(chunk, static_cast<size_t>(n))
                                                              : std::vector<unsigned char>(chunk, chunk + n);
            const bool paced = options_.timing == LineTiming::Line;
            auto at = std::max(Clock::now(), receiveFreeAt_);
            for (unsigned char byte : bytes) {
                if (paced) at += characterTime_;
                arriving_.push_back({at, byte});
            }
            receiveFreeAt_ = at;
        }
        if (!arriving_.empty()) {
            const auto first = arriving_.front().first;
            if (timeoutMs >= 0 && first > deadline) return sleepUntil(deadline);
            if (!sleepUntil(first)) return false;
            const auto now = Clock::now();
            while (!arriving_.empty() && arriving_.front().first <= now) {
                into.push_back(arriving_.front().second);
                arriving_.pop_front();
            }
            return true;
        }
        int waitMs = timeoutMs;
        if (timeoutMs >= 0) {
            waitMs = static_cast<int>(
                std::chrono::ceil<std::chrono::milliseconds>(std::max(deadline - Clock::now(), Clock::duration::zero()))
                    .count());
        }
        bool ready = false;
        if (!await(POLLIN, waitMs, ready)) return false;
        if (!ready) return true;
    }
}

bool DeviceLine::transmit(const unsigned char* bytes, size_t count) {
    const bool paced = options_.timing == LineTiming::Line;
    auto start = std::max(Clock::now(), sendFreeAt_);
    size_t sent = 0;
    while (sent < count) {
        size_t ready = count;
        if (paced) {
            // A byte is on the far side once its stop bit is through.
            if (!sleepUntil(start + characterTime_ * static_cast<long long>(sent + 1))) return false;
            const auto through = static_cast<size_t>((Clock::now() - start) / characterTime_);
            ready = std::min(count, std::max(through, sent + 1));
        }
        const ssize_t n = ::write(masterFd_, bytes + sent, ready - sent);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
        bool room = false;
        if (!await(POLLOUT, -1, room)) return false;
        // The host stopped reading for a while: go on at the line's pace
        // from here rather than in one burst.
        start = Clock::now() - characterTime_ * static_cast<long long>(sent);
    }
    sendFreeAt_ = paced ? Clock::time_point(start + characterTime_ * static_cast<long long>(count)) : Clock::now();
    return true;
}

bool DeviceLine::send(const unsigned char* bytes, size_t count) {
    if (!sendFaults_) return transmit(bytes, count);
    const std::vector<unsigned char> out = sendFaults_->passBytes(bytes, count);
    const FaultStream::Reply fate = sendFaults_->passReply(out.size());
    if (fate.silenced) return true;
    if (fate.splitAt == 0) return transmit(out.data(), out.size());
    // What the host's port or a device takes for the end of a reply, and a
    // margin for a reader that the scheduler keeps waiting: the cut must show
    // on a loaded machine too, and such delays do not shrink with the gap.
    constexpr unsigned int schedulerMarginMs = 100;
    const auto pause = std::chrono::milliseconds(std::max(replyGapMs(settings()), frameSilenceMs(settings())) +
                                                 schedulerMarginMs);
    return transmit(out.data(), fate.splitAt) && sleepUntil(sendingEnds() + pause) &&
           transmit(out.data() + fate.splitAt, out.size() - fate.splitAt);
}

}  // namespace comm_host
