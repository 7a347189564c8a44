/*
 * Sorts a path by its stat type before anyone opens it: directories and character or block devices
 * are refused with a reason, anything else passes.
 */
#include "port/InputFile.h"

#include <sys/stat.h>

namespace comm_host {

bool readableAsFile(const std::string& path, std::string& error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return true;
    if (S_ISDIR(info.st_mode)) {
        error = "cannot read '" + path + "': a directory";
        return false;
    }
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
        error = "cannot read '" + path + "': a device, not a file";
        return false;
    }
    return true;
}

}  // namespace comm_host
