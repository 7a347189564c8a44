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

std::filesystem::path executableDirectory() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path(".") : self.parent_path();
}

bool sameDirectory(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

bool isFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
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

// The tool run from its build directory takes the plug-in built beside it;
// anywhere else it is installed, and the plug-in is where the install put it
// relative to the tool, however the tree was moved since. A plug-in copied
// next to the executable is the last resort.
std::string defaultDriverPath() {
    const std::filesystem::path here = executableDirectory();
#if defined(COMM_BUILT_DRIVER) && defined(COMM_BUILT_TOOL_DIR)
    if (sameDirectory(here, COMM_BUILT_TOOL_DIR)) return COMM_BUILT_DRIVER;
#endif
    const std::filesystem::path installed = (here / COMM_PLUGIN_FROM_BINDIR).lexically_normal();
    const std::filesystem::path beside = here / std::filesystem::path(COMM_PLUGIN_FROM_BINDIR).filename();
    if (!isFile(installed) && isFile(beside)) return beside.string();
    return installed.string();
}

}  // namespace comm_host
