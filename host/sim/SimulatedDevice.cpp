/*
 * Runs a device behaviour on a thread of its own at the master end of a pseudo-terminal, whose
 * slave path serves as the port. Starting builds everything inside one State and launches the
 * thread last; stopping writes to a pipe and joins the thread. Owner and thread share that State,
 * with the failure text behind a lock.
 */
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "port/LineSetup.h"
#include "sim/DeviceLine.h"
#include "sim/Simulator.h"

namespace comm_host {
namespace {

// Resetting to -1 makes a second call harmless and lets descriptors that were never opened pass.
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

bool setNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

}  // namespace

struct SimulatedDevice::State {
    int masterFd = -1;
    int slaveFd = -1;  // held open so the master never sees a hang-up between port sessions
    int stopPipe[2] = {-1, -1};
    std::string path;
    std::unique_ptr<DeviceBehaviour> behaviour;
    std::unique_ptr<DeviceLine> line;
    std::thread thread;
    mutable std::mutex failureLock;
    std::string failure;

    // Also cleans up when start() gives up halfway. The thread must have been joined by now: it
    // uses these descriptors, and destroying a joinable std::thread ends the program.
    ~State() {
        closeFd(masterFd);
        closeFd(slaveFd);
        closeFd(stopPipe[0]);
        closeFd(stopPipe[1]);
    }
};

SimulatedDevice::SimulatedDevice(std::unique_ptr<State> state) : state_(std::move(state)) {}

// The thread works on the State through a plain pointer, so it has to end before state_ is
// released.
SimulatedDevice::~SimulatedDevice() { stop(); }

const std::string& SimulatedDevice::portPath() const { return state_->path; }

bool SimulatedDevice::failed() const { return !failure().empty(); }

// Returns a copy made under the lock, because the thread may set the text at any moment.
std::string SimulatedDevice::failure() const {
    const std::lock_guard<std::mutex> hold(state_->failureLock);
    return state_->failure;
}

void SimulatedDevice::stop() {
    // A second call finds nothing to join. A thread whose behaviour has already returned is still
    // joinable and is joined here.
    if (!state_->thread.joinable()) return;
    const char wake = 1;
    // The byte stays in the pipe until it is read, so the wake-up is not lost if the thread is not
    // waiting yet. Only an interrupted write is repeated.
    while (::write(state_->stopPipe[1], &wake, 1) < 0 && errno == EINTR) {
    }
    state_->thread.join();
}

std::unique_ptr<SimulatedDevice> SimulatedDevice::start(std::unique_ptr<DeviceBehaviour> behaviour,
                                                        const DeviceOptions& options, std::string& error) {
    const PortSettings& settings = options.line;
    auto state = std::make_unique<State>();
    char name[256] = {};
    if (openpty(&state->masterFd, &state->slaveFd, name, nullptr, nullptr) != 0) {
        error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        return nullptr;
    }
    state->path = name;
    std::string reason;
    // The slave is made raw here as well, so that bytes pass unchanged even
    // before a port configures it.
    if (!configureLine(state->slaveFd, settings, reason)) {
        error = "cannot configure the simulated device's line: " + reason;
        return nullptr;
    }
    if (pipe2(state->stopPipe, O_CLOEXEC | O_NONBLOCK) != 0 || !setNonBlocking(state->masterFd)) {
        error = std::string("cannot set up the simulated device: ") + std::strerror(errno);
        return nullptr;
    }
    // openpty takes no close-on-exec flag, so it is set afterwards; a program executed later then
    // does not hold the terminal open.
    fcntl(state->masterFd, F_SETFD, FD_CLOEXEC);
    fcntl(state->slaveFd, F_SETFD, FD_CLOEXEC);
    state->behaviour = std::move(behaviour);
    state->line = std::make_unique<DeviceLine>(state->masterFd, state->stopPipe[0], options);
    // Moving the unique_ptr into the returned object leaves the State at the same address, so this
    // pointer stays valid.
    State* running = state.get();
    state->thread = std::thread([running] {
        // A device that broke stops answering, like a real one; the
        // reason is kept for the run to tell.
        try {
            // An exception leaving the thread's function would end the whole program, hence both
            // handlers. A normal return leaves the failure text empty, so failed() stays false.
            running->behaviour->run(*running->line);
        } catch (const std::exception& e) {
            const std::lock_guard<std::mutex> hold(running->failureLock);
            running->failure = e.what();
        } catch (...) {
            const std::lock_guard<std::mutex> hold(running->failureLock);
            running->failure = "the simulated device broke off";
        }
    });
    return std::unique_ptr<SimulatedDevice>(new SimulatedDevice(std::move(state)));
}

}  // namespace comm_host
