#include "tool/Repetition.h"

#include <chrono>
#include <memory>

#include "tool/CtrlCWatch.h"

namespace comm_host {

bool runRounds(long count, unsigned int intervalMs, const std::function<bool(long round)>& round,
               const std::function<void()>& beforePause) {
    using Clock = std::chrono::steady_clock;
    // Only an endless run takes Ctrl-C as its end; a counted one keeps Ctrl-C's
    // usual sense (the command in progress is cancelled, the run interrupted).
    std::unique_ptr<CtrlCWatch> watch;
    if (count == 0) watch = std::make_unique<CtrlCWatch>();
    auto next = Clock::now();
    for (long n = 1; count == 0 || n <= count; ++n) {
        if (n > 1) {
            const auto now = Clock::now();
            if (next > now) {
                const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
                if (beforePause) beforePause();
                if (!pauseUnlessCtrlC(static_cast<unsigned int>(wait))) return false;
            } else {
                next = now;
            }
        }
        if (ctrlCPressed()) return false;
        next += std::chrono::milliseconds(intervalMs);
        if (!round(n)) return false;
    }
    return true;
}

}  // namespace comm_host
