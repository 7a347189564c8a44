// Cost of one command of each family, as the host pays it through DevIOCtrl
// on a port that answers at once. Each benchmark first runs its command once
// and checks the outcome, so a figure never belongs to a failing path.
#include <string>

#include "support/AllocationCount.h"
#include "support/BenchDevice.h"
#include "support/Expect.h"
#include "support/HexData.h"
#include "support/PerUnit.h"

using bench_support::BenchDevice;
using bench_support::expect;
using bench_support::reportPerUnit;

namespace {

// Hex protocol, reply by length (9 bytes), as a short request/response
// protocol is usually set up.
const std::vector<int> HEX_BY_LENGTH_9 = {1, 1, 500, 13, 9, 2};

// Every command also reports its heap blocks per call ("allocs_per_call").
void runCommand(benchmark::State& state, BenchDevice& device, const std::string& command, int wantCode) {
    const int first = device.run(command);
    if (!expect(state, first == wantCode,
                command.substr(0, 60) + " returned " + std::to_string(first) + ", not " + std::to_string(wantCode)))
        return;
    bench_support::AllocationCounter blocks(state);
    for (auto _ : state) benchmark::DoNotOptimize(device.run(command));
}

// 8-byte request, 9-byte reply: clear, send, receive by length, two stores.
void Command_SendAndRecv(benchmark::State& state) {
    BenchDevice device(HEX_BY_LENGTH_9);
    device.host.declareText("reply");
    device.host.declareNumber("st", -1);
    device.port.setReply(bench_support::sampleBytes(9));
    runCommand(state, device, "SENDANDRECV(0102030405060708,reply,st)", 0);
    expect(state, device.host.number("st") == 0 && device.host.text("reply") == bench_support::sampleHex(9),
           "SENDANDRECV stored no reply");
}

// A catalogue CRC over `range(0)` bytes given as hex text.
void catalogueCrc(benchmark::State& state, const char* name) {
    BenchDevice device;
    device.host.declareText("crc");
    const auto count = static_cast<size_t>(state.range(0));
    runCommand(state, device, std::string(name) + "(" + bench_support::sampleHex(count) + ",crc)", 0);
    expect(state, !device.host.text("crc").empty(), std::string(name) + " stored no value");
    reportPerUnit(state, static_cast<double>(count), "per_byte");
}
void Command_Crc16Modbus(benchmark::State& state) { catalogueCrc(state, "CRC-16/MODBUS"); }
void Command_Crc32(benchmark::State& state) { catalogueCrc(state, "CRC-32"); }

// A free-parameter CRC: the engine is built from the arguments each time.
void Command_Crc16Free(benchmark::State& state) {
    BenchDevice device;
    device.host.declareText("crc");
    runCommand(state, device, "CRC16(" + bench_support::sampleHex(256) + ",8005,FFFF,0,crc)", 0);
    expect(state, !device.host.text("crc").empty(), "CRC16 stored no value");
}

// A command that stores its text result in r, which must come out as `want`.
void textCommand(benchmark::State& state, const std::string& command, const std::string& want) {
    BenchDevice device;
    device.host.declareText("r");
    runCommand(state, device, command, 0);
    expect(state, device.host.text("r") == want, command + " stored " + device.host.text("r"));
}

// Preset 5 (the MODBUS CRC-16, bit by bit) over nine plain characters.
void Command_CheckCrc(benchmark::State& state) { textCommand(state, "CHECKCRC(123456789,5,r)", "4B37"); }

void Command_Hstr2Float(benchmark::State& state) {
    BenchDevice device;
    device.host.declareNumber("x");
    runCommand(state, device, "HSTR2FLOAT(12.5,x)", 0);
    expect(state, device.host.number("x") == 12.5, "HSTR2FLOAT stored no number");
}

void Command_SetParam(benchmark::State& state) {
    BenchDevice device;
    runCommand(state, device, "SETPARAM(2=500)", 0);
}

// UTF-8 to GB18030 through iconv: open, convert and close per command.
void Command_Utf8ToAscii(benchmark::State& state) {
    textCommand(state, "UTF8TOASCII(\xE4\xB8\xAD\xE6\x96\x87 text,r,0)", "D6D0CEC42074657874");
}

// One poll of both channels: receive by length, deliver hex text.
void Command_Poll(benchmark::State& state) {
    BenchDevice device(HEX_BY_LENGTH_9);
    device.port.setReply(bench_support::sampleBytes(9));
    const int first = device.poll();
    if (!expect(state, first == 0 && device.host.channelText() == bench_support::sampleHex(9),
                "the poll delivered no reply"))
        return;
    for (auto _ : state) benchmark::DoNotOptimize(device.poll());
}

void catalogueSizes(benchmark::internal::Benchmark* b) {
    for (int n : {8, 256, 4096}) b->Arg(n);
}

}  // namespace

BENCHMARK(Command_SendAndRecv);
BENCHMARK(Command_Crc16Modbus)->Apply(catalogueSizes);
BENCHMARK(Command_Crc32)->Apply(catalogueSizes);
BENCHMARK(Command_Crc16Free);
BENCHMARK(Command_CheckCrc);
BENCHMARK(Command_Hstr2Float);
BENCHMARK(Command_SetParam);
BENCHMARK(Command_Utf8ToAscii);
BENCHMARK(Command_Poll);
