#include "tool/CtrlCWatch.h"

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <climits>

#include "tool/Interrupt.h"

namespace comm_host {
namespace {

interrupt::Press press;
struct sigaction previous {};
int watches = 0;

extern "C" void onInterrupt(int) {
    if (press.noted != 0) {
        signal(SIGINT, SIG_DFL);
        raise(SIGINT);
        return;
    }
    press.note();
}

}  // namespace

CtrlCWatch::CtrlCWatch() {
    if (watches++ > 0) return;
    // Afresh before the handler goes in: a press in between goes to the
    // handler before, whose request ctrlCPressed() sees as well.
    press.open();
    press.forget();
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

bool ctrlCPressed() { return press.noted != 0 || interrupt::pending(); }

bool pauseUnlessCtrlC(unsigned int ms) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    // Both presses' pipes are watched (poll skips the one not made yet): a
    // Ctrl-C after the look at the flags still ends the wait.
    while (!ctrlCPressed()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return true;
        pollfd p[2] = {{press.fd(), POLLIN, 0}, {interrupt::wakeFd(), POLLIN, 0}};
        ::poll(p, 2, static_cast<int>(std::min<decltype(left)>(left, INT_MAX)));
    }
    return false;
}

}  // namespace comm_host
