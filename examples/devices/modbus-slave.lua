-- A Modbus RTU slave at address 1 whose holding registers are a Lua table:
-- functions 03 (read), 06 (write one) and 16 (write several), exception 01
-- for another function and 02 for a register outside the map. A request
-- ends at a silence of 3.5 character times (no device.terminator); frames
-- with a bad CRC or for another address get no answer, as on a real bus.
--
--   comm-host --simulate examples/devices/modbus-slave.lua --set endmode=2 \
--       --var r:string --var st:double -e 'SENDANDRECV(01030000000305CB,r,st)'

local address = 1
local registers = {              -- register number -> value
  [0] = 100, [1] = 200, [2] = 300, -- three setpoints
  [10] = 0x1234,                 -- a status word
  [11] = 42,
}

local function reply(pdu)
  local frame = string.pack("B", address) .. pdu
  device.send(frame .. string.pack("<I2", comm.crc("CRC-16/MODBUS", frame)))
end

local function exception(func, code) reply(string.pack("BB", func | 0x80, code)) end

local handlers = {
  [0x03] = function(body)
    local first, count = string.unpack(">I2I2", body)
    local values = {}
    for r = first, first + count - 1 do
      if registers[r] == nil then return exception(0x03, 2) end
      values[#values + 1] = string.pack(">I2", registers[r])
    end
    reply(string.pack("BB", 0x03, 2 * count) .. table.concat(values))
  end,
  [0x06] = function(body)
    local r, value = string.unpack(">I2I2", body)
    if registers[r] == nil then return exception(0x06, 2) end
    registers[r] = value
    reply(string.pack(">BI2I2", 0x06, r, value))
  end,
  [0x10] = function(body)
    local first, count, bytes = string.unpack(">I2I2B", body)
    for i = 0, count - 1 do
      if registers[first + i] == nil then return exception(0x10, 2) end
    end
    for i = 0, count - 1 do registers[first + i] = string.unpack(">I2", body, 6 + 2 * i) end
    reply(string.pack(">BI2I2", 0x10, first, count))
  end,
}

device.on_frame(function(frame)
  if #frame < 4 or frame:byte(1) ~= address then return end
  local body, crc = frame:sub(1, -3), string.unpack("<I2", frame, #frame - 1)
  if comm.crc("CRC-16/MODBUS", body) ~= crc then return end
  local func = frame:byte(2)
  local handler = handlers[func]
  if handler then handler(frame:sub(3, -3)) else exception(func, 1) end
end)
