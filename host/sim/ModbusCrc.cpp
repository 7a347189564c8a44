/*
 * Computes the checksum bit by bit, lowest bit first, without a table. No bytes give 0xFFFF; the
 * byte order on the wire is the caller's matter.
 */
#include "sim/ModbusCrc.h"

namespace comm_host {

std::uint16_t modbusCrc(const unsigned char* bytes, size_t count) {
    std::uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < count; ++i) {
        crc = static_cast<std::uint16_t>(crc ^ bytes[i]);
        for (int bit = 0; bit < 8; ++bit) {
            const bool carry = (crc & 1U) != 0;
            crc = static_cast<std::uint16_t>(crc >> 1);
            if (carry) crc = static_cast<std::uint16_t>(crc ^ 0xA001U);
        }
    }
    return crc;
}

}  // namespace comm_host
