// Round trips over a real pseudo-terminal to the simulated echo device: the
// driver's SENDANDRECV through the host's termios port, against the least a
// program can do on the same pty (write, poll, read). Both pay the same
// kernel and device-thread costs, so their ratio is what the port and the
// driver add.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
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

// One echo device for the whole run; every benchmark talks to its pty. It
// answers at once rather than at the line's pace: the figures are the
// port's and the driver's, not the wire's.
comm_host::SimulatedDevice* echoDevice(std::string& error) {
    static std::unique_ptr<comm_host::SimulatedDevice> device = [&error] {
        comm_host::DeviceOptions options(lineSettings());
        options.timing = comm_host::LineTiming::Instant;
        return comm_host::startSimulator("echo", options, error);
    }();
    return device.get();
}

// The bare loop: the pty opened and set up as a program would, one write of
// the request, then poll and read until the echo is back.
class BareLine {
public:
    BareLine() = default;
    BareLine(const BareLine&) = delete;
    BareLine& operator=(const BareLine&) = delete;
    bool open(const std::string& path, std::string& error) {
        fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0) {
            error = "cannot open " + path;
            return false;
        }
        return comm_host::configureLine(fd_, lineSettings(), error);
    }
    ~BareLine() {
        if (fd_ >= 0) close(fd_);
    }

    bool roundTrip() {
        static const unsigned char request[REQUEST_BYTES] = {1, 2, 3, 4, 5, 6, 7, 8};
        if (write(fd_, request, REQUEST_BYTES) != REQUEST_BYTES) return false;
        unsigned char reply[REQUEST_BYTES];
        int have = 0;
        while (have < REQUEST_BYTES) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 1000) <= 0) return false;
            const ssize_t n = read(fd_, reply + have, static_cast<size_t>(REQUEST_BYTES - have));
            if (n < 0) return false;
            have += static_cast<int>(n);
        }
        return true;
    }

private:
    int fd_ = -1;
};

// The driver on the host's port: hex protocol, reply by length, so the
// 8-byte request comes back as the reply.
class DriverLine {
public:
    DriverLine(const DriverLine&) = delete;
    DriverLine& operator=(const DriverLine&) = delete;
    DriverLine() : ctrl_("pty", &host_) {
        host_.declareText("reply");
        host_.declareNumber("st", -1);
    }
    ~DriverLine() { ctrl_.CleanupDevice(); }

    bool open(const std::string& path, std::string& error) {
        port_ = comm_host::SerialPort::open(path, lineSettings(), error);
        if (port_ == nullptr) return false;
        ctrl_.UpdataCommunication(port_.get());
        const std::vector<unsigned char> blob = testing_support::countedBlob({1, 1, 500, 13, REQUEST_BYTES, 2});
        ctrl_.InitDevice(blob.data(), static_cast<int>(blob.size()));
        if (roundTrip() && host_.text("reply") == REQUEST_HEX) return true;
        error = "SENDANDRECV got no echo (status " + std::to_string(host_.number("st")) + ")";
        return false;
    }

    // True when the echo came back (status 0).
    bool roundTrip() {
        ctrl_.DevIOCtrl(command_.c_str());
        return host_.number("st") == 0;
    }

private:
    bench_support::BenchHost host_;
    std::unique_ptr<comm_host::SerialPort> port_;
    CDevCtrl ctrl_;
    const std::string command_ = std::string("SENDANDRECV(") + REQUEST_HEX + ",reply,st)";
};

comm_host::SimulatedDevice* startEcho(benchmark::State& state) {
    std::string error;
    comm_host::SimulatedDevice* device = echoDevice(error);
    expect(state, device != nullptr, "no echo device: " + error);
    return device;
}

void Pty_BareLoop(benchmark::State& state) {
    comm_host::SimulatedDevice* device = startEcho(state);
    std::string error;
    BareLine line;
    if (device == nullptr || !expect(state, line.open(device->portPath(), error), error)) return;
    for (auto _ : state) {
        if (!line.roundTrip()) {
            state.SkipWithError("the echo did not come back");
            break;
        }
    }
}

void Pty_SendAndRecv(benchmark::State& state) {
    comm_host::SimulatedDevice* device = startEcho(state);
    std::string error;
    DriverLine line;
    if (device == nullptr || !expect(state, line.open(device->portPath(), error), error)) return;
    for (auto _ : state) {
        if (!line.roundTrip()) {
            state.SkipWithError("a round trip failed");
            break;
        }
    }
}

// Both in turn, one round trip each per iteration, timed apart: whatever the
// machine's load does to the scheduler, it does to both alike. The counters
// are microseconds per round trip and their ratio (bare / ours).
void Pty_Alternating(benchmark::State& state) {
    comm_host::SimulatedDevice* device = startEcho(state);
    std::string error;
    BareLine bare;
    DriverLine ours;
    if (device == nullptr || !expect(state, bare.open(device->portPath(), error), error) ||
        !expect(state, ours.open(device->portPath(), error), error))
        return;
    using Clock = std::chrono::steady_clock;
    Clock::duration bareTime{}, oursTime{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const bool bareOk = bare.roundTrip();
        const Clock::time_point middle = Clock::now();
        const bool oursOk = ours.roundTrip();
        const Clock::time_point end = Clock::now();
        if (!bareOk || !oursOk) {
            state.SkipWithError("a round trip failed");
            break;
        }
        bareTime += middle - start;
        oursTime += end - middle;
    }
    const auto micros = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
    state.counters["bare_us"] = benchmark::Counter(micros(bareTime), benchmark::Counter::kAvgIterations);
    state.counters["ours_us"] = benchmark::Counter(micros(oursTime), benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = oursTime.count() > 0 ? micros(bareTime) / micros(oursTime) : 0.0;
}

}  // namespace

// Real time: the waiting happens in the kernel and the device thread. Round
// trips through the scheduler are noisy, so each runs many times (scripts/bench
// interleaves the repetitions at random) and the report takes the medians.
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
BENCHMARK(Pty_Alternating)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(PTY_REPETITIONS)
    ->ReportAggregatesOnly(true);
