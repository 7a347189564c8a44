// Standard input as a stream, a line at a time from the C library's own
// buffer of it: std::cin, kept in step with that buffer, takes its bytes one
// call at a time (over a hundred instructions a byte); this reads a whole
// line with one call and still shares the buffer with anything else that
// reads standard input through the C library (a Lua script's io.read).
#pragma once

#include <cstdio>
#include <functional>
#include <streambuf>
#include <utility>

namespace comm_host {

class StdioLines final : public std::streambuf {
public:
    // `beforeWaiting`, if given, is called before a line is read that is not
    // yet wholly in the buffer, i.e. before a read that may wait for input.
    explicit StdioLines(std::FILE* file, std::function<void()> beforeWaiting = {})
        : file_(file), beforeWaiting_(std::move(beforeWaiting)) {}
    ~StdioLines() override;
    StdioLines(const StdioLines&) = delete;
    StdioLines& operator=(const StdioLines&) = delete;

protected:
    // The next line, its end included, as the get area; blocks only until
    // that line is complete, so that a pipe is still answered line by line.
    int_type underflow() override;

private:
    std::FILE* file_;
    std::function<void()> beforeWaiting_;
    char* line_ = nullptr;
    size_t capacity_ = 0;
};

// Whether the next line of `file`, its end included, is in the C library's
// buffer already, so that reading it cannot wait. Only the GNU C library
// shows how much it holds; elsewhere the answer is always no.
bool lineInBuffer(std::FILE* file);

}  // namespace comm_host
