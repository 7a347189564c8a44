/*
 * Writes a recording file: opening it empties the file and puts down the header, then each
 * non-empty piece of bytes adds one timed line.
 */
#include "tool/Recorder.h"

#include <cerrno>
#include <cstring>

#include "sim/Recording.h"

namespace comm_host {

std::unique_ptr<Recorder> Recorder::open(const std::string& path, const PortSettings& settings, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write the recording " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    out << recordingHeader(settings) << std::flush;
    return std::unique_ptr<Recorder>(new Recorder(std::move(out)));
}

void Recorder::record(char direction, const unsigned char* bytes, size_t count) {
    if (count == 0) return;
    // Taken from the steady clock, so a change of the system time cannot put lines out of order.
    const auto at = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_);
    out_ << recordingLine(at, direction == 'T', bytes, count) << std::flush;
}

}  // namespace comm_host
