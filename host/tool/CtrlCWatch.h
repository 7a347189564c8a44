// Ctrl-C during the tool's open-ended runs (--repeat 0, --poll 0, --monitor,
// waiting for a port to come back). Within a watch, Ctrl-C does not kill the
// process with the device object in the middle of a call: it is noted, the
// run stops at its next look, and the tool cleans up and ends as usual. A
// second Ctrl-C before that look ends the process at once. A handler that
// was there before the watch still hears every Ctrl-C (it may cancel the
// port's wait, say), so the watch only adds the noting.
#pragma once

namespace comm_host {

class CtrlCWatch {
public:
    CtrlCWatch();   // catches Ctrl-C from here on; an outermost watch starts afresh
    ~CtrlCWatch();  // gives it back to whoever had it before
    CtrlCWatch(const CtrlCWatch&) = delete;
    CtrlCWatch& operator=(const CtrlCWatch&) = delete;
};

// Whether Ctrl-C was pressed during a watch. It stays noted once the watch
// is over, so that the rest of the run is skipped too.
bool ctrlCPressed();

// Sleeps `ms` milliseconds; returns false at once, early, on Ctrl-C.
bool pauseUnlessCtrlC(unsigned int ms);

}  // namespace comm_host
