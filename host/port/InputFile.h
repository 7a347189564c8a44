// What the host side refuses to read as an input file before opening it:
// the tool its scripts, variable and blob files, the simulators a recording.
#pragma once

#include <string>

namespace comm_host {

// False, with "cannot read 'PATH': ..." in `error`, for a directory (which
// reads as nothing) and a device such as /dev/zero (which never ends or
// waits for a person). Regular files and pipes pass, and so does a path that
// does not exist: opening it then says why.
bool readableAsFile(const std::string& path, std::string& error);

}  // namespace comm_host
