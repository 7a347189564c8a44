// A Lua 5.4 state that closes itself, with the standard libraries open.
#pragma once

#include <lua.hpp>
#include <memory>

namespace comm_lua {

struct LuaStateCloser {
    void operator()(lua_State* state) const noexcept { lua_close(state); }
};
using LuaStatePtr = std::unique_ptr<lua_State, LuaStateCloser>;

// nullptr only when Lua cannot allocate its state.
LuaStatePtr newLuaState();

}  // namespace comm_lua
