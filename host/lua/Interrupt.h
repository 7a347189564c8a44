// Ctrl-C while a script runs ends the script at its next step, with the
// message "interrupted": the device is still cleaned up and the reports are
// still written. A second Ctrl-C ends the process as usual.
#pragma once

struct lua_State;

namespace comm_lua {

class InterruptGuard {
public:
    // Catches SIGINT for `state` until destroyed.
    explicit InterruptGuard(lua_State* state);
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;
};

// Whether Ctrl-C has asked the running script to end: waits end early.
bool interruptRequested();

}  // namespace comm_lua
