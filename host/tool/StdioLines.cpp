#include "tool/StdioLines.h"

#include <sys/types.h>

#include <cstdlib>
#include <cstring>

namespace comm_host {

bool lineInBuffer(std::FILE* file) {
#if defined(__GLIBC__)
    // What is left of the last read(2), as the library keeps it (the fields
    // are public in its FILE).
    const char* const from = file->_IO_read_ptr;
    const char* const end = file->_IO_read_end;
    return from != nullptr && from < end && std::memchr(from, '\n', static_cast<size_t>(end - from)) != nullptr;
#else
    (void)file;
    return false;
#endif
}

StdioLines::~StdioLines() { std::free(line_); }

StdioLines::int_type StdioLines::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (beforeWaiting_ && !lineInBuffer(file_)) beforeWaiting_();
    // An interrupted read (Ctrl-C) ends the input, as it ends std::cin's.
    const ssize_t length = ::getline(&line_, &capacity_, file_);
    if (length <= 0) return traits_type::eof();
    setg(line_, line_, line_ + length);
    return traits_type::to_int_type(*gptr());
}

}  // namespace comm_host
