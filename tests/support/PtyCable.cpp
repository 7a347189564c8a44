/*
 * Joins two pseudo-terminals by copying bytes between their master sides on one relay thread.
 * Programs open the slave paths; what one writes there is read from that end's master and written
 * to the other master, which makes it input for the other program. make() prepares both ends and
 * the stop pipe before starting the thread, and stop() writes to that pipe and joins. Both the
 * relay loop and its blocked writes watch the pipe, so a full far side cannot hold up a stop.
 */
#include "tests/support/PtyCable.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace testing_support {

struct PtyCable::State {
    struct End {
        int master = -1;
        int slave = -1;  // held open so the master never reads EIO between openers
        std::string path;
    };
    End ends[2];
    // The -1 values mark descriptors not opened yet, so the destructor can clean up after a make()
    // that failed halfway.
    int stopPipe[2] = {-1, -1};
    std::thread relay;

    ~State() {
        for (End& end : ends) {
            if (end.master >= 0) ::close(end.master);
            if (end.slave >= 0) ::close(end.slave);
        }
        for (int fd : stopPipe)
            if (fd >= 0) ::close(fd);
    }

    // Writes every byte unless the cable is stopping; a full far side is
    // waited for, never dropped from.
    bool writeAll(int fd, const char* bytes, size_t count) const {
        while (count > 0) {
            pollfd p[2] = {{fd, POLLOUT, 0}, {stopPipe[0], POLLIN, 0}};
            if (::poll(p, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            if (p[1].revents != 0) return false;
            const ssize_t n = ::write(fd, bytes, count);
            if (n < 0) {
                // The masters are non-blocking, so a full one gives EAGAIN and the loop goes back
                // to poll to wait for room or a stop.
                if (errno == EAGAIN || errno == EINTR) continue;
                return false;
            }
            // A write may take part of the data: if 4 of 10 bytes go out, the next turn sends the
            // remaining 6 from the fifth byte on.
            bytes += n;
            count -= static_cast<size_t>(n);
        }
        return true;
    }

    void run() {
        char buffer[4096];
        for (;;) {
            pollfd p[3] = {{ends[0].master, POLLIN, 0}, {ends[1].master, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
            if (::poll(p, 3, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            // The byte stays unread in the pipe, so a stop noticed inside writeAll or here ends
            // the thread either way.
            if (p[2].revents != 0) return;
            for (int i = 0; i < 2; ++i) {
                if ((p[i].revents & POLLIN) == 0) continue;
                const ssize_t n = ::read(ends[i].master, buffer, sizeof buffer);
                // Index 1 - i picks the opposite end: 0 feeds 1 and 1 feeds 0. False from writeAll
                // means a stop or a failed write, and both end the relay.
                if (n > 0 && !writeAll(ends[1 - i].master, buffer, static_cast<size_t>(n))) return;
            }
            // An error or hang-up without data: wait a little instead of
            // spinning on it (the held slave ends make this rare).
            if (((p[0].revents | p[1].revents) & POLLIN) == 0) {
                pollfd s{stopPipe[0], POLLIN, 0};
                if (::poll(&s, 1, 10) > 0) return;
            }
        }
    }
};

std::unique_ptr<PtyCable> PtyCable::make(std::string& error) {
    auto state = std::make_unique<State>();
    for (State::End& end : state->ends) {
        char name[256] = {};
        if (::openpty(&end.master, &end.slave, name, nullptr, nullptr) != 0) {
            error = std::string("openpty: ") + std::strerror(errno);
            return nullptr;
        }
        end.path = name;
        termios raw{};
        // The mode belongs to the terminal, not to the descriptor, so it also applies to a program
        // that opens the path later.
        if (::tcgetattr(end.slave, &raw) == 0) {
            ::cfmakeraw(&raw);  // no echo and no line editing before an opener sets its own mode
            ::tcsetattr(end.slave, TCSANOW, &raw);
        }
        ::fcntl(end.master, F_SETFL, ::fcntl(end.master, F_GETFL) | O_NONBLOCK);
    }
    if (::pipe(state->stopPipe) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return nullptr;
    }
    State* relay = state.get();
    state->relay = std::thread([relay] { relay->run(); });
    return std::unique_ptr<PtyCable>(new PtyCable(std::move(state)));
}

PtyCable::PtyCable(std::unique_ptr<State> state) : state_(std::move(state)) {}

PtyCable::~PtyCable() { stop(); }

const std::string& PtyCable::firstPath() const { return state_->ends[0].path; }
const std::string& PtyCable::secondPath() const { return state_->ends[1].path; }

void PtyCable::stop() {
    // After the join the thread is no longer joinable, which turns repeated calls, including the
    // destructor's, into no-ops.
    if (!state_->relay.joinable()) return;
    const char byte = 0;
    while (::write(state_->stopPipe[1], &byte, 1) < 0 && errno == EINTR) {
    }
    state_->relay.join();
}

}  // namespace testing_support
