// The device object as the host sees it, and the two exports that make and
// end one. Slot order is the binary contract with the host.
#pragma once

#include "DataType.h"

class ICommunication;
class IDevHost;

class IDeviceCtrl {
public:
    virtual int InitDevice(const unsigned char* data, int length) = 0;              // slot 0
    virtual int CleanupDevice() = 0;                                                // slot 1
    virtual int CollectDevData(const int* channelRefs, int count) = 0;              // slot 2
    virtual int DevIOCtrl(const char* command) = 0;                                 // slot 3
    virtual int WriteChannel(int channel, DATATYPE type, void* value) = 0;          // slot 4
    virtual int UpdataCommunication(ICommunication* port) = 0;                      // slot 5
    virtual int ChannelRefChange(const int* channelRefs, int count) = 0;            // slot 6
    virtual ~IDeviceCtrl() = default;                                               // slots 7, 8
};

#if defined(_WIN32)
#define COMM_EXPORT __declspec(dllexport)
#else
#define COMM_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
COMM_EXPORT IDeviceCtrl* CreateDeviceCtrl(const char* deviceName, IDevHost* host);
COMM_EXPORT int DestroyDeviceCtrl(void* device);
}
