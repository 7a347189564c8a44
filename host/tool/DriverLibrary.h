// The driver plug-in, loaded by its two exports as the HMI loads it.
#pragma once

#include <memory>
#include <string>

#include "IDeviceCtrl.h"

namespace comm_host {

class DriverLibrary {
public:
    // False (null) with a one-line reason when the file cannot be loaded or
    // lacks an export.
    static std::unique_ptr<DriverLibrary> load(const std::string& path, std::string& error);
    ~DriverLibrary();
    DriverLibrary(const DriverLibrary&) = delete;
    DriverLibrary& operator=(const DriverLibrary&) = delete;

    IDeviceCtrl* createDevice(const char* deviceName, IDevHost* host) const { return create_(deviceName, host); }
    int destroyDevice(IDeviceCtrl* device) const { return destroy_(device); }
    const std::string& path() const { return path_; }

private:
    using CreateFunction = IDeviceCtrl* (*)(const char*, IDevHost*);
    using DestroyFunction = int (*)(void*);
    DriverLibrary(void* handle, std::string path, CreateFunction create, DestroyFunction destroy)
        : handle_(handle), path_(std::move(path)), create_(create), destroy_(destroy) {}

    void* handle_;
    std::string path_;
    CreateFunction create_;
    DestroyFunction destroy_;
};

// The plug-in of the build tree when the tool runs from there, else the
// installed one found relative to the executable (or a copy next to it).
std::string defaultDriverPath();

}  // namespace comm_host
