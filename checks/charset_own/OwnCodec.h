// Our own codec for UTF-8, GB18030 and UTF-16LE behind the conversion
// interface, giving what the C library's iconv gives with "//IGNORE". The
// builds without such an iconv take it as charset::open; every build has it
// as openOwn, so that it can be compared with iconv.
#pragma once

#include <memory>

#include "checks/Charset.h"

namespace charset {

// nullptr for an encoding the codec does not know, or a target suffix other
// than "//IGNORE".
std::unique_ptr<Conversion> openOwn(const char* from, const char* to);

}  // namespace charset
