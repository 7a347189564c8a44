/*
 * Connects a driver object to an in-memory port and host, configures it from a settings blob and
 * polls it.
 */
#include "support/BenchDevice.h"

#include "tests/support/Device.h"

namespace bench_support {

BenchDevice::BenchDevice(const std::vector<int>& settings) : ctrl("bench", &host) {
    ctrl.UpdataCommunication(&port);
    const std::vector<unsigned char> blob = testing_support::countedBlob(settings);
    ctrl.InitDevice(blob.data(), static_cast<int>(blob.size()));
}

// Members are destroyed after this body, so cleanup still has its port and host.
BenchDevice::~BenchDevice() { ctrl.CleanupDevice(); }

int BenchDevice::poll() {
    static const int wanted[2] = {CHANNEL_WANTED, CHANNEL_WANTED};
    return ctrl.CollectDevData(wanted, 2);
}

}  // namespace bench_support
