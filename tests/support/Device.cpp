#include "tests/support/Device.h"

#include "service/DeviceConfig.h"
#include "frame/DevCtrlTesting.h"

namespace testing_support {

namespace {
void putInt(std::vector<unsigned char>& out, int v) {
    const auto u = static_cast<unsigned int>(v);
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<unsigned char>(u >> (8 * k)));
}
}  // namespace

std::vector<unsigned char> countedBlob(const std::vector<int>& settings) {
    std::vector<unsigned char> blob{0x20, 0x4E};
    putInt(blob, static_cast<int>(settings.size()));
    for (int v : settings) putInt(blob, v);
    return blob;
}

std::vector<unsigned char> plainBlob(const std::vector<int>& settings) {
    std::vector<unsigned char> blob;
    for (int v : settings) putInt(blob, v);
    return blob;
}

Device::Device(const std::vector<int>& settings, bool withPort) : ctrl(std::make_unique<CDevCtrl>("dev", &host)) {
    if (withPort) ctrl->UpdataCommunication(&port);
    const std::vector<unsigned char> blob = countedBlob(settings);
    ctrl->InitDevice(blob.data(), static_cast<int>(blob.size()));
}

Device::~Device() {
    if (ctrl) ctrl->CleanupDevice();
}

int Device::setting(int index) const { return comm::readSetting(DevCtrlTesting::context(*ctrl), index); }

}  // namespace testing_support
