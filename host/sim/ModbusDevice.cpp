#include "sim/DeviceLine.h"
#include "sim/Devices.h"
#include "sim/ModbusSlave.h"

namespace comm_host {
namespace {

// The longest RTU frame; anything longer is noise and is dropped whole.
constexpr size_t maxFrame = 256;

class ModbusDevice final : public DeviceBehaviour {
public:
    void run(DeviceLine& line) override {
        const int silence = static_cast<int>(frameSilenceMs(line.settings()));
        std::vector<unsigned char> frame;
        std::vector<unsigned char> arrived;
        bool overlong = false;
        for (;;) {
            arrived.clear();
            // Idle: wait for a first byte. Inside a frame: a silence ends it.
            if (!line.receive(arrived, frame.empty() && !overlong ? -1 : silence)) return;
            if (!arrived.empty()) {
                frame.insert(frame.end(), arrived.begin(), arrived.end());
                if (frame.size() > maxFrame) {
                    overlong = true;
                    frame.clear();
                }
                continue;
            }
            if (!overlong) {
                const auto reply = slave_.handle(frame);
                if (reply && !line.send(*reply)) return;
            }
            frame.clear();
            overlong = false;
        }
    }

private:
    ModbusSlave slave_;
};

}  // namespace

std::unique_ptr<DeviceBehaviour> makeModbusDevice() { return std::make_unique<ModbusDevice>(); }

}  // namespace comm_host
