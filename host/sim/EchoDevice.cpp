/*
 * Sends every block of bytes back as it came, waiting without a time limit for the next, until a
 * receive or a send returns false.
 */
#include "sim/DeviceLine.h"
#include "sim/Devices.h"

namespace comm_host {
namespace {

class EchoDevice final : public DeviceBehaviour {
public:
    void run(DeviceLine& line) override {
        std::vector<unsigned char> bytes;
        while (line.receive(bytes, -1)) {
            if (!line.send(bytes)) return;
            bytes.clear();
        }
    }
};

}  // namespace

std::unique_ptr<DeviceBehaviour> makeEchoDevice() { return std::make_unique<EchoDevice>(); }

}  // namespace comm_host
