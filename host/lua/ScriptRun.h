// A device script in Lua, run from its file to its end on one device, with
// its checks reported and its exit status decided.
#pragma once

#include <functional>
#include <ostream>
#include <set>
#include <string>

#include "IDeviceCtrl.h"
#include "lua/CheckLog.h"
#include "tool/Session.h"
#include "tool/VariableHost.h"

struct lua_State;

namespace comm_lua {

// The exit status of a script run.
constexpr int SCRIPT_PASSED = 0;        // it ran to its end and every check passed
constexpr int SCRIPT_CHECK_FAILED = 1;  // a check failed (the script went on)
constexpr int SCRIPT_ERROR = 2;         // it could not be loaded or broke off with an error

struct ScriptSettings {
    std::string path;
    CheckStyle style = CheckStyle::Text;
    std::string junitPath;                 // empty: no JUnit file
    std::set<std::string> fixedVariables;  // declared on the command line
    std::function<std::string()> portFailure = [] { return std::string(); };
};

// The message handler for a pcall of script code: every error message names
// the script line, also error("...", 0) and error objects that are no string.
int withPosition(lua_State* state);
// The error message on top of the stack after a failed call, as text.
std::string statusText(lua_State* state);

// Checks go to `out`; a script error goes to `errors` as one line,
// "comm-host: FILE:LINE: message".
int runScript(const ScriptSettings& settings, comm_host::Session& session, comm_host::VariableHost& host,
              IDeviceCtrl& device, std::ostream& out, std::ostream& errors);

}  // namespace comm_lua
