/*
 * Creates a Lua state with its standard libraries and hands its ownership over.
 */
#include "lua/LuaState.h"

namespace comm_lua {

LuaStatePtr newLuaState() {
    LuaStatePtr state(luaL_newstate());
    if (state) luaL_openlibs(state.get());
    return state;
}

}  // namespace comm_lua
