// CRC-16/MODBUS (polynomial 0xA001 reflected, initial value 0xFFFF), for the
// simulated slave only; it checks the driver's frames, so it shares nothing
// with the driver's own CRC code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace comm_host {

std::uint16_t modbusCrc(const unsigned char* bytes, size_t count);

}  // namespace comm_host
