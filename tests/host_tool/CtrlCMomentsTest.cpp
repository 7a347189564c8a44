// A Ctrl-C may come at any moment of a wait: before its look at the flag the
// handler raises, between that look and the poll(2) that waits, or during the
// poll. Sent at many moments in a row, each one must end the wait. A press
// that slips through such a gap leaves the wait to run its own long time (or
// for ever, for the wait for a port): a wait still going long after its
// press has missed it, and a rescue then ends it another way, which the
// case also tells by its result.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "TempDirectory.h"
#include "port/SerialPort.h"
#include "tool/CtrlCWatch.h"
#include "tool/Interrupt.h"
#include "tool/Reconnect.h"
#include "tool/Repetition.h"

namespace comm_host {
namespace {

using Clock = std::chrono::steady_clock;

// A wait that missed its press has not ended this long after it, while one
// that took it ends in microseconds; the waits themselves are longer still.
constexpr auto MISSED_AFTER = std::chrono::seconds(5);
constexpr unsigned int LONG_MS = 20000;
// The waiting thread begins the wait this long after a round's start, and
// the press is sent this far apart from that start on, MOMENTS times:
// from well before the wait to well into it, the signal's own delivery
// time and its jitter spreading the moments further.
constexpr std::chrono::nanoseconds RUN_UP{4000};
constexpr std::chrono::nanoseconds STEP{10};
constexpr int MOMENTS = 1500;

struct WaitCase {
    const char* name;
    bool watched;                    // inside a CtrlCWatch; otherwise the request (Interrupt.h)
    std::function<bool()> cutShort;  // runs the wait: true when Ctrl-C ended it
    std::function<void()> rescue;    // ends a wait that missed its Ctrl-C; none: it ends in its time
};

void spinUntil(Clock::time_point when) {
    while (Clock::now() < when) {
    }
}

// A thread that presses Ctrl-C for the waiting one, once per round, a given
// time after the round's start; and notes and rescues a wait that missed it.
class Presser {
public:
    explicit Presser(std::function<void()> rescue)
        : waiter_(pthread_self()), rescue_(std::move(rescue)), thread_([this] { run(); }) {}
    ~Presser() {
        std::unique_lock<std::mutex> hold(lock_);
        quit_ = true;
        changed_.notify_all();
        hold.unlock();
        thread_.join();
    }
    Presser(const Presser&) = delete;
    Presser& operator=(const Presser&) = delete;

    // Starts a round: the press goes `delay` after `start`.
    void arm(Clock::time_point start, std::chrono::nanoseconds delay) {
        const std::lock_guard<std::mutex> hold(lock_);
        start_ = start;
        delay_ = delay;
        ended_ = false;
        sent_ = false;
        missed_ = false;
        ++round_;
        changed_.notify_all();
    }
    // Ends the round once the press is sent (and so, on this thread,
    // handled); whether the wait missed it.
    bool waitEnded() {
        std::unique_lock<std::mutex> hold(lock_);
        ended_ = true;
        changed_.notify_all();
        changed_.wait(hold, [this] { return sent_; });
        return missed_;
    }

private:
    void run() {
        long seen = 0;
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            changed_.wait(hold, [&] { return quit_ || round_ != seen; });
            if (quit_) return;
            seen = round_;
            const Clock::time_point at = start_ + delay_;
            hold.unlock();
            spinUntil(at);
            pthread_kill(waiter_, SIGINT);
            hold.lock();
            sent_ = true;
            changed_.notify_all();
            // The next round may be armed before this thread looks again.
            const auto over = [&] { return ended_ || round_ != seen; };
            if (!changed_.wait_for(hold, MISSED_AFTER, over)) {
                missed_ = true;
                if (rescue_) {
                    hold.unlock();
                    rescue_();
                    hold.lock();
                }
            }
        }
    }

    pthread_t waiter_;
    std::function<void()> rescue_;
    std::mutex lock_;
    std::condition_variable changed_;
    long round_ = 0;
    Clock::time_point start_;
    std::chrono::nanoseconds delay_{0};
    bool ended_ = false;
    bool sent_ = false;
    bool missed_ = false;
    bool quit_ = false;
    std::thread thread_;
};

void expectEveryMomentEndsTheWait(const WaitCase& c) {
    SCOPED_TRACE(c.name);
    Presser presser(c.rescue);
    for (int moment = 0; moment < MOMENTS; ++moment) {
        // A press within a watch stays noted after it; an empty watch forgets it.
        { const CtrlCWatch afresh; }
        bool cut = false;
        {
            const std::unique_ptr<CtrlCWatch> watch(c.watched ? new CtrlCWatch : nullptr);
            // Later than the presser takes to wake, so that it spins by then.
            const Clock::time_point start = Clock::now() + std::chrono::microseconds(200);
            presser.arm(start, moment * STEP);
            spinUntil(start + RUN_UP);
            cut = c.cutShort();
            cut = !presser.waitEnded() && cut;
        }
        interrupt::clear();
        ASSERT_TRUE(cut) << "a Ctrl-C " << (moment * STEP - RUN_UP).count() << " ns from the wait's start did not end it";
    }
}

TEST(CtrlCMoments, EveryWaitForCtrlCEndsWhateverMomentItComes) {
    interrupt::install();
    const host_tool_tests::TempDirectory dir;

    const WaitCase pauses[] = {
        {"a pause within a watch", true, [] { return !pauseUnlessCtrlC(LONG_MS); }, nullptr},
        {"a pause outside one", false, [] { return !pauseUnlessCtrlC(LONG_MS); }, nullptr},
        {"the interval of endless rounds", false,
         [] {
             long rounds = 0;
             runRounds(0, LONG_MS, [&](long n) {
                 rounds = n;
                 return n < 2;
             });
             return rounds < 2;  // none when the press came before the first
         },
         nullptr},
    };
    for (const WaitCase& c : pauses) expectEveryMomentEndsTheWait(c);

    // A port that never appears; the rescue puts something there that is
    // no serial port, which ends the wait with another reason.
    const std::string missing = dir.file("ttyMissing");
    const WaitCase reconnect{"the wait for a missing port", false,
                             [&] {
                                 std::ostringstream notes;
                                 std::string error;
                                 const bool none = openOrAwaitPort(missing, PortSettings{}, notes, error) == nullptr;
                                 std::remove(missing.c_str());
                                 return none && error.find("stopped waiting") != std::string::npos;
                             },
                             [&] { std::ofstream(missing) << "no port"; }};
    expectEveryMomentEndsTheWait(reconnect);

    // A receive from a silent line; the rescue sends a byte, which the
    // receive then returns.
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    std::string error;
    const std::unique_ptr<SerialPort> port = SerialPort::adopt(slave, PortSettings{}, error);
    ASSERT_NE(port, nullptr) << error;
    port->setCancelSource(interrupt::wakeFd(), &interrupt::pending);
    const WaitCase receive{"a receive",
                           false,
                           [&] {
                               unsigned char buffer[16];
                               int count = sizeof buffer;
                               const int placed = port->ReadData(buffer, &count, LONG_MS);
                               return placed == 0 && count == 0;
                           },
                           [&] { ASSERT_EQ(::write(master, "x", 1), 1); }};
    expectEveryMomentEndsTheWait(receive);
    ::close(master);
}

}  // namespace
}  // namespace comm_host
