// --info: the driver's description texts. The driver carries them but does
// not export them, so the tool keeps its own copy, in UTF-8.
#pragma once

#include <string>

namespace comm_host {

std::string driverDescription();

}  // namespace comm_host
