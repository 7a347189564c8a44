// The request handling of the simulated Modbus RTU slave, apart from the
// line, so that a frame in gives the reply out (or none).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace comm_host {

class ModbusSlave {
public:
    static constexpr unsigned char address = 1;
    static constexpr size_t registerCount = 16;

    ModbusSlave();

    // One complete request, CRC included. The reply with its CRC, or nothing
    // for a frame that a real slave ignores: too short, bad CRC, another
    // address, a broadcast, or a layout that fits no request.
    std::optional<std::vector<unsigned char>> handle(const std::vector<unsigned char>& frame);

    std::uint16_t holding(size_t index) const { return registers_[index]; }

private:
    std::array<std::uint16_t, registerCount> registers_;
};

}  // namespace comm_host
