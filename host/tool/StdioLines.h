// Standard input as a stream, a line at a time from the C library's own
// buffer of it: std::cin, kept in step with that buffer, takes its bytes one
// call at a time (over a hundred instructions a byte); this reads a whole
// line with one call and still shares the buffer with anything else that
// reads standard input through the C library (a Lua script's io.read).
#pragma once

#include <cstdio>
#include <streambuf>

namespace comm_host {

class StdioLines final : public std::streambuf {
public:
    explicit StdioLines(std::FILE* file) : file_(file) {}
    ~StdioLines() override;
    StdioLines(const StdioLines&) = delete;
    StdioLines& operator=(const StdioLines&) = delete;

protected:
    // The next line, its end included, as the get area; blocks only until
    // that line is complete, so that a pipe is still answered line by line.
    int_type underflow() override;

private:
    std::FILE* file_;
    char* line_ = nullptr;
    size_t capacity_ = 0;
};

}  // namespace comm_host
