#include "lua/WrongSide.h"

#include <lua.hpp>

#include <cstring>

namespace comm_lua {
namespace {

// The message on the top of the stack, raised at the level of the Lua code that used the name, so that the
// message starts with its file and line as Lua's own errors do.
int raiseAtCaller(lua_State* state) {
    luaL_where(state, 2);
    lua_insert(state, -2);
    lua_concat(state, 2);
    return lua_error(state);
}

int deviceSideUse(lua_State* state) {
    const char* name = lua_type(state, 2) == LUA_TSTRING ? lua_tostring(state, 2) : "?";
    lua_pushfstring(state,
                    "device.%s is for Lua devices: give this file to --simulate FILE.lua; the script that comm-host "
                    "runs is the host's side (comm.run, comm.check)",
                    name);
    return raiseAtCaller(state);
}

// The names of the host side's comm table (CommTable.cpp) that a device has not.
const char* const HOST_FUNCTIONS[] = {"var",   "get",   "set",   "run",  "write", "poll",
                                      "sleep", "clock", "check", "fail", "echo"};

int hostSideLookup(lua_State* state) {
    if (lua_type(state, 2) == LUA_TSTRING)
        for (const char* name : HOST_FUNCTIONS)
            if (std::strcmp(lua_tostring(state, 2), name) == 0) {
                lua_pushfstring(state,
                                "comm.%s is for the host's scripts: give this file to comm-host as its script, not to "
                                "--simulate; a Lua device has comm.hex, comm.bytes and comm.crc",
                                name);
                return raiseAtCaller(state);
            }
    lua_pushnil(state);
    return 1;
}

}  // namespace

void markDeviceTableAsDeviceSide(lua_State* state) {
    lua_newtable(state);
    lua_newtable(state);
    lua_pushcfunction(state, deviceSideUse);
    lua_setfield(state, -2, "__index");
    lua_pushcfunction(state, deviceSideUse);
    lua_setfield(state, -2, "__newindex");
    lua_setmetatable(state, -2);
    lua_setglobal(state, "device");
}

void markHostFunctionsAsHostSide(lua_State* state, int tableIndex) {
    const int table = lua_absindex(state, tableIndex);
    lua_newtable(state);
    lua_pushcfunction(state, hostSideLookup);
    lua_setfield(state, -2, "__index");
    lua_setmetatable(state, table);
}

}  // namespace comm_lua
