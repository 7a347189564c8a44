// The built plug-in loaded as a host loads it, with its two exports found.
#pragma once

#include "IDeviceCtrl.h"
#include "tests/support/SharedLibrary.h"

namespace testing_support {

struct Plugin {
    using CreateFn = IDeviceCtrl* (*)(const char*, IDevHost*);
    using DestroyFn = int (*)(void*);

    Plugin() = default;
    ~Plugin() { close(); }
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    // False (and loadError() tells why) when the library or an export is missing.
    bool open(const char* path) {
        handle = plugin::openLibrary(path);
        if (handle == nullptr) return false;
        create = reinterpret_cast<CreateFn>(plugin::findSymbol(handle, "CreateDeviceCtrl"));
        destroy = reinterpret_cast<DestroyFn>(plugin::findSymbol(handle, "DestroyDeviceCtrl"));
        return create != nullptr && destroy != nullptr;
    }
    void close() {
        if (handle != nullptr) plugin::closeLibrary(handle);
        handle = nullptr;
        create = nullptr;
        destroy = nullptr;
    }

    void* handle = nullptr;
    CreateFn create = nullptr;
    DestroyFn destroy = nullptr;
};

}  // namespace testing_support
