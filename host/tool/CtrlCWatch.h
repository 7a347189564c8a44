// Ctrl-C where it is the expected end of a run: endless rounds (--repeat 0,
// --poll 0), the monitor, the wait for a port to come back. Within a watch,
// Ctrl-C neither kills the process nor cancels the command in progress (as
// it does elsewhere, see Interrupt.h): it is noted, the run stops at its
// next look, once the command in progress has ended by its own wait time,
// and the tool ends as usual with the status of what ran. A second Ctrl-C
// before that look ends the process at once.
#pragma once

namespace comm_host {

class CtrlCWatch {
public:
    CtrlCWatch();   // catches Ctrl-C from here on; an outermost watch starts afresh
    ~CtrlCWatch();  // gives it back to whoever had it before
    CtrlCWatch(const CtrlCWatch&) = delete;
    CtrlCWatch& operator=(const CtrlCWatch&) = delete;
};

// Whether Ctrl-C was pressed during a watch (it stays noted once the watch is
// over, so that the rest of the run is skipped too), or outside one and not
// yet answered.
bool ctrlCPressed();

// Sleeps `ms` milliseconds; returns false at once, early, on Ctrl-C.
bool pauseUnlessCtrlC(unsigned int ms);

}  // namespace comm_host
