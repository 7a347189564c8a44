// Any blob decoded on its own, exactly as long as it is, so that every read
// at its end is reached; then the same blob as a device's stored
// configuration, a poll and a command that use the settings it gave.
// Reading the blob must stay inside it, and a second read of the same blob
// after CleanupDevice must give the same settings.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "frame/DevCtrl.h"
#include "frame/DevCtrlTesting.h"
#include "serial/ReceiveChecks.h"
#include "service/ConfigBlob.h"
#include "service/DeviceConfig.h"
#include "tests/support/FakeHost.h"
#include "tests/support/FakePort.h"

namespace {

std::vector<int> settingsOf(CDevCtrl& dev) {
    std::vector<int> values;
    for (int i = 0; i < SETTING_COUNT; ++i) values.push_back(comm::readSetting(DevCtrlTesting::context(dev), i));
    return values;
}

void queueReplies(testing_support::FakePort& port) {
    port.queue(
        "\x02"
        "AB\x03\r");
    port.queue(testing_support::ReadReply{std::string(512, 'A'), {}, 1, 2});
    port.queue(testing_support::ReadReply{"xyz", 9000, {}, {}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int length = static_cast<int>(size);
    CArray<int, int> decoded;
    comm::decodeSettings(data, length, decoded);
    if (decoded.GetSize() < SETTING_COUNT) std::abort();

    testing_support::FakeHost host;
    host.channelTypes[0] = DATATYPE_STRING;
    host.channelTypes[1] = DATATYPE_STRING;
    testing_support::FakePort port;
    queueReplies(port);

    CDevCtrl dev("fuzz", &host);
    dev.UpdataCommunication(&port);
    dev.InitDevice(data, length);
    const std::vector<int> first = settingsOf(dev);

    // A poll fails only when the settings cannot keep a reply.
    const bool keeps = (first[SETTING_PROTOCOL] == STRING_PROTOCOL || first[SETTING_PROTOCOL] == HEX_PROTOCOL) &&
                       first[SETTING_END_MODE] >= 0 && first[SETTING_END_MODE] < END_MODES;
    const int flags[2] = {1, 1};
    if (dev.CollectDevData(flags, 2) != (keeps ? 0 : RECEIVE_NOT_KEPT)) std::abort();
    dev.DevIOCtrl("READ(r)");

    dev.CleanupDevice();
    dev.InitDevice(data, length);
    if (settingsOf(dev) != first) std::abort();
    return 0;
}
