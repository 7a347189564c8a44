// A simulated device whose behaviour is a test's lambda, on the far side of
// a real pseudo-terminal with the port opened on it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "port/SerialPort.h"
#include "sim/DeviceLine.h"
#include "sim/Simulator.h"

namespace host_test {

class LambdaDevice final : public comm_host::DeviceBehaviour {
public:
    explicit LambdaDevice(std::function<void(comm_host::DeviceLine&)> body) : body_(std::move(body)) {}
    void run(comm_host::DeviceLine& line) override { body_(line); }

private:
    std::function<void(comm_host::DeviceLine&)> body_;
};

struct DeviceOnPort {
    std::unique_ptr<comm_host::SimulatedDevice> device;
    std::unique_ptr<comm_host::SerialPort> port;

    ~DeviceOnPort() { port.reset(); }  // the port lets go before the device stops
};

// Starts `device` (a built-in name, or "" for `body`) and opens the port on
// it, with the device's line settings unless `portLine` names others (the
// pseudo-terminals of some kernels take 8N1 only).
inline void startOnPort(DeviceOnPort& into, const comm_host::DeviceOptions& options, const std::string& name,
                        std::function<void(comm_host::DeviceLine&)> body = {},
                        const comm_host::PortSettings* portLine = nullptr) {
    std::string error;
    into.device = name.empty()
                      ? comm_host::SimulatedDevice::start(std::make_unique<LambdaDevice>(std::move(body)), options, error)
                      : comm_host::startSimulator(name, options, error);
    ASSERT_TRUE(into.device) << error;
    into.port = comm_host::SerialPort::open(into.device->portPath(), portLine ? *portLine : options.line, error);
    ASSERT_TRUE(into.port) << error;
}

}  // namespace host_test
