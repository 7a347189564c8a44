#include "tool/CtrlCWatch.h"

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <chrono>

#include "tool/Interrupt.h"

namespace comm_host {
namespace {

volatile sig_atomic_t interrupted = 0;
struct sigaction previous {};
int watches = 0;

extern "C" void onInterrupt(int) {
    if (interrupted != 0) {
        signal(SIGINT, SIG_DFL);
        raise(SIGINT);
        return;
    }
    interrupted = 1;
}

}  // namespace

CtrlCWatch::CtrlCWatch() {
    if (watches++ > 0) return;
    interrupted = 0;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a wait in poll(2) ends at once
    sigaction(SIGINT, &action, &previous);
}

CtrlCWatch::~CtrlCWatch() {
    if (--watches > 0) return;
    sigaction(SIGINT, &previous, nullptr);
}

bool ctrlCPressed() { return interrupted != 0 || interrupt::pending(); }

bool pauseUnlessCtrlC(unsigned int ms) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    // Slices, so that a Ctrl-C that arrives between two looks is not slept through.
    constexpr long SLICE_MS = 50;
    while (!ctrlCPressed()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return true;
        ::poll(nullptr, 0, static_cast<int>(std::min(left, SLICE_MS)));
    }
    return false;
}

}  // namespace comm_host
