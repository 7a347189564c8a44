/*
 * Builds what a device script sees: the global comm table, a print that goes to the check log, and
 * an os.exit that ends just the script. The functions defined here find their ScriptContext
 * through the closure's first upvalue, turn Lua arguments into typed values, act on the session,
 * the variable host or the check log, and push the results. Bad arguments and a port that failed
 * for good are thrown as ScriptError. os.exit instead notes its status in the context and raises a
 * marker that isExitRequest recognises.
 */
#include "lua/CommTable.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <lua.hpp>
#include <thread>

#include "lua/Interrupt.h"
#include "lua/LuaArguments.h"
#include "lua/WrongSide.h"
#include "tool/VariableDeclaration.h"

namespace comm_lua {
namespace {

using comm_host::NamedValue;
using comm_host::Outcome;
using comm_host::Value;

// Its address marks the error object of os.exit.
const char EXIT_REQUEST = 0;

// The longest comm.sleep: a day, so that a slip of the unit is no hang forever.
constexpr double LONGEST_SLEEP_MS = 24.0 * 3600.0 * 1000.0;
// CollectDevData takes an int count; no HMI hands more channel flags.
constexpr size_t MOST_POLL_FLAGS = 64;

// Works only inside a closure registered with the context as upvalue 1, as registerCommTable does;
// a plain C function has no such upvalue and would yield a null pointer.
ScriptContext& contextOf(lua_State* state) {
    return *static_cast<ScriptContext*>(lua_touserdata(state, lua_upvalueindex(1)));
}

std::string quoted(const std::string& text) { return "'" + oneLine(text) + "'"; }

// Needed only where a name is created. comm.get and comm.set look up existing variables, so an
// unusable name there is simply not found.
std::string checkName(lua_State* state, int index, const char* function) {
    const std::string name = checkByteString(state, index, function);
    if (name.find('\0') != std::string::npos || !comm_host::isUsableVariableName(name))
        throw ScriptError(std::string(function) + ": variable name " + quoted(name) +
                          " is empty or holds one of , ( ) = : or a blank");
    return name;
}

DATATYPE checkKind(lua_State* state, int index, const char* function) {
    const std::string kind = checkByteString(state, index, function);
    DATATYPE type = DATATYPE_STRING;
    if (kind.find('\0') != std::string::npos || !comm_host::parseTypeName(kind, type))
        throw ScriptError(std::string(function) + ": kind must be \"int\", \"double\" or \"string\", not " +
                          quoted(kind));
    return type;
}

// The Lua value at `index` as a value of `type`, for variable or channel `what`.
Value valueOf(lua_State* state, int index, DATATYPE type, const char* function, const std::string& what) {
    Value value;
    value.type = type;
    // Built up front because each failure below starts with it, as in "comm.set: count is an int,
    // not ...".
    const std::string prefix = std::string(function) + ": " + what + " is " +
                               (type == DATATYPE_INT      ? "an int"
                                : type == DATATYPE_DOUBLE ? "a double"
                                                          : "a string");
    if (type == DATATYPE_STRING) {
        // The type is compared exactly because lua_isstring also accepts numbers, and
        // lua_tolstring would turn such a number into a string in place on the stack.
        if (lua_type(state, index) != LUA_TSTRING) throw ScriptError(prefix + ", not " + typeOf(state, index));
        size_t length = 0;
        const char* text = lua_tolstring(state, index, &length);
        value.stringValue.assign(text, length);
        return value;
    }
    if (lua_type(state, index) != LUA_TNUMBER) throw ScriptError(prefix + ", not " + typeOf(state, index));
    if (type == DATATYPE_DOUBLE) {
        // An integer is welcome for a double: lua_tonumber converts it.
        value.doubleValue = lua_tonumber(state, index);
        return value;
    }
    lua_Integer whole = 0;
    bool fits = false;
    if (lua_isinteger(state, index)) {
        whole = lua_tointeger(state, index);
        fits = true;
    } else {
        const double number = lua_tonumber(state, index);
        // A float counts when it has no fraction: 3.0 passes as 3, while 3.5 fails because its
        // floor is 3. NaN equals nothing and fails too. The bound of 2^32 stops infinity and huge
        // values, whose conversion to an integer would be undefined; the exact int range is tested
        // below, so 3e9 passes here and is refused there.
        fits = std::floor(number) == number && std::fabs(number) <= 4294967296.0;
        if (fits) whole = static_cast<lua_Integer>(number);
    }
    if (!fits || whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
        throw ScriptError(prefix + ": the value must be a whole number from -2147483648 to 2147483647");
    value.intValue = static_cast<int>(whole);
    return value;
}

void pushValue(lua_State* state, const Value& value) {
    switch (value.type) {
        case DATATYPE_INT:
            lua_pushinteger(state, value.intValue);
            return;
        case DATATYPE_DOUBLE:
            lua_pushnumber(state, value.doubleValue);
            return;
        case DATATYPE_STRING:
            lua_pushlstring(state, value.stringValue.data(), value.stringValue.size());
            return;
    }
    // Exactly one value is pushed whatever the type, since callers count on it for their stack
    // positions and return counts.
    lua_pushnil(state);
}

void pushVariables(lua_State* state, const std::vector<NamedValue>& variables) {
    lua_createtable(state, 0, static_cast<int>(variables.size()));
    for (const NamedValue& variable : variables) {
        lua_pushlstring(state, variable.name.data(), variable.name.size());
        pushValue(state, variable.value);
        // Takes the name and value off the stack and stores them in the table, then at -3, so the
        // table is back on top for the next round and for the caller.
        lua_rawset(state, -3);
    }
}

// After every operation on the line: a port gone for good ends the script.
void requirePort(const ScriptContext& context) {
    // Throwing here discards the outcome of the operation, so callers do this before pushing
    // results. portFailure must be set by then, since calling an empty std::function throws
    // another exception.
    if (context.session.portFailed()) throw ScriptError("port: " + context.portFailure());
}

int commVar(lua_State* state) {
    ScriptContext& context = contextOf(state);
    NamedValue variable;
    variable.name = checkName(state, 1, "comm.var");
    variable.value.type = checkKind(state, 2, "comm.var");
    // The default is checked even if a command-line value will replace it, so a wrong default
    // shows up in either case.
    if (!lua_isnoneornil(state, 3)) variable.value = valueOf(state, 3, variable.value.type, "comm.var", variable.name);
    const Value* existing = context.host.find(variable.name);
    // With count given as 5 on the command line, comm.var("count", "int", 1) leaves it alone and
    // returns 5. The kinds must still agree, or the script would work with a type it did not ask
    // for. Any other name is declared, also when it already exists.
    if (existing != nullptr && context.fixedVariables.count(variable.name) != 0) {
        if (existing->type != variable.value.type)
            throw ScriptError("comm.var: " + variable.name + " is declared " + comm_host::typeName(existing->type) +
                              " on the command line, the script declares it " +
                              comm_host::typeName(variable.value.type));
    } else {
        context.host.declare(variable);
    }
    // Read back from the host, not from the local variable, because a command-line value may have
    // won over the script's default.
    pushValue(state, *context.host.find(variable.name));
    return 1;
}

int commGet(lua_State* state) {
    const ScriptContext& context = contextOf(state);
    const Value* value = context.host.find(checkByteString(state, 1, "comm.get"));
    if (value == nullptr)
        lua_pushnil(state);
    else
        pushValue(state, *value);
    return 1;
}

int commSet(lua_State* state) {
    ScriptContext& context = contextOf(state);
    const std::string name = checkByteString(state, 1, "comm.set");
    const Value* existing = context.host.find(name);
    if (existing == nullptr)
        throw ScriptError("comm.set: no variable " + quoted(name) + "; declare it with comm.var first");
    // The variable keeps its declared type, and the new value must fit it. fixedVariables is not
    // consulted: a command-line value overrides the default in comm.var but can still be changed
    // here.
    context.host.declare({name, valueOf(state, 2, existing->type, "comm.set", name)});
    return 0;
}

int commRun(lua_State* state) {
    ScriptContext& context = contextOf(state);
    const std::string command = checkByteString(state, 1, "comm.run");
    if (command.find('\0') != std::string::npos)
        throw ScriptError("comm.run: the command holds a zero byte, which would cut it short");
    const Outcome outcome = context.session.runCommand(command);
    requirePort(context);
    // The result comes first and the table of changed variables second; comm.poll returns its
    // table first.
    lua_pushinteger(state, outcome.result);
    pushVariables(state, outcome.changed);
    return 2;
}

int commWrite(lua_State* state) {
    ScriptContext& context = contextOf(state);
    comm_host::ChannelWrite write;
    write.channel = static_cast<int>(checkWholeNumber(state, 1, "comm.write", 1, 2));
    // Without a kind, the Lua value decides: 5 is written as an int, 5.0 as a double and anything
    // else as a string. A boolean therefore ends in valueOf's error, as it is no string.
    DATATYPE type = DATATYPE_STRING;
    if (!lua_isnoneornil(state, 3))
        type = checkKind(state, 3, "comm.write");
    else if (lua_type(state, 2) == LUA_TNUMBER)
        type = lua_isinteger(state, 2) ? DATATYPE_INT : DATATYPE_DOUBLE;
    write.value = valueOf(state, 2, type, "comm.write", "the value");
    // The driver takes a channel's text up to its first zero byte.
    if (type == DATATYPE_STRING && write.value.stringValue.find('\0') != std::string::npos)
        throw ScriptError("comm.write: the value holds a zero byte, which would cut it short");
    const Outcome outcome = context.session.writeChannel(write);
    requirePort(context);
    lua_pushinteger(state, outcome.result);
    return 1;
}

int commPoll(lua_State* state) {
    ScriptContext& context = contextOf(state);
    std::vector<int> flags{1, 1};
    if (!lua_isnoneornil(state, 1)) {
        if (lua_type(state, 1) != LUA_TTABLE)
            throw ScriptError("comm.poll: the flags must be a table such as {1, 0}, not " + typeOf(state, 1));
        flags.clear();
        // The raw length ignores a __len metamethod. The limit is tested before the loop, so an
        // oversized table is refused without reading its elements.
        const lua_Unsigned count = lua_rawlen(state, 1);
        if (count > MOST_POLL_FLAGS)
            throw ScriptError("comm.poll: at most " + std::to_string(MOST_POLL_FLAGS) + " flags");
        for (lua_Unsigned i = 1; i <= count; ++i) {
            lua_rawgeti(state, 1, static_cast<lua_Integer>(i));
            // Only true Lua integers count, so 1.0, "1" and a nil gap in the table are all
            // refused. The flag is copied out before the pop, which leaves the stack level for the
            // next element.
            const bool whole = lua_isinteger(state, -1) != 0;
            const lua_Integer flag = whole ? lua_tointeger(state, -1) : 0;
            lua_pop(state, 1);
            if (!whole || flag < std::numeric_limits<int>::min() || flag > std::numeric_limits<int>::max())
                throw ScriptError("comm.poll: flag " + std::to_string(i) + " must be a whole number");
            flags.push_back(static_cast<int>(flag));
        }
    }
    const Outcome outcome = context.session.poll(flags);
    requirePort(context);
    lua_createtable(state, 2, 0);
    for (const comm_host::ChannelDelivery& delivery : outcome.deliveries) {
        pushValue(state, delivery.value);
        // Channel indexes start at 0 and Lua's at 1, so channel index 0 lands in element 1. A
        // channel without a delivery stays nil, and a second delivery for the same channel
        // replaces the first.
        lua_rawseti(state, -2, delivery.channelIndex + 1);
    }
    lua_pushinteger(state, outcome.result);
    return 2;
}

int commSleep(lua_State* state) {
    const double ms = checkNumber(state, 1, "comm.sleep");
    // Written as a negated range so that NaN, for which both comparisons are false, is refused as
    // well.
    if (!(ms >= 0.0 && ms <= LONGEST_SLEEP_MS))
        throw ScriptError("comm.sleep: milliseconds must be from 0 to " +
                          std::to_string(static_cast<long>(LONGEST_SLEEP_MS)));
    // In slices, so that Ctrl-C ends a long wait at once.
    using Clock = std::chrono::steady_clock;
    // The end is fixed once, so slices that oversleep do not add up.
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
    const Clock::duration slice = std::chrono::milliseconds(20);
    while (!interruptRequested()) {
        const Clock::duration left = end - Clock::now();
        if (left <= Clock::duration::zero()) break;
        // The last slice is cut to what remains: 50 ms is waited as about 20, 20 and 10.
        std::this_thread::sleep_for(std::min(left, slice));
    }
    return 0;
}

int commClock(lua_State* state) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The steady clock has no meaningful zero point, so a script can use only the difference
    // between two readings.
    lua_pushnumber(state, std::chrono::duration<double, std::milli>(now).count());
    return 1;
}

int commCheck(lua_State* state) {
    ScriptContext& context = contextOf(state);
    // A missing argument is an error, but an explicit nil is a failed check, so a call that
    // returns nil can be checked directly.
    if (lua_isnone(state, 1)) throw ScriptError("comm.check: argument 1 (the condition) is missing");
    // Lua's notion of truth applies: 0 and the empty string pass. A command's result must
    // therefore be compared, as in result == 0.
    const bool passed = lua_toboolean(state, 1) != 0;
    const std::string where = scriptPosition(state, 1);
    const std::string message = optionalString(state, 2, "comm.check", "check at " + where);
    context.checks.record(passed, message, where);
    lua_pushboolean(state, passed);
    return 1;
}

int commFail(lua_State* state) {
    ScriptContext& context = contextOf(state);
    const std::string where = scriptPosition(state, 1);
    // Recorded as a failed check without raising an error, so the script goes on.
    context.checks.record(false, optionalString(state, 1, "comm.fail", "failed at " + where), where);
    return 0;
}

int commEcho(lua_State* state) {
    ScriptContext& context = contextOf(state);
    // Read before the change and returned, so a script can restore the earlier setting; without an
    // argument this is a plain query.
    const bool before = context.session.reporting();
    if (!lua_isnoneornil(state, 1)) {
        if (lua_type(state, 1) != LUA_TBOOLEAN)
            throw ScriptError("comm.echo: argument 1 must be true or false, not " + typeOf(state, 1));
        context.session.setReporting(lua_toboolean(state, 1) != 0);
    }
    lua_pushboolean(state, before);
    return 1;
}

int scriptPrint(lua_State* state) {
    contextOf(state).checks.print(printedText(state));
    return 0;
}

// os.exit would end the process with the device, the port and the
// simulator still open and no report written: it ends the script instead.
int scriptExit(lua_State* state) {
    ScriptContext& context = contextOf(state);
    int status = 0;
    if (lua_type(state, 1) == LUA_TBOOLEAN)
        status = lua_toboolean(state, 1) ? 0 : 1;
    else if (!lua_isnoneornil(state, 1))
        status = static_cast<int>(checkWholeNumber(state, 1, "os.exit", 0, 255));
    // Set only after the argument has been accepted: os.exit("x") or os.exit(256) is an ordinary
    // script error, not an exit.
    context.exitRequested = true;
    context.exitStatus = status;
    // A non-zero status also goes into the log as a failed check, so the summary does not call
    // such a run passed.
    if (status != 0) {
        const std::string where = scriptPosition(state, 1);
        context.checks.record(false, "os.exit(" + std::to_string(status) + ")", where);
    }
    lua_pushlightuserdata(state, const_cast<char*>(&EXIT_REQUEST));
    return -1;  // `guarded` is not to raise: the caller raises the marker
}

int scriptExitEntry(lua_State* state) {
    // lua_error raises whatever is on top of the stack and does not return. It is called from this
    // function because no C++ object lives here whose destructor a longjmp could skip.
    guarded(state, scriptExit);
    return lua_error(state);
}

struct Entry {
    const char* name;
    lua_CFunction function;
};

const Entry FUNCTIONS[] = {
    {"var", guardedFunction<commVar>},     {"get", guardedFunction<commGet>},     {"set", guardedFunction<commSet>},
    {"run", guardedFunction<commRun>},     {"write", guardedFunction<commWrite>}, {"poll", guardedFunction<commPoll>},
    {"sleep", guardedFunction<commSleep>}, {"clock", guardedFunction<commClock>}, {"check", guardedFunction<commCheck>},
    {"fail", guardedFunction<commFail>},   {"echo", guardedFunction<commEcho>},
};

}  // namespace

void registerCommTable(lua_State* state, ScriptContext& context) {
    lua_newtable(state);
    for (const Entry& entry : FUNCTIONS) {
        lua_pushlightuserdata(state, &context);
        lua_pushcclosure(state, entry.function, 1);
        lua_setfield(state, -2, entry.name);
    }
    // The new table must still be on top here; lua_setglobal then takes it off the stack.
    registerByteHelpers(state, -1, context.crc);
    lua_setglobal(state, "comm");
    markDeviceTableAsDeviceSide(state);
    lua_pushlightuserdata(state, &context);
    lua_pushcclosure(state, guardedFunction<scriptPrint>, 1);
    lua_setglobal(state, "print");

    // The os library must already be open, otherwise there is no table to change and os.exit is
    // not replaced. The pop below removes what lua_getglobal pushed, be it the table or nil.
    if (lua_getglobal(state, "os") == LUA_TTABLE) {
        lua_pushlightuserdata(state, &context);
        lua_pushcclosure(state, scriptExitEntry, 1);
        lua_setfield(state, -2, "exit");
    }
    lua_pop(state, 1);
}

bool isExitRequest(lua_State* state, int index) {
    // Compares addresses, not contents. lua_touserdata gives null for strings and tables, so
    // ordinary error messages never match.
    return lua_touserdata(state, index) == static_cast<const void*>(&EXIT_REQUEST);
}

}  // namespace comm_lua
