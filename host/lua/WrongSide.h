// The workbench runs Lua on both sides of the line: the script given to
// comm-host is the host's side (the comm table that runs commands), a file
// given to --simulate is the device (the device table). The two look alike,
// so a file given to the wrong place is told so, in one line at the line
// that used the other side's name, instead of "attempt to index a nil value".
#pragma once

struct lua_State;

namespace comm_lua {

// In a host-side script: a global `device` whose every use says that it
// belongs to a Lua device. A script may still set a global of that name.
void markDeviceTableAsDeviceSide(lua_State* state);

// In a Lua device: the comm table at `tableIndex` answers a use of a
// host-side function (comm.run, comm.var, ...) with the same kind of note.
void markHostFunctionsAsHostSide(lua_State* state, int tableIndex);

}  // namespace comm_lua
