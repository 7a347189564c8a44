-- Reads every range of holding registers of a Modbus RTU slave, function 03:
-- each first register and each count that fits, the request's CRC appended
-- low byte first, every reply checked by its length, its CRC and its values.
--
--   comm-host --simulate modbus examples/modbus-read.lua
--   comm-host --port /dev/ttyUSB0 --var address:int=7 examples/modbus-read.lua --tap
--
-- The register values are those of the simulated slave: register n holds
-- 100 * (n + 1). Another slave's values are shown, and fail the value check.

local address = comm.var("address", "int", 1)     -- --var address:int=N overrides
local registers = comm.var("registers", "int", 16)
comm.var("request", "string")
comm.var("reply", "string")
comm.var("st", "double")

-- Hexadecimal protocol, replies cut by length, 500 ms for the slave.
comm.run("SETPARAM(0=1,1=1,2=500)")
comm.echo(false)  -- 136 exchanges: show a line per first register instead

local function expected(register) return 100 * (register + 1) end

for first = 0, registers - 1 do
  local line = {}
  for count = 1, registers - first do
    local pdu = string.pack(">BBI2I2", address, 3, first, count)
    local crc = comm.crc("CRC-16/MODBUS", pdu)
    comm.set("request", comm.hex(pdu .. string.pack("<I2", crc)))

    -- The reply: address, function, byte count, the registers, the CRC.
    local length = 5 + 2 * count
    comm.run(string.format("SENDANDRECV(request,reply,st) SETPARAM(4=%d)", length))
    local what = string.format("registers %d-%d", first, first + count - 1)
    local reply = comm.bytes(comm.get("reply"))

    -- A slave that never answers would cost the wait time 136 times over.
    if first == 0 and count == 1 and comm.get("st") == -4 then
      comm.fail(string.format("no reply from address %d: check the address, the wiring and the line settings", address))
      return
    end
    if comm.check(comm.get("st") == 0 and #reply == length, what .. ": a reply of " .. length .. " bytes") then
      -- A frame followed by its own CRC has the CRC 0.
      comm.check(comm.crc("CRC-16/MODBUS", reply) == 0, what .. ": CRC")
      comm.check(reply:sub(1, 3) == string.pack("BBB", address, 3, 2 * count), what .. ": header")
      local values, right = {}, true
      for i = 0, count - 1 do
        values[#values + 1] = string.unpack(">I2", reply, 4 + 2 * i)
        right = right and values[#values] == expected(first + i)
      end
      comm.check(right, what .. ": values " .. table.concat(values, " "))
      if count == registers - first then line = values end
    end
  end
  print(string.format("from register %2d: %s", first, table.concat(line, " ")))
end
