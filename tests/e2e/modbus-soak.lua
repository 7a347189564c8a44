-- A long session with a Modbus RTU slave: reads of every size and writes of
-- single registers, mixed, every reply checked against what the slave must
-- hold by then. Before and after the measured transactions the script prints
-- comm-host's resident memory and open descriptors:
--
--   soak: transactions N rss_kib BEFORE AFTER descriptors BEFORE AFTER
--
-- Checks are counted here and reported once at the end: a check log entry
-- per transaction would itself grow the memory being watched.

local address = comm.var("address", "int", 1)
local warmup = comm.var("warmup", "int", 100)
local transactions = comm.var("transactions", "int", 10000)
comm.var("request", "string")
comm.var("reply", "string")
comm.var("st", "double")
comm.run("SETPARAM(0=1,1=1,2=500)")  -- hexadecimal, replies cut by length, 500 ms
comm.echo(false)

-- The slave's map as it starts: register n holds 100 * (n + 1).
local registers = {}
for n = 0, 15 do registers[n] = 100 * (n + 1) end

local function rssKiB()
  for line in io.lines("/proc/self/status") do
    local kib = line:match("^VmRSS:%s+(%d+)")
    if kib then return tonumber(kib) end
  end
end

-- Counted by listing /proc/PID/fd of comm-host from a shell; the pipe to
-- that shell is one of them, the same both times.
local pid = io.open("/proc/self/stat"):read("n")
local function descriptors()
  local list = io.popen("ls /proc/" .. pid .. "/fd")
  local count = 0
  for _ in list:lines() do count = count + 1 end
  list:close()
  return count
end

local failures, firstFailure = 0, nil
local function expect(ok, what)
  if not ok then
    failures = failures + 1
    firstFailure = firstFailure or what
  end
end

local function exchange(pdu, length)
  local crc = comm.crc("CRC-16/MODBUS", pdu)
  comm.set("request", comm.hex(pdu .. string.pack("<I2", crc)))
  comm.run(string.format("SENDANDRECV(request,reply,st) SETPARAM(4=%d)", length))
  return comm.get("st"), comm.bytes(comm.get("reply"))
end

local function transaction(i)
  if i % 4 == 3 then
    -- Function 06: the reply repeats the request.
    local register, value = i % 16, (i * 37) % 65536
    local pdu = string.pack(">BBI2I2", address, 6, register, value)
    local st, reply = exchange(pdu, 8)
    expect(st == 0 and #reply == 8 and reply:sub(1, 6) == pdu and comm.crc("CRC-16/MODBUS", reply) == 0,
           "transaction " .. i .. ": write of register " .. register)
    registers[register] = value
  else
    -- Function 03, every first register and count in turn.
    local first = i % 16
    local count = 1 + (i * 7) % (16 - first)
    local st, reply = exchange(string.pack(">BBI2I2", address, 3, first, count), 5 + 2 * count)
    local right = st == 0 and #reply == 5 + 2 * count and comm.crc("CRC-16/MODBUS", reply) == 0 and
                  reply:sub(1, 3) == string.pack("BBB", address, 3, 2 * count)
    for k = 0, count - 1 do
      right = right and string.unpack(">I2", reply, 4 + 2 * k) == registers[first + k]
    end
    expect(right, "transaction " .. i .. ": read of registers " .. first .. "-" .. (first + count - 1))
  end
end

for i = 1, warmup do transaction(i) end
collectgarbage("collect")
local rssBefore, descriptorsBefore = rssKiB(), descriptors()
for i = warmup + 1, warmup + transactions do transaction(i) end
collectgarbage("collect")
local rssAfter, descriptorsAfter = rssKiB(), descriptors()

print(string.format("soak: transactions %d rss_kib %d %d descriptors %d %d", transactions, rssBefore, rssAfter,
                    descriptorsBefore, descriptorsAfter))
comm.check(failures == 0, failures .. " of " .. (warmup + transactions) .. " replies wrong, the first: " ..
           tostring(firstFailure))
