// The comm table of a device script on the built plug-in, with no port: a
// device made through the driver's exports, its host variables, a session
// whose lines and a check log whose reports are kept in memory, and a Lua
// state with the comm table. For tests, fuzzing and benchmarks of the binding.
#pragma once

#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "lua/CheckLog.h"
#include "lua/CommTable.h"
#include "lua/DriverCrc.h"
#include "lua/LuaState.h"
#include "tool/DriverLibrary.h"
#include "tool/Session.h"
#include "tool/VariableHost.h"

namespace testing_support {

class LuaOnDriver {
public:
    // `fixedVariables` count as declared on the command line; declare them
    // in `host` before the script runs.
    explicit LuaOnDriver(const std::string& driverPath, std::set<std::string> fixedVariables = {},
                         comm_lua::CheckStyle style = comm_lua::CheckStyle::Text);
    ~LuaOnDriver();
    LuaOnDriver(const LuaOnDriver&) = delete;
    LuaOnDriver& operator=(const LuaOnDriver&) = delete;

    // False, with the reason in error(), when the driver cannot be loaded.
    bool ready() const { return state_ != nullptr; }
    const std::string& error() const { return error_; }

    lua_State* lua() { return state_.get(); }
    IDeviceCtrl& device() { return *device_; }
    comm_host::Session& session() { return *session_; }

    comm_host::VariableHost host;
    std::ostringstream reports;     // the session's lines
    std::ostringstream checkLines;  // the check log's
    comm_lua::CheckLog checks;

private:
    std::string error_;
    std::unique_ptr<comm_host::DriverLibrary> driver_;
    IDeviceCtrl* device_ = nullptr;
    std::unique_ptr<comm_host::Session> session_;
    std::unique_ptr<comm_lua::DriverCrc> crc_;
    std::unique_ptr<comm_lua::ScriptContext> context_;
    comm_lua::LuaStatePtr state_;
};

}  // namespace testing_support
