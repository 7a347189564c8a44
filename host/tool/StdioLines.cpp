#include "tool/StdioLines.h"

#include <sys/types.h>

#include <cstdlib>

namespace comm_host {

StdioLines::~StdioLines() { std::free(line_); }

StdioLines::int_type StdioLines::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    // An interrupted read (Ctrl-C) ends the input, as it ends std::cin's.
    const ssize_t length = ::getline(&line_, &capacity_, file_);
    if (length <= 0) return traits_type::eof();
    setg(line_, line_, line_ + length);
    return traits_type::to_int_type(*gptr());
}

}  // namespace comm_host
