#include "lua/Interrupt.h"

#include <signal.h>

#include <lua.hpp>

namespace comm_lua {
namespace {

lua_State* volatile g_state = nullptr;
volatile sig_atomic_t g_interrupted = 0;
struct sigaction g_previous {};

void stopScript(lua_State* state, lua_Debug*) {
    lua_sethook(state, nullptr, 0, 0);
    luaL_error(state, "interrupted");
}

// Setting a hook is what Lua allows a signal handler to do: the script
// stops at its next call, return or instruction.
void onInterrupt(int) {
    g_interrupted = 1;
    if (g_state != nullptr) lua_sethook(g_state, stopScript, LUA_MASKCALL | LUA_MASKRET | LUA_MASKCOUNT, 1);
}

}  // namespace

InterruptGuard::InterruptGuard(lua_State* state) {
    g_state = state;
    g_interrupted = 0;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // the second Ctrl-C is the default one
    sigaction(SIGINT, &action, &g_previous);
}

InterruptGuard::~InterruptGuard() {
    sigaction(SIGINT, &g_previous, nullptr);
    g_state = nullptr;
}

bool interruptRequested() { return g_interrupted != 0; }

}  // namespace comm_lua
