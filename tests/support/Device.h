// A device object wired to the fake host and the scripted port, as most
// tests need it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frame/DevCtrl.h"
#include "frame/DevCtrlTesting.h"
#include "tests/support/ConfigBlob.h"
#include "tests/support/FakeHost.h"
#include "tests/support/FakePort.h"

namespace testing_support {

struct Device {
    // settings: protocol, end mode, wait, stop char, stop length, start char.
    explicit Device(const std::vector<int>& settings = {1, 1, 500, 13, 8, 2}, bool withPort = true);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // DevIOCtrl as the host calls it.
    int run(const std::string& command) { return ctrl->DevIOCtrl(command.c_str()); }
    QOLT_DATA& data() { return DevCtrlTesting::context(*ctrl); }
    int setting(int index) const;

    FakeHost host;
    FakePort port;
    std::unique_ptr<CDevCtrl> ctrl;
};

}  // namespace testing_support
