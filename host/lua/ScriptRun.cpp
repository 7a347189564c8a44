/*
 * Runs one Lua script against a device and turns the outcome into an exit status. The chunk runs
 * in a protected call whose message handler puts the script position in front of the error text.
 * The resulting message, empty on success, then decides what is printed, how the checks are
 * finished and which status is returned. The Lua state lives in an inner block, so it is closed
 * before the check log is finished and the JUnit file written.
 */
#include "lua/ScriptRun.h"

#include <lua.hpp>
#include <string>

#include "lua/CommTable.h"
#include "lua/DriverCrc.h"
#include "lua/Interrupt.h"
#include "lua/JUnitReport.h"
#include "lua/LuaState.h"

namespace comm_lua {
namespace {

// The position of the innermost Lua code on the stack, or nothing.
bool innermostScriptLevel(lua_State* state, lua_Debug& where) {
    // Level 0 is the running C function itself, so the search starts at 1. C functions report a
    // currentline of -1 and are passed over.
    for (int level = 1; lua_getstack(state, level, &where) != 0; ++level) {
        if (lua_getinfo(state, "Sl", &where) != 0 && where.currentline > 0) return true;
    }
    return false;
}

}  // namespace

int withPosition(lua_State* state) {
    // Passed through unchanged, since runChunk has to recognise the object after the call.
    if (isExitRequest(state, 1)) return 1;
    if (lua_type(state, 1) != LUA_TSTRING && lua_type(state, 1) != LUA_TNUMBER) {
        if (luaL_callmeta(state, 1, "__tostring") == 0 || lua_type(state, -1) != LUA_TSTRING)
            lua_pushfstring(state, "error object is %s value", luaL_typename(state, 1));
        lua_replace(state, 1);
    }
    lua_settop(state, 1);
    lua_Debug where;
    if (innermostScriptLevel(state, where)) {
        // The prefix is the file name and a colon without a line number, so a message that already
        // names this file keeps its own position, whichever line that is.
        lua_pushfstring(state, "%s:", where.short_src);
        size_t prefixLength = 0;
        const char* prefix = lua_tolstring(state, -1, &prefixLength);
        size_t length = 0;
        const char* message = lua_tolstring(state, 1, &length);
        const bool hasPosition =
            length >= prefixLength && std::char_traits<char>::compare(message, prefix, prefixLength) == 0;
        lua_pop(state, 1);
        if (!hasPosition) {
            lua_pushfstring(state, "%s:%d: ", where.short_src, where.currentline);
            lua_insert(state, 1);
            lua_concat(state, 2);
        }
    }
    return 1;
}

// Copies by length, so embedded zeros survive and the text outlives the state it came from.
std::string statusText(lua_State* state) {
    size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    return text == nullptr ? std::string("error object is not a string") : std::string(text, length);
}

namespace {

// Loads and runs the chunk; the error message, or empty when it ran to its
// end or ended by os.exit.
std::string runChunk(lua_State* state, const std::string& path) {
    lua_pushcfunction(state, withPosition);
    const int handler = lua_gettop(state);
    // Mode "t" accepts source text only; a precompiled chunk fails to load.
    if (luaL_loadfilex(state, path.c_str(), "t") != LUA_OK) {
        std::string message = statusText(state);
        return message;
    }
    const InterruptGuard ctrlC(state);
    if (lua_pcall(state, 0, 0, handler) == LUA_OK || isExitRequest(state, -1)) return std::string();
    return statusText(state);
}

}  // namespace

int runScript(const ScriptSettings& settings, comm_host::Session& session, comm_host::VariableHost& host,
              IDeviceCtrl& device, std::ostream& out, std::ostream& errors) {
    CheckLog checks(out, settings.style);
    DriverCrc crc(device, host);
    ScriptContext context{session, host, &crc, checks, settings.portFailure, settings.fixedVariables};
    std::string scriptError;
    {
        const LuaStatePtr state = newLuaState();
        if (!state) {
            scriptError = "Lua cannot allocate its state";
        } else {
            registerCommTable(state.get(), context);
            scriptError = oneLine(runChunk(state.get(), settings.path));
        }
    }
    if (!scriptError.empty()) errors << "comm-host: " << scriptError << '\n';
    checks.finish(scriptError);
    int status = SCRIPT_PASSED;
    // A script error outranks failed checks, and a JUnit file that cannot be written later
    // overrides both other outcomes.
    if (!scriptError.empty())
        status = SCRIPT_ERROR;
    else if (checks.failedCount() > 0)
        status = SCRIPT_CHECK_FAILED;
    if (!settings.junitPath.empty()) {
        std::string error;
        if (!writeJUnitFile(settings.junitPath, junitXml(settings.path, checks, scriptError), error)) {
            errors << "comm-host: " << error << '\n';
            status = SCRIPT_ERROR;
        }
    }
    return status;
}

}  // namespace comm_lua
