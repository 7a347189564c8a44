#include <cctype>

#include "sim/DeviceLine.h"
#include "sim/Devices.h"

namespace comm_host {
namespace {

constexpr unsigned char stx = 0x02;
constexpr unsigned char etx = 0x03;
// Line noise ahead of every answer: a receiver must look for the STX.
constexpr unsigned char noise = 0xFF;

class StxDevice final : public DeviceBehaviour {
public:
    void run(DeviceLine& line) override {
        std::vector<unsigned char> bytes;
        std::vector<unsigned char> payload;
        bool inFrame = false;
        while (line.receive(bytes, -1)) {
            for (unsigned char byte : bytes) {
                if (byte == stx) {
                    // A new STX restarts the frame: the earlier one was cut off.
                    inFrame = true;
                    payload.clear();
                } else if (byte == etx && inFrame) {
                    if (!answer(line, payload)) return;
                    inFrame = false;
                } else if (inFrame) {
                    payload.push_back(byte);
                }
            }
            bytes.clear();
        }
    }

private:
    static bool answer(DeviceLine& line, const std::vector<unsigned char>& payload) {
        std::vector<unsigned char> reply{noise, stx};
        for (unsigned char byte : payload) reply.push_back(static_cast<unsigned char>(std::toupper(byte)));
        reply.push_back(etx);
        return line.send(reply);
    }
};

}  // namespace

std::unique_ptr<DeviceBehaviour> makeStxDevice() { return std::make_unique<StxDevice>(); }

}  // namespace comm_host
