-- A text device with commands, as many meters and controllers have: one
-- command a line, ending in CR, answered with one line ending in CR.
--
--   ID          -> COMM-LUA 1.0
--   SET n v     -> OK (setpoint n, 1 to 4, takes the value v)
--   GET n       -> the value of setpoint n
--   SUM         -> the setpoints added up, with a checksum: "SUM 12.5*3F"
--                  (the XOR of the bytes before the '*', in hexadecimal)
--   anything    -> ERR unknown command
--
--   comm-host --simulate examples/devices/text-device.lua --set protocol=0,endmode=0 \
--       --var cmd:string=$'SET 2 7.5\r' --var r:string --var st:double -e 'SENDANDRECV(cmd,r,st)'

device.terminator = "\r"

local setpoints = {0, 0, 0, 0}

local function xor(text)
  local sum = 0
  for i = 1, #text do sum = sum ~ text:byte(i) end
  return string.format("%02X", sum)
end

local commands = {
  ID = function() return "COMM-LUA 1.0" end,
  SET = function(n, v)
    n, v = tonumber(n), tonumber(v)
    if not n or not v or not setpoints[n] then return "ERR bad setpoint" end
    setpoints[n] = v
    return "OK"
  end,
  GET = function(n)
    local value = setpoints[tonumber(n) or 0]
    return value and tostring(value) or "ERR bad setpoint"
  end,
  SUM = function()
    local total = 0
    for _, v in ipairs(setpoints) do total = total + v end
    local text = "SUM " .. tostring(total)
    return text .. "*" .. xor(text)
  end,
}

device.on_frame(function(line)
  local words = {}
  for word in line:gsub("\n", ""):gmatch("%S+") do words[#words + 1] = word end
  local command = commands[(words[1] or ""):upper()]
  local answer = command and command(table.unpack(words, 2)) or "ERR unknown command"
  device.send(answer .. "\r")
end)
