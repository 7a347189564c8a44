/*
 * Answers one request frame from a small table of 16-bit registers. The handler first drops frames
 * by length, checksum and address, then lets the function code choose between a data reply and an
 * exception reply. Written registers keep their values between calls, so later reads see them.
 */
#include "sim/ModbusSlave.h"

#include "sim/ModbusCrc.h"

namespace comm_host {
namespace {

enum Exception : unsigned char { illegalFunction = 1, illegalDataAddress = 2, illegalDataValue = 3 };

// High byte first: 0x01 0x2C gives 300. The caller must have checked that the frame reaches at +
// 1.
std::uint16_t word(const std::vector<unsigned char>& frame, size_t at) {
    return static_cast<std::uint16_t>(frame[at] << 8 | frame[at + 1]);
}

void appendWord(std::vector<unsigned char>& out, std::uint16_t value) {
    out.push_back(static_cast<unsigned char>(value >> 8));
    out.push_back(static_cast<unsigned char>(value & 0xFF));
}

std::vector<unsigned char> withCrc(std::vector<unsigned char> reply) {
    const std::uint16_t crc = modbusCrc(reply.data(), reply.size());
    reply.push_back(static_cast<unsigned char>(crc & 0xFF));  // low byte first on the wire
    reply.push_back(static_cast<unsigned char>(crc >> 8));
    return reply;
}

// The high bit marks the function as refused, so 0x03 comes back as 0x83.
std::vector<unsigned char> exception(unsigned char function, Exception code) {
    return withCrc({ModbusSlave::address, static_cast<unsigned char>(function | 0x80), code});
}

// The sum is taken in 32 bits, so a start of 0xFFFF cannot wrap back into the map. Start 14 with
// quantity 2 just fits; start 15 with 2 does not.
bool outsideMap(std::uint32_t start, std::uint32_t quantity) { return start + quantity > ModbusSlave::registerCount; }

}  // namespace

// Register 0 starts at 100, register 1 at 200, and the last at 1600.
ModbusSlave::ModbusSlave() {
    for (size_t i = 0; i < registers_.size(); ++i) registers_[i] = static_cast<std::uint16_t>(100 * (i + 1));
}

std::optional<std::vector<unsigned char>> ModbusSlave::handle(const std::vector<unsigned char>& frame) {
    const size_t n = frame.size();
    // Address, function and two CRC bytes are the least; this also keeps n - 2 from wrapping
    // below.
    if (n < 4) return std::nullopt;
    const std::uint16_t sent = static_cast<std::uint16_t>(frame[n - 2] | frame[n - 1] << 8);
    if (modbusCrc(frame.data(), n - 2) != sent) return std::nullopt;
    const bool broadcast = frame[0] == 0;
    if (frame[0] != address && !broadcast) return std::nullopt;

    const unsigned char function = frame[1];
    std::optional<std::vector<unsigned char>> reply;
    switch (function) {
        case 0x03: {
            if (n != 8) return std::nullopt;
            const std::uint16_t start = word(frame, 2);
            const std::uint16_t quantity = word(frame, 4);
            // The quantity is judged before the address, so 126 registers give illegalDataValue
            // wherever they start, while 17 to 125 always give illegalDataAddress with this map.
            if (quantity < 1 || quantity > 125) {
                reply = exception(function, illegalDataValue);
            } else if (outsideMap(start, quantity)) {
                reply = exception(function, illegalDataAddress);
            } else {
                std::vector<unsigned char> out{address, function, static_cast<unsigned char>(2 * quantity)};
                for (std::uint16_t i = 0; i < quantity; ++i) appendWord(out, registers_[start + i]);
                reply = withCrc(out);
            }
            break;
        }
        case 0x06: {
            if (n != 8) return std::nullopt;
            const std::uint16_t index = word(frame, 2);
            if (outsideMap(index, 1)) {
                reply = exception(function, illegalDataAddress);
            } else {
                registers_[index] = word(frame, 4);
                // The request's CRC has been checked and covers the same bytes, so it needs no new
                // one.
                reply = frame;  // the answer repeats the request
            }
            break;
        }
        case 0x10: {
            // Nine bytes surround the data: address, function, start, quantity, byte count and
            // CRC. Two registers therefore make 9 + 4 = 13. The length test comes first so that
            // frame[6] exists.
            if (n < 9 || n != 9U + frame[6]) return std::nullopt;
            const std::uint16_t start = word(frame, 2);
            const std::uint16_t quantity = word(frame, 4);
            if (quantity < 1 || quantity > 123 || frame[6] != 2 * quantity) {
                reply = exception(function, illegalDataValue);
            } else if (outsideMap(start, quantity)) {
                reply = exception(function, illegalDataAddress);
            } else {
                // Every check precedes the first write, so a refused request changes no register.
                for (std::uint16_t i = 0; i < quantity; ++i) registers_[start + i] = word(frame, 7 + 2U * i);
                std::vector<unsigned char> out{address, function};
                appendWord(out, start);
                appendWord(out, quantity);
                reply = withCrc(out);
            }
            break;
        }
        default: reply = exception(function, illegalFunction);
    }
    // A broadcast is carried out but never answered.
    if (broadcast) return std::nullopt;
    return reply;
}

}  // namespace comm_host
