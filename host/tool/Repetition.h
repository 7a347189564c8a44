// --repeat and --interval: rounds of work at a steady pace.
#pragma once

#include <functional>

namespace comm_host {

// Runs `round` `count` times, or until Ctrl-C when `count` is 0. Rounds
// start `intervalMs` apart, start to start, so that a poll keeps its rate
// whatever a round takes; a round that overruns is followed at once, with no
// burst to catch up. `round` gets the round number from 1 and returns false
// to stop. Returns false when a round stopped the run or Ctrl-C ended it
// before `count` rounds. An endless run watches for Ctrl-C (CtrlCWatch.h).
// `beforePause`, if given, is called before each wait for the next round.
bool runRounds(long count, unsigned int intervalMs, const std::function<bool(long round)>& round,
               const std::function<void()>& beforePause = {});

}  // namespace comm_host
