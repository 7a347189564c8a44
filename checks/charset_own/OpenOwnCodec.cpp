// Builds without an iconv that knows GB18030 convert with our own codec.
#include "checks/charset_own/OwnCodec.h"

namespace charset {

std::unique_ptr<Conversion> open(const char* from, const char* to) { return openOwn(from, to); }

}  // namespace charset
