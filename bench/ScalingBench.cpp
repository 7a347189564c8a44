// Scaling series: the same work at growing input sizes, reported per unit
// (per command, per byte, per item). A per-unit figure that grows with the
// size means some step copies or rescans what it has already handled.
#include <string>

#include "checks/CrcCalculator.h"
#include "checks/CrcCatalogue.h"
#include "service/HexConvert.h"
#include "serial/ReceiveBounds.h"
#include "support/BenchDevice.h"
#include "support/Expect.h"
#include "support/HexData.h"
#include "support/PerUnit.h"

using bench_support::BenchDevice;
using bench_support::byteSeries;
using bench_support::expect;
using bench_support::reportPerUnit;

namespace {

constexpr int CATALOGUE_CRC32 = 33;        // "CRC-32": reflected update
constexpr int CATALOGUE_CRC32_MPEG2 = 38;  // "CRC-32/MPEG-2": the same polynomial, normal update

std::string repeated(const std::string& piece, size_t times, const std::string& separator) {
    std::string out;
    out.reserve((piece.size() + separator.size()) * times);
    for (size_t k = 0; k < times; ++k) {
        if (k > 0) out += separator;
        out += piece;
    }
    return out;
}

// A chain of n commands in one string, run from the last to the first.
void Scale_CommandChain(benchmark::State& state) {
    BenchDevice device;
    const auto n = static_cast<size_t>(state.range(0));
    const std::string chain = repeated("SETPARAM(2=500)", n, " ");
    if (!expect(state, device.run(chain) == 0, "the chain failed")) return;
    for (auto _ : state) benchmark::DoNotOptimize(device.run(chain));
    reportPerUnit(state, static_cast<double>(n), "per_command");
}

// READ of one reply in read end mode 2 (for as long as data keeps coming),
// hex protocol: blocks of 512, one hex text, one store.
void Scale_ReceiveByTime(benchmark::State& state) {
    BenchDevice device({1, 2, 500, 13, 8, 2});
    device.host.declareText("r");
    device.host.declareNumber("st", -1);
    const auto n = static_cast<size_t>(state.range(0));
    device.port.setReply(bench_support::sampleBytes(n));
    device.run("READ(r,st)");
    if (!expect(state, device.host.number("st") == 0 && device.host.text("r").size() == 2 * n,
                "READ received " + std::to_string(device.host.text("r").size() / 2) + " bytes"))
        return;
    for (auto _ : state) benchmark::DoNotOptimize(device.run("READ(r,st)"));
    reportPerUnit(state, static_cast<double>(n), "per_byte");
}

// One poll of an n-byte reply in read end mode 2, hex protocol: the same
// receive, delivered to channel 2 instead of a variable.
void Scale_PollByTime(benchmark::State& state) {
    BenchDevice device({1, 2, 500, 13, 8, 2});
    const auto n = static_cast<size_t>(state.range(0));
    device.port.setReply(bench_support::sampleBytes(n));
    device.poll();
    if (!expect(state, device.host.channelText().size() == 2 * n,
                "the poll delivered " + std::to_string(device.host.channelText().size() / 2) + " bytes"))
        return;
    for (auto _ : state) benchmark::DoNotOptimize(device.poll());
    reportPerUnit(state, static_cast<double>(n), "per_byte");
}

// SETPARAM with n items: one split, n cuts at "=".
void Scale_SetParamItems(benchmark::State& state) {
    BenchDevice device;
    const auto n = static_cast<size_t>(state.range(0));
    const std::string command = "SETPARAM(" + repeated("2=500", n, ",") + ")";
    if (!expect(state, device.run(command) == 0, "SETPARAM failed")) return;
    for (auto _ : state) benchmark::DoNotOptimize(device.run(command));
    reportPerUnit(state, static_cast<double>(n), "per_item");
}

// The whole catalogue CRC command: hex text in, printed CRC stored.
void Scale_Crc32Command(benchmark::State& state) {
    BenchDevice device;
    device.host.declareText("crc");
    const auto n = static_cast<size_t>(state.range(0));
    const std::string command = "CRC-32(" + bench_support::sampleHex(n) + ",crc)";
    if (!expect(state, device.run(command) == 0 && !device.host.text("crc").empty(), "CRC-32 failed")) return;
    for (auto _ : state) benchmark::DoNotOptimize(device.run(command));
    reportPerUnit(state, static_cast<double>(n), "per_byte");
}

// The engine as a catalogue command uses it, whatever set-up it needs included.
void catalogueEngine(benchmark::State& state, int row) {
    const std::string bytes = bench_support::sampleBytes(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(comm::stdCrcEngine(row).Calc(bytes.data(), 0, static_cast<int>(bytes.size())));
    }
    reportPerUnit(state, static_cast<double>(bytes.size()), "per_byte");
}
void Scale_CrcCatalogueEngine(benchmark::State& state) { catalogueEngine(state, CATALOGUE_CRC32); }
void Scale_CrcCatalogueEngineNormal(benchmark::State& state) { catalogueEngine(state, CATALOGUE_CRC32_MPEG2); }

// The engine as a free-parameter command uses it: built from the arguments.
void Scale_CrcFreshEngine(benchmark::State& state) {
    const std::string bytes = bench_support::sampleBytes(static_cast<size_t>(state.range(0)));
    AlgoParams params = stdCrcPar[CATALOGUE_CRC32];
    for (auto _ : state) {
        benchmark::DoNotOptimize(params);
        const CrcCalculator engine(params);
        benchmark::DoNotOptimize(engine.Calc(bytes.data(), 0, static_cast<int>(bytes.size())));
    }
    reportPerUnit(state, static_cast<double>(bytes.size()), "per_byte");
}

void Scale_HexDecode(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    CString hex(bench_support::sampleHex(n).c_str());
    CByteArray bytes;
    for (auto _ : state) {
        CDevServer::SvrHStr2HByte(hex, bytes);
        benchmark::DoNotOptimize(bytes.GetData());
    }
    reportPerUnit(state, static_cast<double>(n), "per_byte");
}

void Scale_HexEncode(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    CString hex(bench_support::sampleHex(n).c_str());
    CByteArray bytes;
    CDevServer::SvrHStr2HByte(hex, bytes);
    CString out;
    for (auto _ : state) {
        CDevServer::SvrHByte2HStr(bytes, out);
        benchmark::DoNotOptimize(out.GetString());
    }
    reportPerUnit(state, static_cast<double>(n), "per_byte");
}

}  // namespace

BENCHMARK(Scale_CommandChain)->Arg(1)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
// Up to the receive bound: one receive holds at most MAX_RECEIVE_BYTES (1 MiB).
BENCHMARK(Scale_ReceiveByTime)->Arg(512)->Arg(64 << 10)->Arg(MAX_RECEIVE_BYTES)->Unit(benchmark::kMicrosecond);
BENCHMARK(Scale_PollByTime)->Arg(512)->Arg(64 << 10)->Arg(MAX_RECEIVE_BYTES)->Unit(benchmark::kMicrosecond);
BENCHMARK(Scale_SetParamItems)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Scale_Crc32Command)->Apply(byteSeries)->Unit(benchmark::kMicrosecond);
BENCHMARK(Scale_CrcCatalogueEngine)->Apply(byteSeries)->Unit(benchmark::kMicrosecond);
BENCHMARK(Scale_CrcCatalogueEngineNormal)->Apply(byteSeries)->Unit(benchmark::kMicrosecond);
BENCHMARK(Scale_CrcFreshEngine)->Apply(byteSeries)->Unit(benchmark::kMicrosecond);
BENCHMARK(Scale_HexDecode)->Apply(byteSeries)->Unit(benchmark::kMicrosecond);
BENCHMARK(Scale_HexEncode)->Apply(byteSeries)->Unit(benchmark::kMicrosecond);
