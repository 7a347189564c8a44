// A whole session scripted by one input: a command string (up to the first
// zero byte), then the host's variables, the settings, the peer's replies, a
// channel write and a poll. The driver must neither crash nor leak nor hang,
// whatever the script, the host or the peer do.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "HostCodes.h"
#include "frame/DevCtrl.h"
#include "fuzz/FuzzInput.h"
#include "serial/ReceiveChecks.h"
#include "tests/support/Device.h"

namespace {

// The host always sees a magnitude: never a negative number, except the
// one code that says an operation ran out of memory.
void expectMagnitude(int result) {
    if (result < 0 && result != HOST_CODE_FAILURE) std::abort();
}

void writeChannel(FuzzedDataProvider& in, CDevCtrl& dev) {
    const int channel = in.ConsumeBool() ? in.ConsumeIntegralInRange<int>(-1, 3) : fuzzing::edgyInt(in, 3);
    const int type = in.ConsumeIntegralInRange<int>(0, 4);
    int i = fuzzing::edgyInt(in, 1000);
    double d = in.ConsumeFloatingPoint<double>();
    std::string s = in.ConsumeRandomLengthString(64);
    void* value = nullptr;
    if (type == DATATYPE_INT) value = &i;
    if (type == DATATYPE_DOUBLE) value = &d;
    if (type == DATATYPE_STRING) value = s.data();
    if (in.ConsumeBool()) value = nullptr;
    expectMagnitude(dev.WriteChannel(channel, static_cast<DATATYPE>(type), value));
}

void poll(FuzzedDataProvider& in, CDevCtrl& dev) {
    std::vector<int> flags = fuzzing::channelFlags(in);
    const bool noArray = flags.empty() && in.ConsumeBool();
    const int count = noArray ? fuzzing::edgyInt(in, 4) : static_cast<int>(flags.size());
    const int result = dev.CollectDevData(noArray ? nullptr : flags.data(), count);
    // -6: settings that cannot keep a reply, which only a stored
    // configuration holds.
    if (result != 0 && result != -3 && result != RECEIVE_NOT_KEPT && result != HOST_CODE_FAILURE) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzing::SplitInput input = fuzzing::splitAtZero(data, size);
    FuzzedDataProvider in(input.script, input.scriptSize);

    testing_support::FakeHost host;
    testing_support::FakePort port;
    fuzzing::variables(in, host);
    for (int channel = 0; channel < 4; ++channel) {
        if (in.ConsumeBool()) host.channelTypes[channel] = in.ConsumeIntegralInRange<int>(0, 4);
    }
    const std::vector<int> settings = fuzzing::settings(in);
    // Most sessions run as a host runs them; some skip the port, the host or
    // InitDevice, which a faulty host may do.
    const bool withHost = in.remaining_bytes() == 0 || in.ConsumeIntegralInRange<int>(0, 7) != 0;
    const bool withPort = in.remaining_bytes() == 0 || in.ConsumeIntegralInRange<int>(0, 7) != 0;
    const bool initialised = in.remaining_bytes() == 0 || in.ConsumeIntegralInRange<int>(0, 7) != 0;
    fuzzing::replies(in, port);

    CDevCtrl dev("fuzz", withHost ? &host : nullptr);
    if (withPort) dev.UpdataCommunication(&port);
    if (initialised) {
        const std::vector<unsigned char> blob = testing_support::countedBlob(settings);
        dev.InitDevice(blob.data(), static_cast<int>(blob.size()));
    }
    expectMagnitude(dev.DevIOCtrl(input.text.c_str()));
    writeChannel(in, dev);
    poll(in, dev);
    if (in.ConsumeBool()) dev.CleanupDevice();
    return 0;
}
