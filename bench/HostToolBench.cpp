// comm-host's own costs over a real pseudo-terminal: the session path the
// tool runs (plug-in loaded as the HMI loads it, the host's termios port, the
// variable host, the text or JSON line of every outcome), against the least
// a program can do on the same kind of pty.
//
// - Host_Receive16MiB / Host_BareRead16MiB: 16 MiB of text arrive; the session
//   takes them as 16 READs of 1 MiB (read end mode 1) and formats each
//   reply, the bare loop polls and reads. Throughput counters: bytes a second.
// - Host_LineRoundTrip / Host_BareRoundTrip: one command line, SENDANDRECV of
//   8 bytes to the echo device and its text line, against write, poll, read.
// - Host_Chain / Host_ChainDriverAlone: one line of n CHECKCRC1 commands
//   through the session, and the same chain handed to the driver alone.
// - Host_ReplyLine: the text or JSON line of one READ's outcome that holds
//   1 MiB of the received text, built into a line kept from turn to turn:
//   the formatting of Host_Receive16MiB without the pty and the driver.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <ext/stdio_sync_filebuf.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "port/LineSetup.h"
#include "port/SerialPort.h"
#include "sim/Simulator.h"
#include "tool/ConfigBlob.h"
#include "tool/DriverLibrary.h"
#include "tool/Interrupt.h"
#include "tool/Output.h"
#include "tool/Session.h"
#include "tool/VariableHost.h"

namespace {

constexpr size_t MIB = 1024 * 1024;
constexpr size_t RECEIVED = 16 * MIB;

comm_host::PortSettings lineSettings() {
    comm_host::PortSettings settings;
    settings.baud = 921600;
    return settings;
}

// What a text device sends: lines of printable text ending in CR LF.
const std::string& receivedText() {
    static const std::string text = [] {
        std::string t;
        t.reserve(RECEIVED);
        unsigned int n = 0;
        while (t.size() < RECEIVED) {
            t += static_cast<char>(0x20 + (n * 37u) % 95u);
            if (++n % 62 == 0) t += "\r\n";
        }
        t.resize(RECEIVED);
        return t;
    }();
    return text;
}

// A pty pair whose master side feeds `receivedText()` from a thread.
class FedPty {
public:
    FedPty() {
        receivedText();  // made before any timing
        if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
        path_ = ttyname(slave_);
        comm_host::PortSettings settings = lineSettings();
        std::string error;
        comm_host::configureLine(slave_, settings, error);
    }
    ~FedPty() {
        if (feeder_.joinable()) feeder_.join();
        if (master_ >= 0) close(master_);
        if (slave_ >= 0) close(slave_);
    }
    FedPty(const FedPty&) = delete;
    FedPty& operator=(const FedPty&) = delete;

    bool ready() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    int slave() const { return slave_; }

    // The first `bytes` of the text, from a thread of its own.
    void feed(size_t bytes = RECEIVED) {
        if (feeder_.joinable()) feeder_.join();
        feeder_ = std::thread([this, bytes] {
            const std::string& text = receivedText();
            for (size_t sent = 0; sent < bytes;) {
                const ssize_t n = write(master_, text.data() + sent, bytes - sent);
                if (n <= 0) return;
                sent += static_cast<size_t>(n);
            }
        });
    }
    void finish() {
        if (feeder_.joinable()) feeder_.join();
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
    std::thread feeder_;
};

// Standard output as comm-host has it with `> /dev/null`: std::cout, kept
// in step with the C library's stdout, hands every piece to a FILE, which
// gathers them in its buffer.
class NullOutput {
public:
    NullOutput() : file_(std::fopen("/dev/null", "w")), buffer_(file_), stream_(&buffer_) {}
    ~NullOutput() {
        stream_.flush();
        if (file_ != nullptr) std::fclose(file_);
    }
    NullOutput(const NullOutput&) = delete;
    NullOutput& operator=(const NullOutput&) = delete;
    std::ostream& stream() { return stream_; }

private:
    std::FILE* file_;
    __gnu_cxx::stdio_sync_filebuf<char> buffer_;
    std::ostream stream_;
};

// The session as comm-host builds it, on `path`, its lines written to
// /dev/null as standard output takes them when it is no terminal: in
// blocks, flushed before every wait.
class ToolSession {
public:
    ToolSession(const std::string& path, const std::string& settingsText, bool json,
                const std::vector<comm_host::NamedValue>& variables) {
        driver_ = comm_host::DriverLibrary::load(COMM_LIBRARY_PATH, error_);
        if (!driver_) return;
        if (!path.empty()) {
            port_ = comm_host::SerialPort::open(path, lineSettings(), error_);
            if (!port_) return;
            comm_host::interrupt::install();  // Ctrl-C watched as comm-host watches it
            port_->setCancelSource(comm_host::interrupt::wakeFd(), &comm_host::interrupt::pending);
        }
        for (const comm_host::NamedValue& v : variables) host_.declare(v);
        device_ = driver_->createDevice("Comm", &host_);
        if (device_ == nullptr) {
            error_ = "no device";
            return;
        }
        if (port_) device_->UpdataCommunication(port_.get());
        comm_host::DeviceSettings settings;
        if (!settingsText.empty() && !comm_host::applySettings(settingsText, settings, error_)) return;
        const std::vector<unsigned char> blob = comm_host::countedBlob(settings);
        device_->InitDevice(blob.data(), static_cast<int>(blob.size()));
        session_ = std::make_unique<comm_host::Session>(*device_, host_, out_.stream(),
                                                        comm_host::ReportStyle{json, false, false});
        session_->attachPort(port_.get());
        session_->setFlushing(comm_host::Flushing::BeforeWaiting);
    }
    ~ToolSession() {
        session_.reset();
        if (device_ != nullptr) {
            device_->CleanupDevice();
            driver_->destroyDevice(device_);
        }
    }
    ToolSession(const ToolSession&) = delete;
    ToolSession& operator=(const ToolSession&) = delete;

    bool ready() const { return session_ != nullptr; }
    const std::string& error() const { return error_; }
    bool run(const std::string& line) { return session_->runLine(line) && !session_->anyFailed(); }
    IDeviceCtrl& device() { return *device_; }
    // As comm-host checks every line it reads from standard input.
    void lintEachLine() { session_->setLintEachLine(true); }

private:
    std::string error_;
    std::unique_ptr<comm_host::DriverLibrary> driver_;
    std::unique_ptr<comm_host::SerialPort> port_;
    comm_host::VariableHost host_;
    IDeviceCtrl* device_ = nullptr;
    NullOutput out_;
    std::unique_ptr<comm_host::Session> session_;
};

comm_host::NamedValue variable(const std::string& name, DATATYPE type) {
    comm_host::NamedValue v;
    v.name = name;
    v.value.type = type;
    return v;
}

// A session that takes 1 MiB a READ as text (range 0: text lines, 1: JSON),
// or none, the benchmark told why.
std::unique_ptr<ToolSession> readingSession(benchmark::State& state, const FedPty& pty) {
    if (!pty.ready()) {
        state.SkipWithError("no pty");
        return nullptr;
    }
    auto tool = std::make_unique<ToolSession>(pty.path(), "protocol=0,endmode=1,stoplen=1048576,wait=5000",
                                              state.range(0) != 0,
                                              std::vector<comm_host::NamedValue>{variable("t", DATATYPE_STRING),
                                                                                 variable("st", DATATYPE_INT)});
    if (tool->ready()) return tool;
    state.SkipWithError(tool->error().c_str());
    return nullptr;
}

void Host_Receive16MiB(benchmark::State& state) {
    FedPty pty;
    const std::unique_ptr<ToolSession> session = readingSession(state, pty);
    if (!session) return;
    ToolSession& tool = *session;
    for (auto _ : state) {
        pty.feed();
        for (size_t read = 0; read < RECEIVED; read += MIB)
            if (!tool.run("READ(t,st)")) {
                state.SkipWithError("a READ failed");
                break;
            }
        pty.finish();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(RECEIVED));
}

// The least a program does to take `bytes` off the pty: poll, read.
bool bareRead(int fd, size_t bytes) {
    static std::vector<unsigned char> buffer(4096);
    for (size_t have = 0; have < bytes;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) return false;
        const ssize_t n = read(fd, buffer.data(), buffer.size());
        if (n <= 0) return false;
        have += static_cast<size_t>(n);
    }
    return true;
}

void Host_BareRead16MiB(benchmark::State& state) {
    FedPty pty;
    if (!pty.ready()) {
        state.SkipWithError("no pty");
        return;
    }
    for (auto _ : state) {
        pty.feed();
        const bool whole = bareRead(pty.slave(), RECEIVED);
        pty.finish();
        if (!whole) {
            state.SkipWithError("the text stopped");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(RECEIVED));
}

// 1 MiB the bare way, then 1 MiB by one READ of the session, in turn and
// timed apart, so that the machine's load meets both alike. Counters:
// milliseconds a MiB for each, and the throughput ratio (session / bare).
void Host_ReceiveAlternating(benchmark::State& state) {
    FedPty pty;
    const std::unique_ptr<ToolSession> session = readingSession(state, pty);
    if (!session) return;
    ToolSession& tool = *session;
    using Clock = std::chrono::steady_clock;
    Clock::duration bareTime{}, toolTime{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        pty.feed(MIB);
        const bool bareOk = bareRead(pty.slave(), MIB);
        pty.finish();
        const Clock::time_point middle = Clock::now();
        pty.feed(MIB);
        const bool toolOk = tool.run("READ(t,st)");
        pty.finish();
        const Clock::time_point end = Clock::now();
        if (!bareOk || !toolOk) {
            state.SkipWithError("a receive failed");
            break;
        }
        bareTime += middle - start;
        toolTime += end - middle;
    }
    const auto millis = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    state.counters["bare_ms"] = benchmark::Counter(millis(bareTime), benchmark::Counter::kAvgIterations);
    state.counters["tool_ms"] = benchmark::Counter(millis(toolTime), benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = toolTime.count() > 0 ? millis(bareTime) / millis(toolTime) : 0.0;
}

// The echo device of the pty benchmarks' kind, answering at once.
comm_host::SimulatedDevice* echoDevice(benchmark::State& state) {
    static std::string error;
    static std::unique_ptr<comm_host::SimulatedDevice> device = [] {
        comm_host::DeviceOptions options(lineSettings());
        options.timing = comm_host::LineTiming::Instant;
        return comm_host::startSimulator("echo", options, error);
    }();
    if (device == nullptr) state.SkipWithError(("no echo device: " + error).c_str());
    return device.get();
}

// One command line through the session (its text or JSON line written to
// /dev/null, flushed before the next line's exchange as on standard output)
// and one bare round trip
// (write, poll, read) in turn, timed apart. Counters: microseconds a round
// trip for each and their ratio (session / bare).
void Host_LineRoundTrip(benchmark::State& state) {
    comm_host::SimulatedDevice* device = echoDevice(state);
    if (device == nullptr) return;
    ToolSession tool(device->portPath(), "protocol=1,endmode=1,stoplen=8,wait=500", state.range(0) != 0,
                     {variable("r", DATATYPE_STRING), variable("st", DATATYPE_INT)});
    const int bare = open(device->portPath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    std::string error;
    if (!tool.ready() || bare < 0 || !comm_host::configureLine(bare, lineSettings(), error)) {
        state.SkipWithError(tool.ready() ? "cannot open the pty" : tool.error().c_str());
        if (bare >= 0) close(bare);
        return;
    }
    tool.lintEachLine();  // as a line from standard input
    static const unsigned char request[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::string line = "SENDANDRECV(0102030405060708,r,st)";
    using Clock = std::chrono::steady_clock;
    Clock::duration bareTime{}, toolTime{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        bool bareOk = write(bare, request, sizeof request) == static_cast<ssize_t>(sizeof request) &&
                      bareRead(bare, sizeof request);
        const Clock::time_point middle = Clock::now();
        const bool toolOk = tool.run(line);
        const Clock::time_point end = Clock::now();
        if (!bareOk || !toolOk) {
            state.SkipWithError("a round trip failed");
            break;
        }
        bareTime += middle - start;
        toolTime += end - middle;
    }
    close(bare);
    const auto micros = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
    state.counters["bare_us"] = benchmark::Counter(micros(bareTime), benchmark::Counter::kAvgIterations);
    state.counters["tool_us"] = benchmark::Counter(micros(toolTime), benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = bareTime.count() > 0 ? micros(toolTime) / micros(bareTime) : 0.0;
}

std::string checkCrcChain(int64_t commands) {
    std::string chain;
    for (int64_t i = 0; i < commands; ++i) chain += "CHECKCRC1(313233343536373839,0,5,r,st)";
    return chain;
}

// A line of n CHECKCRC1 commands through the session, no port, checked by
// the linter as a line from standard input is, against the
// same chain handed to the driver alone: counters in microseconds a command.
void Host_Chain(benchmark::State& state) {
    const std::string chain = checkCrcChain(state.range(0));
    ToolSession tool("", "", false, {variable("r", DATATYPE_STRING), variable("st", DATATYPE_INT)});
    if (!tool.ready()) {
        state.SkipWithError(tool.error().c_str());
        return;
    }
    tool.lintEachLine();
    for (auto _ : state)
        if (!tool.run(chain)) {
            state.SkipWithError("the chain failed");
            break;
        }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Host_ChainDriverAlone(benchmark::State& state) {
    const std::string chain = checkCrcChain(state.range(0));
    ToolSession tool("", "", false, {variable("r", DATATYPE_STRING), variable("st", DATATYPE_INT)});
    if (!tool.ready()) {
        state.SkipWithError(tool.error().c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(tool.device().DevIOCtrl(chain.c_str()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Host_ReplyLine(benchmark::State& state) {
    const bool json = state.range(0) != 0;
    comm_host::Outcome outcome;
    outcome.command = "READ(t,st)";
    comm_host::NamedValue reply = variable("t", DATATYPE_STRING);
    reply.value.stringValue = receivedText().substr(0, MIB);
    comm_host::NamedValue status = variable("st", DATATYPE_INT);
    outcome.changed = {reply, status};
    std::string line;
    for (auto _ : state) {
        line.clear();
        if (json)
            comm_host::appendJson(line, outcome);
        else
            comm_host::appendText(line, outcome, false);
        benchmark::DoNotOptimize(line.data());
    }
    if (line.size() < MIB) state.SkipWithError("the line lost the reply");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(MIB));
}

}  // namespace

BENCHMARK(Host_BareRead16MiB)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Host_Receive16MiB)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Host_ReceiveAlternating)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Host_LineRoundTrip)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Host_Chain)->Arg(1)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Host_ChainDriverAlone)->Arg(1)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Host_ReplyLine)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
