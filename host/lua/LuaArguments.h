// Reading the arguments of a comm function, and raising its errors, without
// ever unwinding C++ frames with Lua's longjmp: a body reports an error by
// throwing ScriptError, and `guarded` turns it into a Lua error only once
// every C++ object of the call is gone.
#pragma once

#include <lua.hpp>
#include <stdexcept>
#include <string>

namespace comm_lua {

struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Runs `body`; a ScriptError (or any other exception) becomes a Lua error
// "file:line: message" at the script's line that made the call.
int guarded(lua_State* state, int (*body)(lua_State*));

// A lua_CFunction around `Body`, for registration.
template <int (*Body)(lua_State*)>
int guardedFunction(lua_State* state) {
    return guarded(state, Body);
}

// Argument `index` as a byte string; a number is not taken for one.
std::string checkByteString(lua_State* state, int index, const char* function);
// Argument `index` as a number (integer or float).
double checkNumber(lua_State* state, int index, const char* function);
// Argument `index` as a whole number in [low, high].
long long checkWholeNumber(lua_State* state, int index, const char* function, long long low, long long high);
// Argument `index` as an optional string: `fallback` when absent or nil.
std::string optionalString(lua_State* state, int index, const char* function, const std::string& fallback);

// What a script passed, for an error message: "a string", "a boolean", ...
std::string typeOf(lua_State* state, int index);
// One byte for a message: 'x' when printable, else 0xNN.
std::string describeByte(unsigned char byte);

// The position "file:line" of the script code `level` calls up (1: the code
// that called the running C function); empty when there is none.
std::string scriptPosition(lua_State* state, int level);

// The arguments of a call to print, as Lua's own print writes them: each
// converted by tostring, separated by tabs.
std::string printedText(lua_State* state);

}  // namespace comm_lua
