// A simulated device written in Lua (--simulate FILE.lua). The script's main
// chunk runs once when the device is made and sets the device up:
//
//   device.terminator = "\r"            -- a frame ends here; unset: after 3.5 character times of silence
//   device.on_frame(function(frame) ... end)   -- every frame received, terminator removed
//   device.send(bytes [, delay_ms])     -- queued, sent after the delay at the line's pace
//   device.every(ms, fn), device.after(ms, fn) -- timers; both return a timer for device.cancel
//   device.cancel(timer)
//   device.now()                        -- milliseconds since the device was made
//   device.line                         -- baud, data_bits, parity, stop_bits
//   comm.hex, comm.bytes, comm.crc      -- the byte helpers
//   print(...)                          -- to standard error, marked as the device's
//
// Everything runs on the device's thread, one handler at a time.
#pragma once

#include <memory>
#include <string>

#include "lua/ByteHelpers.h"
#include "sim/Simulator.h"

namespace comm_lua {

// Whether --simulate names a Lua device rather than a built-in one.
bool isLuaDeviceName(const std::string& name);

// Loads the script and runs its main chunk. nullptr and "FILE:LINE: message"
// in `error` when it cannot be loaded or its main chunk fails. `crc` (may be
// nullptr: no comm.crc) is used on the device's thread only and must outlive
// the device. A handler's error later stops the device with the same kind of
// message as its failure (SimulatedDevice::failure).
std::unique_ptr<comm_host::DeviceBehaviour> loadLuaDevice(const std::string& path,
                                                              const comm_host::PortSettings& line, CrcSource* crc,
                                                              std::string& error);

}  // namespace comm_lua
