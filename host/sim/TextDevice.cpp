#include <string>

#include "sim/DeviceLine.h"
#include "sim/Devices.h"

namespace comm_host {
namespace {

// "温度传感器" (temperature sensor) in GB18030, as a device of that market sends it.
const std::string gb18030Name = "\xCE\xC2\xB6\xC8\xB4\xAB\xB8\xD0\xC6\xF7";

class TextDevice final : public DeviceBehaviour {
public:
    void run(DeviceLine& line) override {
        std::vector<unsigned char> bytes;
        std::string pending;
        while (line.receive(bytes, -1)) {
            for (unsigned char byte : bytes) {
                if (byte == '\r') {
                    if (!answer(line, pending)) return;
                    pending.clear();
                } else if (byte != '\n') {
                    pending += static_cast<char>(byte);
                }
            }
            bytes.clear();
        }
    }

private:
    static bool answer(DeviceLine& line, const std::string& request) {
        if (request == "ID") return line.send("COMM-SIM 1.0\r");
        if (request == "TEMP?") return line.send("23.5\r");
        if (request == "NAME?") return line.send(gb18030Name + "\r");
        if (request == "PARTS?") {
            // A slow device: the reply leaves in pieces with pauses between them.
            return line.send("ONE,") && line.pause(100) && line.send("TWO,") && line.pause(100) &&
                   line.send("THREE\r");
        }
        return line.send("ERR\r");
    }
};

}  // namespace

std::unique_ptr<DeviceBehaviour> makeTextDevice() { return std::make_unique<TextDevice>(); }

}  // namespace comm_host
