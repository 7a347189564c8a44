// The comm table on a real driver (the built plug-in, loaded as comm-host
// loads it) with no port: Lua chunks run against it and show what they
// return, print as reports and record as checks.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "lua/CheckLog.h"
#include "lua/CommTable.h"
#include "lua/DriverCrc.h"
#include "lua/LuaState.h"
#include "tool/DriverLibrary.h"
#include "tool/Session.h"
#include "tool/VariableHost.h"

namespace host_lua_tests {

class ScriptBench {
public:
    explicit ScriptBench(comm_lua::CheckStyle style = comm_lua::CheckStyle::Text);
    ~ScriptBench();
    ScriptBench(const ScriptBench&) = delete;
    ScriptBench& operator=(const ScriptBench&) = delete;

    // Runs `chunk` (named "case"); what it returns, made text with
    // tostring and joined by " ", or "error: MESSAGE".
    std::string run(const std::string& chunk);

    comm_host::VariableHost host;
    std::ostringstream reports;  // the session's lines
    std::ostringstream checkLines;
    comm_lua::CheckLog checks{checkLines, comm_lua::CheckStyle::Text};

private:
    std::unique_ptr<comm_host::DriverLibrary> driver_;
    IDeviceCtrl* device_ = nullptr;
    std::unique_ptr<comm_host::Session> session_;
    std::unique_ptr<comm_lua::DriverCrc> crc_;
    std::unique_ptr<comm_lua::ScriptContext> context_;
    comm_lua::LuaStatePtr state_;
};

}  // namespace host_lua_tests
