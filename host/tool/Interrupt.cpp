#include "tool/Interrupt.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace comm_host::interrupt {
namespace {

Press request;

// Only async-signal-safe calls here.
void onSigint(int) {
    if (request.noted != 0) {
        signal(SIGINT, SIG_DFL);
        raise(SIGINT);
        return;
    }
    request.note();
}

}  // namespace

bool Press::open() {
    if (fds[0] >= 0) return true;
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        fds[0] = fds[1] = -1;
        return false;
    }
    // Once, on the thread that waits, before any handler can note a press:
    // ThreadSanitizer's runtime (clang 14) sets up a thread's signal state
    // in its first blocking call, and a signal that comes while it does so
    // is dropped. Left to the first wait, that is the moment a Ctrl-C is
    // most likely to come (right after "Ctrl-C to stop").
    pollfd p{fds[0], POLLIN, 0};
    ::poll(&p, 1, 0);
    return true;
}

void Press::note() {
    noted = 1;
    const char byte = 1;
    const ssize_t ignored = write(fds[1], &byte, 1);  // a full pipe is readable already
    (void)ignored;
}

void Press::forget() {
    noted = 0;
    char drain[16];
    while (fds[0] >= 0 && read(fds[0], drain, sizeof drain) > 0) {
    }
    // A press that came while draining must stay visible to the waits.
    if (noted != 0) note();
}

void install() {
    if (request.fd() >= 0) return;
    if (!request.open()) return;  // without it Ctrl-C keeps its usual effect
    struct sigaction action {};
    action.sa_handler = onSigint;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocking read of standard input ends too
    sigaction(SIGINT, &action, nullptr);
}

bool pending() { return request.noted != 0; }

void clear() { request.forget(); }

int wakeFd() { return request.fd(); }

}  // namespace comm_host::interrupt
