// Ctrl-C as a request, not an end: SIGINT raises a flag and makes a file
// descriptor readable, which the port and the prompt watch, so that the
// wait in progress ends early and the session goes on. A second Ctrl-C
// while the first is still unanswered ends the process as usual, for the
// case that nothing is watching.
#pragma once

#include <signal.h>

namespace comm_host::interrupt {

// Installs the SIGINT handler (once; later calls do nothing).
void install();
bool pending();
// Answers the request: the flag drops and the descriptor is drained.
void clear();
// Readable while a request is pending; -1 before install().
int wakeFd();

// How a SIGINT handler notes a press (the one above, and CtrlCWatch's): a
// flag, and a byte in a non-blocking pipe. A wait that polls the pipe ends
// even when the press comes between its look at the flag and its poll(2),
// which a flag alone cannot tell it. Kept in static storage, set up by open()
// before the handler goes in.
struct Press {
    volatile sig_atomic_t noted = 0;
    int fds[2] = {-1, -1};

    // Makes the pipe (once); false without one.
    bool open();
    // From the handler: async-signal-safe.
    void note();
    // The flag drops and the pipe is drained; a press meanwhile stays noted.
    void forget();
    // Readable while noted; -1 before open().
    int fd() const { return fds[0]; }
};

}  // namespace comm_host::interrupt
