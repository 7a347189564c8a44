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

bool chains(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
}

// Setting a hook is what Lua allows a signal handler to do: the script
// stops at its next call, return or instruction. The tool's own handler
// runs too, so that a wait of the port in progress ends early.
void onInterrupt(int signal) {
    g_interrupted = 1;
    if (g_state != nullptr) lua_sethook(g_state, stopScript, LUA_MASKCALL | LUA_MASKRET | LUA_MASKCOUNT, 1);
    if (chains(g_previous)) g_previous.sa_handler(signal);
}

}  // namespace

InterruptGuard::InterruptGuard(lua_State* state) {
    g_state = state;
    g_interrupted = 0;
    sigaction(SIGINT, nullptr, &g_previous);
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // The second Ctrl-C ends the process: the tool's handler sees to that,
    // or else the default action comes back after the first.
    action.sa_flags = chains(g_previous) ? 0 : SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
}

InterruptGuard::~InterruptGuard() {
    sigaction(SIGINT, &g_previous, nullptr);
    g_state = nullptr;
}

bool interruptRequested() { return g_interrupted != 0; }

}  // namespace comm_lua
