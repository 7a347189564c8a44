#include "sim/DeviceLine.h"
#include "sim/Devices.h"

namespace comm_host {
namespace {

class StreamDevice final : public DeviceBehaviour {
public:
    void run(DeviceLine& line) override {
        // Small pieces, with what the port sent taken in between, so the
        // port's own writes find room even while nobody reads the stream.
        std::vector<unsigned char> piece(64);
        std::vector<unsigned char> swallowed;
        unsigned char next = 0;
        for (;;) {
            if (!line.receive(swallowed, 0)) return;
            swallowed.clear();
            for (unsigned char& byte : piece) byte = next++;
            if (!line.send(piece)) return;
        }
    }
};

}  // namespace

std::unique_ptr<DeviceBehaviour> makeStreamDevice() { return std::make_unique<StreamDevice>(); }

}  // namespace comm_host
