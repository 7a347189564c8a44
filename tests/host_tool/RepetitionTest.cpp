#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>
#include <vector>

#include "tool/CtrlCWatch.h"
#include "tool/Repetition.h"

namespace comm_host {
namespace {

using Clock = std::chrono::steady_clock;

TEST(Repetition, RunsCountRoundsNumberedFromOneAndStopsWhenARoundSaysSo) {
    const struct {
        long count;
        long stopAfter;  // the round that returns false; 0: none
        std::vector<long> rounds;
        bool completed;
    } cases[] = {
        {1, 0, {1}, true},
        {4, 0, {1, 2, 3, 4}, true},
        {4, 2, {1, 2}, false},
        {0, 5, {1, 2, 3, 4, 5}, false},  // until stopped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<long> seen;
        const bool completed = runRounds(c.count, 0, [&](long n) {
            seen.push_back(n);
            return n != c.stopAfter;
        });
        EXPECT_EQ(seen, c.rounds);
        EXPECT_EQ(completed, c.completed);
    }
}

TEST(Repetition, RoundsStartAnIntervalApartAndAnOverrunIsNotMadeUp) {
    std::vector<Clock::time_point> starts;
    runRounds(3, 60, [&](long n) {
        starts.push_back(Clock::now());
        // The first round takes longer than the interval.
        if (n == 1) std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return true;
    });
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_GE(starts[1] - starts[0], std::chrono::milliseconds(150));
    // Start to start from the late round on, not two rounds at once to catch up.
    EXPECT_GE(starts[2] - starts[1], std::chrono::milliseconds(55));
}

TEST(Repetition, CtrlCEndsAnEndlessRunAtItsNextLook) {
    long rounds = 0;
    const bool completed = runRounds(0, 10, [&](long n) {
        rounds = n;
        if (n == 3) raise(SIGINT);  // caught by the watch: the test goes on
        return true;
    });
    EXPECT_FALSE(completed);
    EXPECT_EQ(rounds, 3);
    EXPECT_TRUE(ctrlCPressed());
    // A new watch starts afresh, and a pause is cut short by Ctrl-C.
    const CtrlCWatch watch;
    EXPECT_FALSE(ctrlCPressed());
    raise(SIGINT);
    const auto before = Clock::now();
    EXPECT_FALSE(pauseUnlessCtrlC(10000));
    EXPECT_LT(Clock::now() - before, std::chrono::seconds(5));
}

}  // namespace
}  // namespace comm_host
