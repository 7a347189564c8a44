// The plug-in's only two exported functions.
#include <new>

#include "IDeviceCtrl.h"
#include "frame/DevCtrl.h"

extern "C" COMM_EXPORT IDeviceCtrl* CreateDeviceCtrl(const char* deviceName, IDevHost* host) {
    try {
        return new CDevCtrl(deviceName, host);
    } catch (...) {
        return nullptr;  // out of memory: the host gets no device
    }
}

extern "C" COMM_EXPORT int DestroyDeviceCtrl(void* device) {
    if (device == nullptr) return 1;
    delete static_cast<IDeviceCtrl*>(device);
    return 0;
}
