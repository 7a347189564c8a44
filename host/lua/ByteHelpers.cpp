/*
 * Converts between raw bytes and hexadecimal text and offers both directions, plus a CRC by name,
 * to Lua scripts. The Lua wrappers read their arguments as byte strings and push the result.
 * fromHex and the CrcSource report failure as false with a reason, which the wrappers turn into a
 * ScriptError. The source travels as a raw pointer in the closure's upvalue and is not owned here.
 */
#include "lua/ByteHelpers.h"

#include <lua.hpp>

#include "lua/LuaArguments.h"

namespace comm_lua {
namespace {

const char HEX_DIGITS[] = "0123456789ABCDEF";

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

int luaHex(lua_State* state) {
    const std::string bytes = checkByteString(state, 1, "comm.hex");
    const std::string hex = toHex(bytes);
    lua_pushlstring(state, hex.data(), hex.size());
    return 1;
}

int luaBytes(lua_State* state) {
    const std::string hex = checkByteString(state, 1, "comm.bytes");
    std::string bytes;
    std::string error;
    if (!fromHex(hex, bytes, error)) throw ScriptError("comm.bytes: " + error);
    lua_pushlstring(state, bytes.data(), bytes.size());
    return 1;
}

int luaCrc(lua_State* state) {
    auto* source = static_cast<CrcSource*>(lua_touserdata(state, lua_upvalueindex(1)));
    const std::string name = checkByteString(state, 1, "comm.crc");
    const std::string bytes = checkByteString(state, 2, "comm.crc");
    std::uint32_t value = 0;
    std::string error;
    if (!source->crc(name, bytes, value, error)) throw ScriptError("comm.crc: " + error);
    lua_pushinteger(state, static_cast<lua_Integer>(value));
    return 1;
}

}  // namespace

std::string toHex(const std::string& bytes) {
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // Without the cast a signed char of 0x80 or more would shift to a negative index. 0xA5
        // gives digits 10 and 5, so "A5".
        const auto byte = static_cast<unsigned char>(c);
        hex += HEX_DIGITS[byte >> 4];
        hex += HEX_DIGITS[byte & 0x0F];
    }
    return hex;
}

bool fromHex(const std::string& hex, std::string& bytes, std::string& error) {
    if (hex.size() % 2 != 0) {
        error = "odd number of hexadecimal digits (" + std::to_string(hex.size()) + ")";
        return false;
    }
    std::string result;
    result.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = digitValue(hex[i]);
        const int low = digitValue(hex[i + 1]);
        if (high < 0 || low < 0) {
            // Positions are counted from 1: "4G" fails on its second character and reports
            // position 2.
            const size_t at = high < 0 ? i : i + 1;
            error = "not a hexadecimal digit at position " + std::to_string(at + 1) + ": " +
                    describeByte(static_cast<unsigned char>(hex[at]));
            return false;
        }
        result += static_cast<char>(high << 4 | low);
    }
    // The caller's bytes change only on success.
    bytes = std::move(result);
    return true;
}

void registerByteHelpers(lua_State* state, int tableIndex, CrcSource* crc) {
    // A relative index such as the -1 from registerCommTable would point at the function just
    // pushed, so it is made absolute first.
    const int table = lua_absindex(state, tableIndex);
    lua_pushcfunction(state, guardedFunction<luaHex>);
    lua_setfield(state, table, "hex");
    lua_pushcfunction(state, guardedFunction<luaBytes>);
    lua_setfield(state, table, "bytes");
    if (crc != nullptr) {
        lua_pushlightuserdata(state, crc);
        lua_pushcclosure(state, guardedFunction<luaCrc>, 1);
        lua_setfield(state, table, "crc");
    }
}

}  // namespace comm_lua
