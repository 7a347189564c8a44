#include "tool/Interrupt.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>


namespace comm_host::interrupt {
namespace {

int pipeFds[2] = {-1, -1};
volatile sig_atomic_t requested = 0;

// Only async-signal-safe calls here.
void onSigint(int) {
    if (requested != 0) {
        signal(SIGINT, SIG_DFL);
        raise(SIGINT);
        return;
    }
    requested = 1;
    const char byte = 1;
    const ssize_t ignored = write(pipeFds[1], &byte, 1);
    (void)ignored;
}

}  // namespace

void install() {
    if (pipeFds[0] >= 0) return;
    if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;  // without it Ctrl-C keeps its usual effect
    struct sigaction action {};
    action.sa_handler = onSigint;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocking read of standard input ends too
    sigaction(SIGINT, &action, nullptr);
}

bool pending() { return requested != 0; }

void clear() {
    requested = 0;
    char drain[16];
    while (pipeFds[0] >= 0 && read(pipeFds[0], drain, sizeof drain) > 0) {
    }
    // A Ctrl-C that came while draining must stay visible to the watchers.
    if (requested != 0) {
        const char byte = 1;
        const ssize_t ignored = write(pipeFds[1], &byte, 1);
        (void)ignored;
    }
}

int wakeFd() { return pipeFds[0]; }

}  // namespace comm_host::interrupt
