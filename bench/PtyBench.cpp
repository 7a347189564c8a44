// Round trips over a real pseudo-terminal to the simulated echo device: the
// driver's SENDANDRECV through the host's termios port, against the least a
// program can do on the same pty (write, poll, read). Both pay the same
// kernel and device-thread costs, so their ratio is what the port and the
// driver add.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "frame/DevCtrl.h"
#include "port/LineSetup.h"
#include "port/SerialPort.h"
#include "sim/Simulator.h"
#include "support/BenchHost.h"
#include "support/Expect.h"
#include "tests/support/Device.h"

using bench_support::expect;

namespace {

constexpr int REQUEST_BYTES = 8;
const char REQUEST_HEX[] = "0102030405060708";

comm_host::PortSettings lineSettings() {
    comm_host::PortSettings settings;
    settings.baud = 921600;
    return settings;
}

// One echo device for the whole run; both benchmarks talk to its pty.
comm_host::SimulatedDevice* echoDevice(std::string& error) {
    static std::unique_ptr<comm_host::SimulatedDevice> device =
        comm_host::startSimulator("echo", lineSettings(), error);
    return device.get();
}

// Reads until `want` bytes came or a poll waits a second in vain.
bool readAll(int fd, unsigned char* buffer, int want) {
    int have = 0;
    while (have < want) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) return false;
        const ssize_t n = read(fd, buffer + have, static_cast<size_t>(want - have));
        if (n < 0) return false;
        have += static_cast<int>(n);
    }
    return true;
}

void Pty_BareLoop(benchmark::State& state) {
    std::string error;
    comm_host::SimulatedDevice* device = echoDevice(error);
    if (!expect(state, device != nullptr, "no echo device: " + error)) return;
    const int fd = open(device->portPath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (!expect(state, fd >= 0, "cannot open " + device->portPath())) return;
    if (!expect(state, comm_host::configureLine(fd, lineSettings(), error), error)) {
        close(fd);
        return;
    }
    const unsigned char request[REQUEST_BYTES] = {1, 2, 3, 4, 5, 6, 7, 8};
    unsigned char reply[REQUEST_BYTES];
    for (auto _ : state) {
        if (write(fd, request, REQUEST_BYTES) != REQUEST_BYTES || !readAll(fd, reply, REQUEST_BYTES)) {
            state.SkipWithError("the echo did not come back");
            break;
        }
    }
    close(fd);
}

// Hex protocol, reply by length: the 8-byte request comes back as the reply.
void Pty_SendAndRecv(benchmark::State& state) {
    std::string error;
    comm_host::SimulatedDevice* device = echoDevice(error);
    if (!expect(state, device != nullptr, "no echo device: " + error)) return;
    std::unique_ptr<comm_host::SerialPort> port =
        comm_host::SerialPort::open(device->portPath(), lineSettings(), error);
    if (!expect(state, port != nullptr, error)) return;

    bench_support::BenchHost host;
    host.declareText("reply");
    host.declareNumber("st", -1);
    CDevCtrl ctrl("pty", &host);
    ctrl.UpdataCommunication(port.get());
    const std::vector<unsigned char> blob = testing_support::countedBlob({1, 1, 500, 13, REQUEST_BYTES, 2});
    ctrl.InitDevice(blob.data(), static_cast<int>(blob.size()));

    const std::string command = std::string("SENDANDRECV(") + REQUEST_HEX + ",reply,st)";
    ctrl.DevIOCtrl(command.c_str());
    if (expect(state, host.number("st") == 0 && host.text("reply") == REQUEST_HEX,
               "SENDANDRECV got no echo (status " + std::to_string(host.number("st")) + ")")) {
        for (auto _ : state) benchmark::DoNotOptimize(ctrl.DevIOCtrl(command.c_str()));
        expect(state, host.number("st") == 0, "a round trip failed");
    }
    ctrl.CleanupDevice();
}

}  // namespace

// Real time: the waiting happens in the kernel and the device thread. Round
// trips through the scheduler are noisy, so each runs many times (scripts/bench
// interleaves the two at random, so that both meet the same load) and the
// report takes the medians.
constexpr int PTY_REPETITIONS = 15;
BENCHMARK(Pty_BareLoop)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(PTY_REPETITIONS)
    ->ReportAggregatesOnly(true);
BENCHMARK(Pty_SendAndRecv)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(PTY_REPETITIONS)
    ->ReportAggregatesOnly(true);
