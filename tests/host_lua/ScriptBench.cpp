#include "ScriptBench.h"

#include <gtest/gtest.h>

namespace host_lua_tests {

ScriptBench::ScriptBench(comm_lua::CheckStyle style) : checks(checkLines, style) {
    std::string error;
    driver_ = comm_host::DriverLibrary::load(COMM_LIBRARY_PATH, error);
    if (!driver_) {
        ADD_FAILURE() << error;
        return;
    }
    comm_host::NamedValue fixed{"fixed", {}};
    fixed.value.type = DATATYPE_INT;
    fixed.value.intValue = 42;
    host.declare(fixed);  // as --var fixed:int=42 would
    device_ = driver_->createDevice("Comm", &host);
    device_->InitDevice(nullptr, 0);
    session_ = std::make_unique<comm_host::Session>(*device_, host, reports, comm_host::ReportStyle{});
    crc_ = std::make_unique<comm_lua::DriverCrc>(*device_, host);
    context_.reset(new comm_lua::ScriptContext{
        *session_, host, crc_.get(), checks, [] { return std::string("gone"); }, {"fixed"}});
    state_ = comm_lua::newLuaState();
    comm_lua::registerCommTable(state_.get(), *context_);
}

ScriptBench::~ScriptBench() {
    state_.reset();
    if (device_ != nullptr) {
        device_->CleanupDevice();
        driver_->destroyDevice(device_);
    }
}

std::string ScriptBench::run(const std::string& chunk) {
    lua_State* L = state_.get();
    if (L == nullptr) return "error: no driver";
    const int base = lua_gettop(L);
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=case") != LUA_OK ||
        lua_pcall(L, 0, LUA_MULTRET, 0) != LUA_OK) {
        std::string message = "error: ";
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
        lua_pop(L, 1);
    }
    lua_settop(L, base);
    return shown;
}

}  // namespace host_lua_tests
