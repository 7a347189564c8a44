/*
 * Runs a Lua chunk on the base class's state and turns its results, or its load or run failure,
 * into one string, leaving the stack at its earlier height.
 */
#include "ScriptBench.h"

#include <gtest/gtest.h>

namespace host_lua_tests {

ScriptBench::ScriptBench() : LuaOnDriver(COMM_LIBRARY_PATH, {"fixed"}) {
    if (!ready()) ADD_FAILURE() << error();
    comm_host::NamedValue fixed{"fixed", {}};
    fixed.value.type = DATATYPE_INT;
    fixed.value.intValue = 42;
    host.declare(fixed);
}

std::string ScriptBench::run(const std::string& chunk) {
    lua_State* L = lua();
    if (L == nullptr) return "error: " + error();
    const int base = lua_gettop(L);
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=case") != LUA_OK ||
        lua_pcall(L, 0, LUA_MULTRET, 0) != LUA_OK) {
        std::string message = "error: ";
        // An error value that is neither string nor number has no text here, so the message stays
        // "error: ".
        if (comm_lua::isExitRequest(L, -1))
            message += "exit";
        else if (const char* text = lua_tostring(L, -1))
            message += text;
        lua_settop(L, base);
        return message;
    }
    std::string shown;
    for (int i = base + 1; i <= lua_gettop(L); ++i) {
        size_t length = 0;
        const char* text = luaL_tolstring(L, i, &length);
        if (!shown.empty()) shown += ' ';
        shown.append(text, length);
        // Drops the string luaL_tolstring pushed; left there, it would raise lua_gettop and the
        // loop would never end.
        lua_pop(L, 1);
    }
    lua_settop(L, base);
    return shown;
}

}  // namespace host_lua_tests
