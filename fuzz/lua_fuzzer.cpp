// The Lua binding of comm-host: one input is a device script. Mutated from
// the examples, it becomes random sequences of comm.* calls with random
// arguments: byte strings with zeros and high bytes, numbers at the edges,
// tables, nil, functions where values belong. The script runs on the tool's
// own session, host and check log, over a driver device on the scripted
// port, as comm-host runs FILE.lua. Nothing may crash, leak or escape as an
// exception; every failure is a Lua error the script could catch.
//
// After the script, whatever it did, comm.hex and comm.bytes must still take
// the input's own bytes there and back unchanged, and comm.crc must give the
// CRC-16/MODBUS of the simulated slave's independent implementation.
//
// The state is fenced in, since a fuzzer writes scripts no one reads: no io,
// no file or process functions of os, no load, no bytecode, a print that
// prints nothing; at most 64 MiB
// for Lua, 200,000 instructions and 2,000 comm calls a script, and
// comm.sleep waits at most 1 ms.
#include <lua.hpp>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>

#include "frame/DevCtrl.h"
#include "lua/CommTable.h"
#include "lua/DriverCrc.h"
#include "sim/ModbusCrc.h"
#include "tests/support/ConfigBlob.h"
#include "tests/support/FakePort.h"
#include "tool/Session.h"
#include "tool/VariableHost.h"

namespace {

constexpr size_t LUA_MEMORY_LIMIT = 64u << 20;
constexpr int INSTRUCTION_STEP = 1000;
constexpr int INSTRUCTION_STEPS = 200;

struct Budget {
    size_t limit = LUA_MEMORY_LIMIT;
    size_t used = 0;
    int steps = 0;
};

void* limitedAlloc(void* ud, void* block, size_t oldSize, size_t newSize) {
    auto* budget = static_cast<Budget*>(ud);
    const size_t before = block != nullptr ? oldSize : 0;
    if (newSize == 0) {
        std::free(block);
        budget->used -= before;
        return nullptr;
    }
    if (newSize > before && budget->used + (newSize - before) > budget->limit) return nullptr;
    void* grown = std::realloc(block, newSize);
    if (grown != nullptr) budget->used = budget->used - before + newSize;
    return grown;
}

void countInstructions(lua_State* state, lua_Debug*) {
    void* ud = nullptr;
    lua_getallocf(state, &ud);
    if (++static_cast<Budget*>(ud)->steps > INSTRUCTION_STEPS) luaL_error(state, "fuzz: instruction budget spent");
}

// print turns every argument into text as Lua's own does, and keeps it: the
// fuzzer's output is its report.
int quietPrint(lua_State* state) {
    const int count = lua_gettop(state);
    for (int i = 1; i <= count; ++i) {
        luaL_tolstring(state, i, nullptr);
        lua_pop(state, 1);
    }
    return 0;
}

void openLibrary(lua_State* state, const char* name, lua_CFunction open) {
    luaL_requiref(state, name, open, 1);
    lua_pop(state, 1);
}

void removeField(lua_State* state, const char* table, const char* field) {
    if (lua_getglobal(state, table) == LUA_TTABLE) {
        lua_pushnil(state);
        lua_setfield(state, -2, field);
    }
    lua_pop(state, 1);
}

// Trusted code run before the script: a budget of comm calls, and a
// comm.sleep that never waits long; the arguments reach the binding as given.
const char PRELUDE[] = R"lua(
local budget = 2000
for name, f in pairs(comm) do
  comm[name] = function(...)
    budget = budget - 1
    if budget < 0 then error("fuzz: call budget spent", 0) end
    return f(...)
  end
end
local sleep = comm.sleep
comm.sleep = function(ms, ...)
  local n = tonumber(ms)
  if n and n > 1 then ms = 1 end
  return sleep(ms, ...)
end
)lua";

// Calls the saved comm function `name` (hex or bytes) on a string; false
// when it raised an error.
bool callSaved(lua_State* state, const char* name, const std::string& argument, std::string& result) {
    lua_getfield(state, LUA_REGISTRYINDEX, name);
    lua_pushlstring(state, argument.data(), argument.size());
    if (lua_pcall(state, 1, 1, 0) != LUA_OK) {
        lua_pop(state, 1);
        return false;
    }
    size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    result = text != nullptr ? std::string(text, length) : std::string("(not a string)");
    lua_pop(state, 1);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    comm_host::VariableHost host;
    testing_support::FakePort port;
    port.queue(std::string("\x01\x03\x02\x00\x64\xB9\xAF", 7));
    port.queue(std::string("\xFF\x00" "AB\x03\r", 6));
    CDevCtrl device("fuzz", &host);
    device.UpdataCommunication(&port);
    const std::vector<unsigned char> blob = testing_support::countedBlob({1, 1, 500, 13, 8, 2});
    device.InitDevice(blob.data(), static_cast<int>(blob.size()));

    std::ostringstream out;
    comm_host::Session session(device, host, out, {});
    comm_lua::CheckLog checks(out, comm_lua::CheckStyle::Text);
    comm_lua::DriverCrc crc(device, host);
    comm_lua::ScriptContext context{session, host, &crc, checks, [] { return std::string(); }, {}};

    Budget budget;
    lua_State* state = lua_newstate(limitedAlloc, &budget);
    if (state == nullptr) std::abort();
    openLibrary(state, LUA_GNAME, luaopen_base);
    openLibrary(state, LUA_STRLIBNAME, luaopen_string);
    openLibrary(state, LUA_TABLIBNAME, luaopen_table);
    openLibrary(state, LUA_MATHLIBNAME, luaopen_math);
    openLibrary(state, LUA_UTF8LIBNAME, luaopen_utf8);
    openLibrary(state, LUA_COLIBNAME, luaopen_coroutine);
    openLibrary(state, LUA_OSLIBNAME, luaopen_os);
    for (const char* name : {"dofile", "loadfile", "load"}) removeField(state, LUA_GNAME, name);
    removeField(state, LUA_STRLIBNAME, "dump");
    lua_register(state, "print", quietPrint);
    for (const char* name : {"execute", "remove", "rename", "tmpname", "getenv", "setlocale"})
        removeField(state, LUA_OSLIBNAME, name);

    comm_lua::registerCommTable(state, context);
    lua_getglobal(state, "comm");
    for (const char* name : {"hex", "bytes", "crc"}) {
        lua_getfield(state, -1, name);
        lua_setfield(state, LUA_REGISTRYINDEX, name);
    }
    lua_pop(state, 1);
    if (luaL_dostring(state, PRELUDE) != LUA_OK) std::abort();

    lua_sethook(state, countInstructions, LUA_MASKCOUNT, INSTRUCTION_STEP);
    if (luaL_loadbufferx(state, reinterpret_cast<const char*>(data), size, "=fuzz", "t") == LUA_OK)
        lua_pcall(state, 0, 0, 0);
    lua_settop(state, 0);
    lua_sethook(state, nullptr, 0, 0);
    budget.limit = std::numeric_limits<size_t>::max();  // what the script left behind must not fail the checks below

    // The input's own bytes, zeros and high bytes included.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string hex, back;
    if (!callSaved(state, "hex", bytes, hex) || !callSaved(state, "bytes", hex, back) ||
        back != bytes)
        std::abort();
    const std::string name = "CRC-16/MODBUS";
    lua_getfield(state, LUA_REGISTRYINDEX, "crc");
    lua_pushlstring(state, name.data(), name.size());
    lua_pushlstring(state, bytes.data(), bytes.size());
    if (lua_pcall(state, 2, 1, 0) != LUA_OK || !lua_isinteger(state, -1) ||
        lua_tointeger(state, -1) != comm_host::modbusCrc(data, size))
        std::abort();
    lua_close(state);
    device.CleanupDevice();
    return 0;
}
