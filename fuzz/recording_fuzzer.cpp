// The recording format that comm-host writes with --record and replays with
// --simulate replay:FILE: one input is the file. It is read into blocks, or
// refused with one line "FILE:LINE: reason" naming a line the file has and
// holding no control character. What it reads, written out again by the
// recorder, reads back as the same blocks.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sim/Recording.h"

namespace {

// One file for the whole run, in a directory of its own that is gone
// when the fuzzer ends.
class ScratchFile {
public:
    explicit ScratchFile(const char* name) {
        char pattern[] = "/tmp/comm-recording-fuzz-XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        directory_ = pattern;
        path_ = directory_ + "/" + name;
    }
    ~ScratchFile() {
        std::remove(path_.c_str());
        rmdir(directory_.c_str());
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& write(const std::string& bytes) {
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
            std::fclose(file) != 0)
            std::abort();
        return path_;
    }

private:
    std::string directory_;
    std::string path_;
};

bool sameBlocks(const std::vector<comm_host::RecordedBlock>& a, const std::vector<comm_host::RecordedBlock>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].at != b[i].at || a[i].sentByHost != b[i].sentByHost || a[i].bytes != b[i].bytes) return false;
    return true;
}

// "PATH:N: reason" with N from 1 to the number of lines, on one line.
bool wellFormedError(const std::string& error, const std::string& path, const std::string& text) {
    if (error.compare(0, path.size() + 1, path + ":") != 0) return false;
    size_t at = path.size() + 1;
    long line = 0;
    while (at < error.size() && error[at] >= '0' && error[at] <= '9') line = line * 10 + (error[at++] - '0');
    long lines = 1;
    for (const char c : text) lines += c == '\n';
    if (line < 1 || line > lines || error.compare(at, 2, ": ") != 0) return false;
    for (const char c : error)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScratchFile file("input.rec");
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string& path = file.write(text);

    std::vector<comm_host::RecordedBlock> blocks;
    std::string error;
    if (!comm_host::readRecording(path, blocks, error)) {
        if (!wellFormedError(error, path, text)) std::abort();
        return 0;
    }
    std::string written = comm_host::recordingHeader(comm_host::PortSettings());
    for (const comm_host::RecordedBlock& block : blocks)
        written += comm_host::recordingLine(block.at, block.sentByHost, block.bytes.data(), block.bytes.size());
    std::vector<comm_host::RecordedBlock> again;
    if (!comm_host::readRecording(file.write(written), again, error) || !sameBlocks(blocks, again)) std::abort();
    return 0;
}
