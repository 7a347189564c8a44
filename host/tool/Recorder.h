// --record: every byte the port moves, in the recording format of
// sim/Recording.h, written as it passes so that nothing is lost when a run
// is cut short.
#pragma once

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "port/PortSettings.h"

namespace comm_host {

class Recorder {
public:
    // nullptr and a one-line reason when the file cannot be written. Times
    // count from here.
    static std::unique_ptr<Recorder> open(const std::string& path, const PortSettings& settings, std::string& error);

    // direction 'T' sent by the host, 'R' received.
    void record(char direction, const unsigned char* bytes, size_t count);

private:
    Recorder(std::ofstream out) : out_(std::move(out)), start_(std::chrono::steady_clock::now()) {}

    std::ofstream out_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace comm_host
