/*
 * Checks and converts what a script passes to host functions and phrases the messages for what
 * does not fit. The check functions throw ScriptError through badArgument, so a body that calls
 * them has to run inside guarded, which catches the exception and raises the Lua error. The
 * remaining functions turn values, bytes and script positions into text.
 */
#include "lua/LuaArguments.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace comm_lua {
namespace {

[[noreturn]] void badArgument(int index, const char* function, const std::string& what) {
    throw ScriptError(std::string(function) + ": argument " + std::to_string(index) + " " + what);
}

}  // namespace

int guarded(lua_State* state, int (*body)(lua_State*)) {
    int results = 0;
    bool failed = false;
    try {
        results = body(state);
    } catch (const std::bad_alloc&) {
        lua_pushliteral(state, "out of memory");
        failed = true;
    } catch (const std::exception& e) {
        lua_pushstring(state, e.what());
        failed = true;
    } catch (...) {
        lua_pushliteral(state, "unexpected failure");
        failed = true;
    }
    if (!failed) return results;
    // The message is on top of the stack; the position goes below it, so that the two join as
    // "file:line: message".
    luaL_where(state, 1);
    lua_insert(state, -2);
    lua_concat(state, 2);
    // lua_error does not return, so it stays outside the try block, where the body's objects and
    // the caught exception are already destroyed.
    return lua_error(state);
}

std::string typeOf(lua_State* state, int index) {
    switch (lua_type(state, index)) {
        case LUA_TNONE:
            return "nothing";
        case LUA_TNIL:
            return "nil";
        case LUA_TNUMBER:
            // Goes by how Lua stores the value: 3 is "an integer", 3.0 "a number".
            return lua_isinteger(state, index) ? "an integer" : "a number";
        case LUA_TBOOLEAN:
            return "a boolean";
        case LUA_TSTRING:
            return "a string";
        case LUA_TTABLE:
            return "a table";
        case LUA_TFUNCTION:
            return "a function";
        default:
            return std::string("a ") + lua_typename(state, lua_type(state, index));
    }
}

std::string checkByteString(lua_State* state, int index, const char* function) {
    // lua_isstring would accept numbers too, and lua_tolstring would then change the number on the
    // stack into a string.
    if (lua_type(state, index) != LUA_TSTRING)
        badArgument(index, function, "must be a string, not " + typeOf(state, index));
    size_t length = 0;
    const char* text = lua_tolstring(state, index, &length);
    // The explicit length keeps zero bytes inside the string.
    return std::string(text, length);
}

double checkNumber(lua_State* state, int index, const char* function) {
    if (lua_type(state, index) != LUA_TNUMBER)
        badArgument(index, function, "must be a number, not " + typeOf(state, index));
    return lua_tonumber(state, index);
}

long long checkWholeNumber(lua_State* state, int index, const char* function, long long low, long long high) {
    const std::string range = " from " + std::to_string(low) + " to " + std::to_string(high);
    if (lua_type(state, index) != LUA_TNUMBER)
        badArgument(index, function, "must be a whole number" + range + ", not " + typeOf(state, index));
    lua_Integer value = 0;
    if (lua_isinteger(state, index)) {
        value = lua_tointeger(state, index);
    } else {
        const double number = lua_tonumber(state, index);
        // Negated so that NaN, which fails both comparisons, is refused. In a range from 0 to 10,
        // 3.0 passes as 3 while 3.5 fails the floor test.
        if (!(number >= static_cast<double>(low) && number <= static_cast<double>(high)) ||
            std::floor(number) != number)
            badArgument(index, function, "must be a whole number" + range);
        value = static_cast<lua_Integer>(number);
    }
    if (value < low || value > high) badArgument(index, function, "must be a whole number" + range);
    return value;
}

std::string optionalString(lua_State* state, int index, const char* function, const std::string& fallback) {
    if (lua_isnoneornil(state, index)) return fallback;
    return checkByteString(state, index, function);
}

std::string describeByte(unsigned char byte) {
    // A space counts as unprintable here: 0x41 gives 'A', 0x20 gives 0x20.
    if (byte > 0x20 && byte < 0x7F) return std::string("'") + static_cast<char>(byte) + "'";
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

std::string scriptPosition(lua_State* state, int level) {
    lua_Debug where;
    // currentline is -1 where no line is known, as in a C function.
    if (lua_getstack(state, level, &where) == 0 || lua_getinfo(state, "Sl", &where) == 0 || where.currentline <= 0)
        return std::string();
    return std::string(where.short_src) + ":" + std::to_string(where.currentline);
}

std::string printedText(lua_State* state) {
    std::string text;
    const int count = lua_gettop(state);
    for (int i = 1; i <= count; ++i) {
        size_t length = 0;
        const char* piece = luaL_tolstring(state, i, &length);
        if (i > 1) text += '\t';
        text.append(piece, length);
        // luaL_tolstring pushed the text that piece points into, so it is popped only after the
        // append.
        lua_pop(state, 1);
    }
    return text;
}

}  // namespace comm_lua
