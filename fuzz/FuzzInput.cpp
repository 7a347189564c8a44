#include "fuzz/FuzzInput.h"

#include <climits>
#include <cstring>

namespace fuzzing {

namespace {
constexpr int EDGES[] = {INT_MIN, -2, -1, 0, 1, 2, 511, 512, 513, 1048575, 1048576, 1048577, INT_MAX - 1, INT_MAX};
constexpr const char* NAMES[] = {"a", "b", "R", "S", "st", "r", "n", "out"};
// A receive takes at most 1 MiB; a few replies past that show whether the
// bound holds, more would only slow the fuzzer down (and take one input
// near the one-second limit on a slow machine).
constexpr int MAX_REPEATS = 2200;
constexpr size_t MAX_REPLIES = 48;
constexpr size_t MAX_QUEUED = 2 * MAX_REPEATS;
}  // namespace

SplitInput splitAtZero(const unsigned char* data, size_t size) {
    const void* zero = std::memchr(data, 0, size);
    const size_t cut = zero != nullptr ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - data) : size;
    const size_t rest = cut < size ? cut + 1 : size;
    return {std::string(reinterpret_cast<const char*>(data), cut), data + rest, size - rest};
}

int edgyInt(FuzzedDataProvider& in, int smallMax) {
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
        case 6:
            return in.PickValueInArray(EDGES);
        case 7:
            return in.ConsumeIntegral<int>();
        default:
            return in.ConsumeIntegralInRange<int>(0, smallMax);
    }
}

std::vector<int> settings(FuzzedDataProvider& in) {
    // A bare command string runs on a device with the usual settings.
    if (in.remaining_bytes() == 0) return {1, 1, 500, 13, 8, 2};
    return {edgyInt(in, 2), edgyInt(in, 5), edgyInt(in, 2000), edgyInt(in, 255), edgyInt(in, 600), edgyInt(in, 255)};
}

void variables(FuzzedDataProvider& in, testing_support::FakeHost& host) {
    // The names the tests' command strings use, so that a seed taken from a
    // test reaches the same variables.
    host.stringVar("R").doubleVar("S").doubleVar("C").stringVar("r").doubleVar("st").intVar("n", 4);
    const int count = in.ConsumeIntegralInRange<int>(0, 6);
    for (int i = 0; i < count; ++i) {
        const std::string name = in.ConsumeBool() ? in.PickValueInArray(NAMES) : in.ConsumeRandomLengthString(8);
        switch (in.ConsumeIntegralInRange<int>(0, 3)) {
            case 0:
                host.intVar(name, edgyInt(in, 1000));
                break;
            case 1:
                host.doubleVar(name, in.ConsumeFloatingPoint<double>());
                break;
            case 2:
                host.stringVar(name, in.ConsumeRandomLengthString(64));
                break;
            default: {
                // A host may report a type the driver does not know.
                testing_support::Variable odd;
                odd.type = static_cast<DATATYPE>(in.ConsumeIntegral<int>());
                host.vars[name] = odd;
                break;
            }
        }
    }
}

void replies(FuzzedDataProvider& in, testing_support::FakePort& port) {
    // A bare command string meets a peer that answers one short frame.
    if (in.remaining_bytes() == 0)
        port.queue(
            "\x02"
            "AB\x03\r");
    port.commType = in.ConsumeIntegralInRange<int>(0, 3);
    if (in.ConsumeBool()) port.writeResult = edgyInt(in, 600);
    port.clearResult = in.ConsumeIntegralInRange<int>(-1, 1);
    const size_t count = in.ConsumeIntegralInRange<size_t>(0, MAX_REPLIES);
    for (size_t i = 0; i < count && in.remaining_bytes() > 0; ++i) {
        testing_support::ReadReply reply;
        if (in.ConsumeBool()) {
            reply.bytes = in.ConsumeRandomLengthString(600);
        } else {
            // A full block of one byte: the shape of a peer that never pauses.
            reply.bytes.assign(512, static_cast<char>(in.ConsumeIntegral<unsigned char>()));
        }
        if (in.ConsumeBool()) reply.result = edgyInt(in, 600);
        if (in.ConsumeBool()) reply.countAfter = edgyInt(in, 600);
        if (in.ConsumeBool()) reply.stopCountAfter = edgyInt(in, 8);
        const int repeats = in.ConsumeBool() ? in.ConsumeIntegralInRange<int>(1, MAX_REPEATS) : 1;
        for (int k = 0; k < repeats && port.replies.size() < MAX_QUEUED; ++k) port.queue(reply);
    }
}

std::vector<int> channelFlags(FuzzedDataProvider& in) {
    const int count = in.ConsumeIntegralInRange<int>(0, 5);
    std::vector<int> flags;
    for (int i = 0; i < count; ++i) flags.push_back(in.ConsumeIntegralInRange<int>(-1, 4));
    return flags;
}

}  // namespace fuzzing
