/*
 * Connects a controller to the fake host and, if wanted, the fake port, then initialises it from a
 * counted blob.
 */
#include "tests/support/Device.h"

#include "service/DeviceConfig.h"
#include "frame/DevCtrlTesting.h"

namespace testing_support {

Device::Device(const std::vector<int>& settings, bool withPort) : ctrl(std::make_unique<CDevCtrl>("dev", &host)) {
    if (withPort) ctrl->UpdataCommunication(&port);
    const std::vector<unsigned char> blob = countedBlob(settings);
    ctrl->InitDevice(blob.data(), static_cast<int>(blob.size()));
}

Device::~Device() {
    // The pointer is public, so a test may have released the controller already.
    if (ctrl) ctrl->CleanupDevice();
}

int Device::setting(int index) const { return comm::readSetting(DevCtrlTesting::context(*ctrl), index); }

}  // namespace testing_support
