// The configuration blob file of comm-host's --blob: one input is the file.
// The tool must hand the device exactly the file's bytes, and the device
// must take any of them as a panel's stored configuration: the tool's own
// host and session then run a command, a channel write and a poll on the
// settings it gave, over the scripted port.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "frame/DevCtrl.h"
#include "tests/support/FakePort.h"
#include "tool/Options.h"
#include "tool/Session.h"
#include "tool/VariableHost.h"

namespace {

// One file for the whole run, in a directory of its own that is gone
// when the fuzzer ends.
class BlobFile {
public:
    BlobFile() {
        char pattern[] = "/tmp/comm-blob-fuzz-XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        directory_ = pattern;
        path_ = directory_ + "/blob.bin";
    }
    ~BlobFile() {
        std::remove(path_.c_str());
        rmdir(directory_.c_str());
    }
    BlobFile(const BlobFile&) = delete;
    BlobFile& operator=(const BlobFile&) = delete;

    const std::string& write(const uint8_t* data, size_t size) {
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) std::abort();
        return path_;
    }

private:
    std::string directory_;
    std::string path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static BlobFile file;
    const std::string& path = file.write(data, size);

    comm_host::ToolOptions options;
    std::string message;
    if (comm_host::parseOptions({"--blob", path}, options, message) != comm_host::ParseOutcome::Run) std::abort();
    if (options.blob != std::vector<unsigned char>(data, data + size)) std::abort();

    comm_host::VariableHost host;
    host.declare({"r", comm_host::Value{}});
    testing_support::FakePort port;
    port.queue("\x02"
               "AB\x03\r");
    port.queue(testing_support::ReadReply{std::string(300, 'A'), {}, 1, 2});
    CDevCtrl device("fuzz", &host);
    device.UpdataCommunication(&port);
    device.InitDevice(options.blob.data(), static_cast<int>(options.blob.size()));

    std::ostringstream out;
    comm_host::Session session(device, host, out, {});
    session.runCommand("READ(r)");
    comm_host::ChannelWrite write;
    write.channel = 2;
    write.value.stringValue = "0102";
    session.writeChannel(write);
    session.poll();
    device.CleanupDevice();
    return 0;
}
