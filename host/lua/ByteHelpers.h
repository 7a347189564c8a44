// The byte helpers of the comm table: comm.hex, comm.bytes and comm.crc.
// They need no device apart from comm.crc, which asks a CrcSource, so that
// any Lua state (a device script, a scripted simulated device) can have them.
#pragma once

#include <cstdint>
#include <string>

struct lua_State;

namespace comm_lua {

// Upper-case hexadecimal text, two digits a byte, zero bytes kept.
std::string toHex(const std::string& bytes);
// The bytes of hexadecimal text (either case). False with a reason for an
// odd length or a character that is not a hexadecimal digit.
bool fromHex(const std::string& hex, std::string& bytes, std::string& error);

// Computes a catalogue CRC by its name. The workbench's source is the driver
// itself (DriverCrc), so that a script checks bytes exactly as the panel will.
class CrcSource {
public:
    virtual ~CrcSource() = default;
    // False with a one-line reason for an unknown name or a failed computation.
    virtual bool crc(const std::string& name, const std::string& bytes, std::uint32_t& value, std::string& error) = 0;
};

// Sets hex and bytes, and crc when `crc` is given, in the table at
// `tableIndex`. `crc` must outlive the state.
void registerByteHelpers(lua_State* state, int tableIndex, CrcSource* crc);

}  // namespace comm_lua
