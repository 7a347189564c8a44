#include "tool/DriverLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace comm_host {
namespace {

// dlsym hands back an object pointer; this is the one sanctioned way to make
// a function pointer of it.
template <typename Function>
Function functionFrom(void* symbol) {
    Function function = nullptr;
    static_assert(sizeof function == sizeof symbol, "function and object pointers differ in size");
    std::memcpy(&function, &symbol, sizeof function);
    return function;
}

std::string executableDirectory() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : self.parent_path().string();
}

}  // namespace

std::unique_ptr<DriverLibrary> DriverLibrary::load(const std::string& path, std::string& error) {
    // A bare file name would make dlopen search the library path instead.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = "cannot load driver '" + path + "': " + (reason != nullptr ? reason : "unknown reason");
        return nullptr;
    }
    const auto create = functionFrom<CreateFunction>(dlsym(handle, "CreateDeviceCtrl"));
    const auto destroy = functionFrom<DestroyFunction>(dlsym(handle, "DestroyDeviceCtrl"));
    if (create == nullptr || destroy == nullptr) {
        error = "'" + path + "' is not a driver: it lacks " +
                (create == nullptr ? "CreateDeviceCtrl" : "DestroyDeviceCtrl");
        dlclose(handle);
        return nullptr;
    }
    return std::unique_ptr<DriverLibrary>(new DriverLibrary(handle, path, create, destroy));
}

DriverLibrary::~DriverLibrary() { dlclose(handle_); }

std::string defaultDriverPath() {
#ifdef COMM_BUILT_DRIVER
    std::error_code ec;
    if (std::filesystem::exists(COMM_BUILT_DRIVER, ec)) return COMM_BUILT_DRIVER;
#endif
    return executableDirectory() + "/libComm.so";
}

}  // namespace comm_host
