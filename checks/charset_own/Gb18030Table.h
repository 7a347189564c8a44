// The GB18030 mapping as data, generated from the C library's iconv by
// scripts/generate-gb18030-table into Gb18030Table.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

namespace charset::gb18030 {

constexpr unsigned LEAD_FIRST = 0x81;   // lead bytes 81..FE
constexpr unsigned LEAD_COUNT = 126;
constexpr unsigned TRAIL_FIRST = 0x40;  // two-byte trail bytes 40..FF
constexpr unsigned TRAIL_COUNT = 192;

// Code point of each two-byte code, 0 where the pair is no character.
extern const std::uint32_t twoByte[LEAD_COUNT * TRAIL_COUNT];

// Consecutive four-byte codes (by their linear index) that map to
// consecutive code points.
struct FourByteRange {
    std::uint32_t firstIndex;
    std::uint32_t firstCodePoint;
    std::uint32_t count;
};
extern const FourByteRange fourByte[];  // ascending by index
extern const std::size_t fourByteCount;
// Positions in fourByte, ascending by the ranges' first code points.
extern const std::uint16_t fourByteByCodePoint[];

// A code point that iconv encodes otherwise than the inverse of decoding.
struct EncodingException {
    std::uint32_t codePoint;
    std::uint8_t length;  // 0: no code
    std::uint8_t bytes[4];
};
extern const EncodingException encodingExceptions[];  // ascending by code point
extern const std::size_t encodingExceptionCount;

}  // namespace charset::gb18030
