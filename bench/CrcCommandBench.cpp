// Every CRC command over growing data, as the host runs it, and the plain
// work it is compared with: a table hex decoder and a slicing-by-8 CRC-32.
// Each family starts at no data, so that the cost per data byte at a size is
// (time - time over no data) / bytes: the command's fixed cost (dispatch,
// lookups, one store) is not spread over the bytes.
#include <time.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/AllocationCount.h"
#include "support/BenchDevice.h"
#include "support/Expect.h"
#include "support/HexData.h"
#include "support/PerUnit.h"

using bench_support::BenchDevice;
using bench_support::expect;
using bench_support::reportPerUnit;

namespace {

// 0 and 64 B to 1 MiB.
void crcSizes(benchmark::internal::Benchmark* b) {
    for (int n : {0, 64, 256, 4096, 65536, 1 << 20}) b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The cost per data byte beyond the command's fixed cost, measured in one
// process: batches of the command over n bytes and of the same command over
// none, in turn (ABBA, so that a drift meets both alike), each timed on this
// thread's CPU clock; the median of the per-command differences, over n.
// The series' other figure, (time(n) - time(0)) / n, takes its two times
// from two processes, whose fixed costs differ by more (code placement, the
// heap, the load at the moment) than the data of a small size costs.
double pairedNsPerByte(BenchDevice& device, const std::string& command, const std::string& empty, size_t n) {
    const double start = cpuSeconds();
    device.run(command);
    const double once = cpuSeconds() - start;
    // About 50 µs a side, so that the clock's own cost is small beside it.
    const int batch = std::max(1, static_cast<int>(50e-6 / std::max(once, 1e-9)));
    auto timeBatch = [&](const std::string& text) {
        const double from = cpuSeconds();
        for (int k = 0; k < batch; ++k) benchmark::DoNotOptimize(device.run(text));
        return cpuSeconds() - from;
    };
    std::vector<double> differences;
    const double budget = 0.1;
    for (size_t round = 0; round < 15 || (cpuSeconds() - start < budget && round < 2000); ++round) {
        double full = 0.0, none = 0.0;
        if (round % 2 == 0) {
            full = timeBatch(command);
            none = timeBatch(empty);
        } else {
            none = timeBatch(empty);
            full = timeBatch(command);
        }
        differences.push_back((full - none) / batch);
    }
    std::nth_element(differences.begin(), differences.begin() + static_cast<long>(differences.size() / 2),
                     differences.end());
    return 1e9 * differences[differences.size() / 2] / static_cast<double>(n);
}

// `before` + the data + `after`, run as one command that must return `code`
// and store a non-empty text in r.
void crcCommand(benchmark::State& state, const std::string& before, const std::string& after, bool hexData,
                int code) {
    BenchDevice device;
    device.host.declareText("r");
    device.host.declareNumber("st", -1);
    const auto n = static_cast<size_t>(state.range(0));
    // Hex data: 2n digits for n bytes. Plain text data: n digit characters.
    const std::string data = hexData ? bench_support::sampleHex(n) : bench_support::sampleHex(n / 2 + 1).substr(0, n);
    const std::string command = before + data + after;
    const int first = device.run(command);
    if (!expect(state, first == code && !device.host.text("r").empty(),
                before + " returned " + std::to_string(first) + " and stored \"" + device.host.text("r") + "\""))
        return;
    {
        bench_support::AllocationCounter blocks(state);
        for (auto _ : state) benchmark::DoNotOptimize(device.run(command));
    }
    reportPerUnit(state, static_cast<double>(n > 0 ? n : 1), "per_byte");
    if (n > 0) state.counters["paired_ns_per_byte"] = pairedNsPerByte(device, command, before + after, n);
}

void Scale_CrcCmd_Crc32(benchmark::State& s) { crcCommand(s, "CRC-32(", ",r)", true, 0); }
void Scale_CrcCmd_Crc16Modbus(benchmark::State& s) { crcCommand(s, "CRC-16/MODBUS(", ",r)", true, 0); }
void Scale_CrcCmd_Crc16Free(benchmark::State& s) { crcCommand(s, "CRC16(", ",8005,FFFF,0,r)", true, 0); }
// A polynomial of no catalogue row: the command builds its own tables.
void Scale_CrcCmd_Crc16FreeOwnTables(benchmark::State& s) { crcCommand(s, "CRC16(", ",5935,FFFF,0,r)", true, 0); }
void Scale_CrcCmd_Crc8FreeOwnTables(benchmark::State& s) { crcCommand(s, "CRC8(", ",2F,FF,0,r)", true, 0); }
void Scale_CrcCmd_Crc32FreeOwnTables(benchmark::State& s) {
    crcCommand(s, "CRC32(", ",741B8CD7,FFFFFFFF,0,r)", true, 0);
}
void Scale_CrcCmd_CheckCrc(benchmark::State& s) { crcCommand(s, "CHECKCRC(", ",5,r)", false, 0); }
// CHECKCRC1 answers 1 when done, which the value slot shows as 0.
void Scale_CrcCmd_CheckCrc1(benchmark::State& s) { crcCommand(s, "CHECKCRC1(", ",0,5,r,st)", true, 0); }

// The same work in plain code: 2n hex digits decoded with one digit table
// into a buffer kept between calls, then CRC-32 eight bytes a step.
struct Plain {
    std::array<unsigned char, 256> digit{};
    uint32_t table[8][256];
    Plain() {
        for (int d = 0; d < 10; ++d) digit['0' + d] = static_cast<unsigned char>(d);
        for (int d = 0; d < 6; ++d) digit['A' + d] = digit['a' + d] = static_cast<unsigned char>(10 + d);
        for (uint32_t b = 0; b < 256; ++b) {
            uint32_t c = b;
            for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            table[0][b] = c;
        }
        for (int k = 1; k < 8; ++k) {
            for (uint32_t b = 0; b < 256; ++b) table[k][b] = (table[k - 1][b] >> 8) ^ table[0][table[k - 1][b] & 0xFF];
        }
    }
    // Kept out of line so that callgrind can count it apart (bench/instructions.py).
#if defined(__GNUC__)
    __attribute__((noinline))
#endif
    uint32_t crc(const std::string& hex, std::vector<unsigned char>& bytes) const {
        const size_t n = hex.size() / 2;
        bytes.resize(n);
        const auto* in = reinterpret_cast<const unsigned char*>(hex.data());
        for (size_t k = 0; k < n; ++k) bytes[k] = static_cast<unsigned char>((digit[in[2 * k]] << 4) | digit[in[2 * k + 1]]);
        uint32_t c = 0xFFFFFFFFu;
        const unsigned char* p = bytes.data();
        size_t left = n;
        for (; left >= 8; left -= 8, p += 8) {
            const uint32_t lo = (p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24) ^ c;
            const uint32_t hi = p[4] | p[5] << 8 | p[6] << 16 | static_cast<uint32_t>(p[7]) << 24;
            c = table[7][lo & 0xFF] ^ table[6][(lo >> 8) & 0xFF] ^ table[5][(lo >> 16) & 0xFF] ^ table[4][lo >> 24] ^
                table[3][hi & 0xFF] ^ table[2][(hi >> 8) & 0xFF] ^ table[1][(hi >> 16) & 0xFF] ^ table[0][hi >> 24];
        }
        for (; left > 0; --left, ++p) c = (c >> 8) ^ table[0][(c ^ *p) & 0xFF];
        return c ^ 0xFFFFFFFFu;
    }
};

void Baseline_HexCrc32Sliced(benchmark::State& state) {
    static const Plain plain;
    const auto n = static_cast<size_t>(state.range(0));
    const std::string hex = bench_support::sampleHex(n);
    std::vector<unsigned char> bytes;
    // The check value of the catalogue's CRC-32, so the figure is of right code.
    if (!expect(state, plain.crc("313233343536373839", bytes) == 0xCBF43926u, "the plain CRC-32 is wrong")) return;
    for (auto _ : state) benchmark::DoNotOptimize(plain.crc(hex, bytes));
    reportPerUnit(state, static_cast<double>(n > 0 ? n : 1), "per_byte");
}

}  // namespace

BENCHMARK(Scale_CrcCmd_Crc32)->Apply(crcSizes);
BENCHMARK(Scale_CrcCmd_Crc16Modbus)->Apply(crcSizes);
BENCHMARK(Scale_CrcCmd_Crc16Free)->Apply(crcSizes);
BENCHMARK(Scale_CrcCmd_Crc16FreeOwnTables)->Apply(crcSizes);
BENCHMARK(Scale_CrcCmd_Crc8FreeOwnTables)->Apply(crcSizes);
BENCHMARK(Scale_CrcCmd_Crc32FreeOwnTables)->Apply(crcSizes);
BENCHMARK(Scale_CrcCmd_CheckCrc)->Apply(crcSizes);
BENCHMARK(Scale_CrcCmd_CheckCrc1)->Apply(crcSizes);
BENCHMARK(Baseline_HexCrc32Sliced)->Apply(crcSizes);
