// SENDANDRECV's work written as plain C++ against the same host and port:
// the figure Command_SendAndRecv is divided by. It names the device to the
// port as every command does, cuts the same argument text, asks the host
// about the same three names, decodes the request, clears, writes, reads the
// 9-byte reply by length, encodes it and stores reply and status, with no
// interpreter, no keyword table and no CString.
#include <cstring>
#include <string>
#include <string_view>

#include "support/AllocationCount.h"
#include "support/BenchHost.h"
#include "support/Expect.h"
#include "support/HexData.h"
#include "support/LoopPort.h"

namespace {

int digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The host needs C strings: a name is copied into a small buffer.
struct Name {
    explicit Name(std::string_view text) : value(text) {}
    const char* c_str() const { return value.c_str(); }
    std::string value;
};

int plainSendAndRecv(IDevHost& host, ICommunication& port, std::string_view args) {
    port.SetCurrentDevice("bench");
    const size_t first = args.find(','), second = args.find(',', first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos) return -5;
    const std::string_view request = args.substr(0, first);
    const std::string_view replyName = args.substr(first + 1, second - first - 1);
    const std::string_view statusName = args.substr(second + 1);

    auto type = static_cast<DATATYPE>(DATATYPE_UNKNOWN);
    host.GetVarType(Name(request).c_str(), &type);  // a literal: no variable of that name
    unsigned char bytes[256];
    const size_t count = request.size() / 2;
    if (count == 0 || count > sizeof bytes) return -2;
    for (size_t k = 0; k < count; ++k) {
        const int h = digit(request[2 * k]), l = digit(request[2 * k + 1]);
        if ((h | l) < 0) return -2;
        bytes[k] = static_cast<unsigned char>(h * 16 + l);
    }
    port.ClearInBuffer();
    int written = static_cast<int>(count);
    port.WriteData(bytes, &written, 500);

    unsigned char reply[9];
    int length = sizeof reply;
    port.ReadDataByLength(reply, &length, 500);
    static const char HEX[] = "0123456789ABCDEF";
    std::string text(2 * static_cast<size_t>(length), '\0');
    for (int k = 0; k < length; ++k) {
        text[2 * k] = HEX[reply[k] >> 4];
        text[2 * k + 1] = HEX[reply[k] & 0x0F];
    }
    const Name status(statusName), replyVar(replyName);
    if (host.GetVarType(status.c_str(), &type) == 0 && type == DATATYPE_DOUBLE) host.SetVarDouble(status.c_str(), 0.0);
    if (host.GetVarType(replyVar.c_str(), &type) == 0 && type == DATATYPE_STRING) host.SetVarString(replyVar.c_str(), &text);
    return 0;
}

void Baseline_SendAndRecvPlain(benchmark::State& state) {
    bench_support::BenchHost host;
    bench_support::LoopPort port;
    host.declareText("reply");
    host.declareNumber("st", -1);
    port.setReply(bench_support::sampleBytes(9));
    const std::string args = "0102030405060708,reply,st";
    plainSendAndRecv(host, port, args);
    if (!bench_support::expect(state, host.number("st") == 0 && host.text("reply") == bench_support::sampleHex(9),
                               "the plain transaction stored no reply"))
        return;
    bench_support::AllocationCounter blocks(state);
    for (auto _ : state) benchmark::DoNotOptimize(plainSendAndRecv(host, port, args));
}

}  // namespace

BENCHMARK(Baseline_SendAndRecvPlain);
