// The comm table of a device script: variables, commands, channel writes and
// polls on the session's device, time, the byte helpers and the checks.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "lua/ByteHelpers.h"
#include "lua/CheckLog.h"
#include "tool/Session.h"
#include "tool/VariableHost.h"

struct lua_State;

namespace comm_lua {

// What the comm functions work on; it must outlive the Lua state.
struct ScriptContext {
    comm_host::Session& session;
    comm_host::VariableHost& host;
    CrcSource* crc;  // nullptr: no comm.crc
    CheckLog& checks;
    // The reason the port failed for good, once the session reports it.
    std::function<std::string()> portFailure;
    // Declared on the command line: a script's comm.var keeps their values,
    // so a run can override the script's defaults.
    std::set<std::string> fixedVariables;
    // Set by os.exit, which ends the script early instead of the process.
    bool exitRequested = false;
    int exitStatus = 0;
};

// Makes the global table `comm` and replaces os.exit (see ScriptContext).
void registerCommTable(lua_State* state, ScriptContext& context);

// The error object os.exit raises, told apart from a script error.
bool isExitRequest(lua_State* state, int index);

}  // namespace comm_lua
