// What a device script pays for Lua: one comm function call from a Lua loop,
// on the built plug-in without a port, next to the same command made
// directly, so that the difference is the binding's own cost.
#include <benchmark/benchmark.h>

#include "tests/support/LuaOnDriver.h"

namespace {

using testing_support::LuaOnDriver;

void runLua(benchmark::State& state, const char* body) {
    LuaOnDriver lua(COMM_LIBRARY_PATH);
    if (!lua.ready()) {
        state.SkipWithError(lua.error().c_str());
        return;
    }
    lua.session().setReporting(false);
    luaL_dostring(lua.lua(), "comm.var('r', 'string') data = comm.bytes('010300000001')");
    luaL_loadstring(lua.lua(), body);
    const int function = luaL_ref(lua.lua(), LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(lua.lua(), LUA_REGISTRYINDEX, function);
        lua_call(lua.lua(), 0, 0);
    }
}

void BM_LuaCrc(benchmark::State& state) { runLua(state, "comm.crc('CRC-16/MODBUS', data)"); }
void BM_LuaRun(benchmark::State& state) { runLua(state, "comm.run('CRC-16/MODBUS(010300000001,r)')"); }
void BM_LuaHexAndBytes(benchmark::State& state) { runLua(state, "comm.bytes(comm.hex(data))"); }

// The same command straight through DevIOCtrl, for comparison.
void BM_DirectCommand(benchmark::State& state) {
    LuaOnDriver lua(COMM_LIBRARY_PATH);
    if (!lua.ready()) {
        state.SkipWithError(lua.error().c_str());
        return;
    }
    luaL_dostring(lua.lua(), "comm.var('r', 'string')");
    for (auto _ : state) benchmark::DoNotOptimize(lua.device().DevIOCtrl("CRC-16/MODBUS(010300000001,r)"));
}

BENCHMARK(BM_LuaCrc);
BENCHMARK(BM_LuaRun);
BENCHMARK(BM_LuaHexAndBytes);
BENCHMARK(BM_DirectCommand);

}  // namespace
