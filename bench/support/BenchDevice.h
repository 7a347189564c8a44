// A device object wired to the lean host and the looping port, configured
// as a host would configure it.
#pragma once

#include <string>
#include <vector>

#include "frame/DevCtrl.h"
#include "support/BenchHost.h"
#include "support/LoopPort.h"

namespace bench_support {

// Indices of the six settings, in the order the configuration holds them.
enum Setting { PROTOCOL, END_MODE, WAIT, STOP_CHAR, STOP_LENGTH, START_CHAR };

struct BenchDevice {
    // settings: protocol, end mode, wait, stop char, stop length, start char.
    explicit BenchDevice(const std::vector<int>& settings = {1, 1, 500, 13, 8, 2});
    ~BenchDevice();
    BenchDevice(const BenchDevice&) = delete;
    BenchDevice& operator=(const BenchDevice&) = delete;

    // DevIOCtrl as the host calls it.
    int run(const std::string& command) { return ctrl.DevIOCtrl(command.c_str()); }
    // One poll that asks for both channels.
    int poll();

    BenchHost host;
    LoopPort port;
    CDevCtrl ctrl;
};

}  // namespace bench_support
