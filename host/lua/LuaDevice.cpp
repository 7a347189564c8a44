/*
 * Runs a simulated serial device whose behaviour is a Lua script. loadLuaDevice makes the Lua
 * state and a LuaDevice around it, and setUp registers the script's functions and runs the main
 * chunk, which has to succeed before run is called. The script's functions do no input or output
 * on the line themselves: they fill the timers, the queue of outgoing bytes and the frame handler,
 * and the loop in run acts on these. Received bytes collect in frame_ until a terminator or a
 * silence completes a frame. Errors in handlers come back through call as C++ exceptions and leave
 * run.
 */
#include "lua/LuaDevice.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>
#include <lua.hpp>
#include <stdexcept>
#include <vector>

#include "lua/CheckLog.h"
#include "lua/LuaArguments.h"
#include "lua/WrongSide.h"
#include "lua/LuaState.h"
#include "lua/ScriptRun.h"
#include "sim/DeviceLine.h"

namespace comm_lua {
namespace {

using Clock = std::chrono::steady_clock;

// A frame that never meets its terminator is dropped at this size, as a
// device's receive buffer would overflow.
constexpr size_t MAX_FRAME = 65536;
// A timer faster than this would keep the device from receiving.
constexpr long long MIN_PERIOD_MS = 1;
// How often (in Lua instructions) a running handler looks whether the device
// is to stop, so that a handler caught in a loop cannot keep the run from
// ending.
constexpr int STOP_CHECK_INSTRUCTIONS = 100000;

void checkFunction(lua_State* state, int index, const char* function);

class LuaDevice final : public comm_host::DeviceBehaviour {
public:
    LuaDevice(LuaStatePtr state, std::string path) : state_(std::move(state)), path_(std::move(path)) {}
    ~LuaDevice() override {
        // The Lua state goes first: its functions point at this object.
        state_.reset();
    }

    bool setUp(const comm_host::PortSettings& line, CrcSource* crc, std::string& error);
    void run(comm_host::DeviceLine& line) override;

private:
    struct Timer {
        int id;
        Clock::time_point due;
        std::chrono::milliseconds period;  // zero: once
        int function;                      // registry reference
    };
    struct Outgoing {
        Clock::time_point due;
        std::string bytes;
    };

    // Works only in functions registered with the object as first upvalue, as registerDevice does
    // for the device table; print has none.
    static LuaDevice& self(lua_State* state) {
        return *static_cast<LuaDevice*>(lua_touserdata(state, lua_upvalueindex(1)));
    }
    static int onFrame(lua_State* state);
    static int send(lua_State* state);
    static int every(lua_State* state) {
        return guarded(state, [](lua_State* s) { return addTimer(s, "device.every", true); });
    }
    static int after(lua_State* state) {
        return guarded(state, [](lua_State* s) { return addTimer(s, "device.after", false); });
    }
    static int addTimer(lua_State* state, const char* name, bool repeating);
    static int cancel(lua_State* state);
    static int now(lua_State* state);
    static int print(lua_State* state);
    static void stopCheck(lua_State* state, lua_Debug*);

    void registerDevice(const comm_host::PortSettings& line, CrcSource* crc);
    // Calls the function at registry `reference` with the string `argument`
    // (or none); a script error ends the device with "FILE:LINE: message".
    void call(int reference, const std::string* argument);
    std::string terminator();
    void deliverFrames(const std::string& terminatorBytes);
    void fireDueTimers(Clock::time_point now);

    LuaStatePtr state_;
    std::string path_;
    Clock::time_point started_ = Clock::now();
    int frameHandler_ = LUA_NOREF;
    std::vector<Timer> timers_;
    // Counts up with each timer, so cancelling one that has already run cannot hit a newer timer.
    int nextTimer_ = 1;
    std::vector<Outgoing> outgoing_;  // in the order they are due; equal times in the order sent
    std::string frame_;
    comm_host::DeviceLine* line_ = nullptr;  // while run() runs
};

// A hook gets no upvalues, so it finds the device through the state's extra space, which run
// fills. The error ends the handler's lua_pcall and leaves call as an exception. A script that
// catches it meets it again at the next count, as the hook stays set.
void LuaDevice::stopCheck(lua_State* state, lua_Debug*) {
    void* extra = nullptr;
    std::memcpy(&extra, lua_getextraspace(state), sizeof extra);
    const auto* device = static_cast<LuaDevice*>(extra);
    if (device != nullptr && device->line_ != nullptr && device->line_->stopping())
        luaL_error(state, "the device was stopped while the script ran");
}

void checkFunction(lua_State* state, int index, const char* function) {
    if (lua_type(state, index) != LUA_TFUNCTION)
        throw ScriptError(std::string(function) + ": argument " + std::to_string(index) + " must be a function, not " +
                          typeOf(state, index));
}

int LuaDevice::onFrame(lua_State* state) {
    return guarded(state, [](lua_State* s) {
        LuaDevice& device = self(s);
        checkFunction(s, 1, "device.on_frame");
        // The argument is checked before the old handler is released, so a wrong call leaves that
        // one in place. luaL_unref ignores LUA_NOREF on the first call.
        luaL_unref(s, LUA_REGISTRYINDEX, device.frameHandler_);
        // luaL_ref takes the top of the stack, which must be the function even if the script
        // passed more arguments.
        lua_settop(s, 1);
        device.frameHandler_ = luaL_ref(s, LUA_REGISTRYINDEX);
        return 0;
    });
}

int LuaDevice::send(lua_State* state) {
    return guarded(state, [](lua_State* s) {
        LuaDevice& device = self(s);
        Outgoing out;
        out.bytes = checkByteString(s, 1, "device.send");
        const long long delay = lua_isnoneornil(s, 2) ? 0 : checkWholeNumber(s, 2, "device.send", 0, 86400000);
        out.due = Clock::now() + std::chrono::milliseconds(delay);
        // upper_bound gives the place after entries with the same time, which keeps the order of
        // sending. Delays of 50, 10 and 50 ms given at one moment leave as second, first, third.
        const auto later = std::upper_bound(device.outgoing_.begin(), device.outgoing_.end(), out.due,
                                            [](Clock::time_point due, const Outgoing& o) { return due < o.due; });
        device.outgoing_.insert(later, std::move(out));
        return 0;
    });
}

int LuaDevice::addTimer(lua_State* state, const char* name, bool repeating) {
    // A repeating timer needs at least 1 ms also because fireDueTimers takes a period of zero for
    // a one-shot timer. A one-shot may have 0 ms.
    const long long ms = checkWholeNumber(state, 1, name, repeating ? MIN_PERIOD_MS : 0, 86400000);
    checkFunction(state, 2, name);
    LuaDevice& device = self(state);
    lua_settop(state, 2);
    const int function = luaL_ref(state, LUA_REGISTRYINDEX);
    const std::chrono::milliseconds span(ms);
    device.timers_.push_back({device.nextTimer_, Clock::now() + span,
                              repeating ? span : std::chrono::milliseconds(0), function});
    lua_pushinteger(state, device.nextTimer_++);
    return 1;
}

int LuaDevice::cancel(lua_State* state) {
    return guarded(state, [](lua_State* s) {
        auto& timers = self(s).timers_;
        const long long id = checkWholeNumber(s, 1, "device.cancel", 0, LUA_MAXINTEGER);
        const auto found = std::find_if(timers.begin(), timers.end(), [id](const Timer& t) { return t.id == id; });
        // An unknown timer, or a one-shot that has already started, is not in the list and is
        // ignored.
        if (found != timers.end()) {
            luaL_unref(s, LUA_REGISTRYINDEX, found->function);
            timers.erase(found);
        }
        return 0;
    });
}

int LuaDevice::now(lua_State* state) {
    const auto since = std::chrono::duration<double, std::milli>(Clock::now() - self(state).started_);
    lua_pushnumber(state, since.count());
    return 1;
}

int LuaDevice::print(lua_State* state) {
    std::cerr << "comm-host: device: " + printedText(state) + "\n" << std::flush;
    return 0;
}

void LuaDevice::registerDevice(const comm_host::PortSettings& line, CrcSource* crc) {
    lua_State* state = state_.get();
    lua_newtable(state);
    registerByteHelpers(state, -1, crc);
    markHostFunctionsAsHostSide(state, -1);
    lua_setglobal(state, "comm");

    lua_newtable(state);
    const luaL_Reg functions[] = {{"on_frame", onFrame}, {"send", send},     {"every", every}, {"after", after},
                                  {"cancel", cancel},    {"now", now},       {nullptr, nullptr}};
    // The functions hold this address for as long as the state lives, so the object must not move;
    // loadLuaDevice makes it on the heap before setUp.
    lua_pushlightuserdata(state, this);
    luaL_setfuncs(state, functions, 1);
    lua_newtable(state);
    lua_pushinteger(state, line.baud);
    lua_setfield(state, -2, "baud");
    lua_pushinteger(state, line.dataBits);
    lua_setfield(state, -2, "data_bits");
    const char parity[2] = {line.parity, 0};
    lua_pushstring(state, parity);
    lua_setfield(state, -2, "parity");
    lua_pushinteger(state, line.stopBits);
    lua_setfield(state, -2, "stop_bits");
    lua_setfield(state, -2, "line");
    lua_setglobal(state, "device");

    lua_pushcfunction(state, print);
    lua_setglobal(state, "print");
}

bool LuaDevice::setUp(const comm_host::PortSettings& line, CrcSource* crc, std::string& error) {
    lua_State* state = state_.get();
    registerDevice(line, crc);
    lua_pushcfunction(state, withPosition);
    const int handler = lua_gettop(state);
    // The mode "t" accepts source text only and refuses precompiled chunks. withPosition sits
    // below the chunk as the message handler of lua_pcall; an error in loading does not pass
    // through it.
    if (luaL_loadfilex(state, path_.c_str(), "t") != LUA_OK || lua_pcall(state, 0, 0, handler) != LUA_OK) {
        error = oneLine(statusText(state));
        lua_settop(state, 0);
        return false;
    }
    lua_settop(state, 0);
    try {
        terminator();  // a wrong one is told before the run starts
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

void LuaDevice::call(int reference, const std::string* argument) {
    lua_State* state = state_.get();
    lua_pushcfunction(state, withPosition);
    const int handler = lua_gettop(state);
    lua_rawgeti(state, LUA_REGISTRYINDEX, reference);
    if (argument != nullptr) lua_pushlstring(state, argument->data(), argument->size());
    if (lua_pcall(state, argument != nullptr ? 1 : 0, 0, handler) != LUA_OK) {
        const std::string message = oneLine(statusText(state));
        lua_settop(state, 0);
        throw std::runtime_error(message);
    }
    lua_settop(state, 0);
}

// Read afresh for every frame, so that a handler may change it.
std::string LuaDevice::terminator() {
    lua_State* state = state_.get();
    lua_getglobal(state, "device");
    std::string bytes;
    // A script may have replaced the global device. Anything but a table there counts like an
    // unset terminator, and so does an empty string: frames then end by silence.
    if (lua_istable(state, -1)) {
        lua_getfield(state, -1, "terminator");
        size_t length = 0;
        if (lua_type(state, -1) == LUA_TSTRING) {
            const char* text = lua_tolstring(state, -1, &length);
            bytes.assign(text, length);
        } else if (!lua_isnil(state, -1)) {
            const std::string type = typeOf(state, -1);
            lua_settop(state, 0);
            throw std::runtime_error(path_ + ": device.terminator must be a string, not " + type);
        }
    }
    lua_settop(state, 0);
    return bytes;
}

// Expects a terminator that is not empty: an empty one would be found at 0 for ever. With "\r",
// "AB\rCD\rE" delivers "AB" and "CD" and leaves "E" for the next bytes. Two terminators in a row
// deliver an empty frame, and without a handler frames are dropped.
void LuaDevice::deliverFrames(const std::string& terminatorBytes) {
    for (size_t end; (end = frame_.find(terminatorBytes)) != std::string::npos;) {
        const std::string frame = frame_.substr(0, end);
        frame_.erase(0, end + terminatorBytes.size());
        if (frameHandler_ != LUA_NOREF) call(frameHandler_, &frame);
    }
    if (frame_.size() > MAX_FRAME) frame_.clear();
}

void LuaDevice::fireDueTimers(Clock::time_point now) {
    // One at a time, earliest first: a handler may add or cancel timers.
    for (;;) {
        // Of timers due at the same time, min_element picks the one added first.
        const auto due = std::min_element(timers_.begin(), timers_.end(),
                                          [](const Timer& a, const Timer& b) { return a.due < b.due; });
        if (due == timers_.end() || due->due > now) return;
        // Copied because the handler may add or cancel timers, after which the iterator no longer
        // holds.
        const int function = due->function;
        if (due->period.count() > 0) {
            // Counted from the planned time, not from now, so delays do not add up and missed runs
            // are made good: with a period of 10 ms, due at 100 and now at 125, it runs for 100,
            // 110 and 120 and is next due at 130.
            due->due += due->period;
            call(function, nullptr);
        } else {
            // Erased before the call, so that a handler cancelling its own timer finds nothing and
            // the reference is released once, below.
            timers_.erase(due);
            call(function, nullptr);
            luaL_unref(state_.get(), LUA_REGISTRYINDEX, function);
        }
    }
}

void LuaDevice::run(comm_host::DeviceLine& line) {
    line_ = &line;
    void* self = this;
    std::memcpy(lua_getextraspace(state_.get()), &self, sizeof self);
    lua_sethook(state_.get(), stopCheck, LUA_MASKCOUNT, STOP_CHECK_INSTRUCTIONS);
    const auto silence = std::chrono::milliseconds(comm_host::frameSilenceMs(line.settings()));
    // Read only while frame_ holds bytes, which is after the first receive has set it.
    Clock::time_point lastByte;
    std::vector<unsigned char> arrived;
    for (;;) {
        auto now = Clock::now();
        while (!outgoing_.empty() && outgoing_.front().due <= now) {
            const std::string bytes = std::move(outgoing_.front().bytes);
            outgoing_.erase(outgoing_.begin());
            if (!line.send(bytes)) return;
            now = Clock::now();
        }
        fireDueTimers(now);
        const std::string ending = terminator();
        if (ending.empty() && !frame_.empty() && now >= lastByte + silence) {
            const std::string frame = std::move(frame_);
            frame_.clear();
            if (frameHandler_ != LUA_NOREF) call(frameHandler_, &frame);
            // The handler may have queued bytes or added timers, so the pass starts over before
            // any wait is worked out.
            continue;
        }

        // Sleep until the next thing to do, or until bytes come.
        std::vector<Clock::time_point> next;
        if (!outgoing_.empty()) next.push_back(outgoing_.front().due);
        for (const Timer& t : timers_) next.push_back(t.due);
        if (ending.empty() && !frame_.empty()) next.push_back(lastByte + silence);
        int timeoutMs = -1;
        if (!next.empty()) {
            // Rounded up, so that a wait of 0.4 ms becomes 1 and the loop does not spin on zero
            // timeouts; a time already past gives 0. With nothing planned the timeout stays -1.
            const auto wait = *std::min_element(next.begin(), next.end()) - Clock::now();
            timeoutMs = static_cast<int>(std::max<long long>(
                0, std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
        }
        arrived.clear();
        if (!line.receive(arrived, timeoutMs)) return;
        if (arrived.empty()) continue;
        lastByte = Clock::now();
        frame_.append(arrived.begin(), arrived.end());
        if (!ending.empty()) deliverFrames(ending);
    }
}

}  // namespace

bool isLuaDeviceName(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".lua") == 0;
}

std::unique_ptr<comm_host::DeviceBehaviour> loadLuaDevice(const std::string& path,
                                                              const comm_host::PortSettings& line, CrcSource* crc,
                                                              std::string& error) {
    LuaStatePtr state = newLuaState();
    if (!state) {
        error = "Lua cannot allocate its state";
        return nullptr;
    }
    auto device = std::make_unique<LuaDevice>(std::move(state), path);
    // On failure the device is destroyed here together with its Lua state, and error holds the
    // reason.
    if (!device->setUp(line, crc, error)) return nullptr;
    return device;
}

}  // namespace comm_lua
