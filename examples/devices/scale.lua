-- A scale that streams its weight: a line every 100 ms, "ST,GS,+0001.25kg\r\n"
-- while the load is steady, "US" while it settles. It takes two commands:
-- "T\r" tares (the weight goes back to zero) and "P\r" pauses or resumes the
-- stream.
--
--   comm-host --simulate examples/devices/scale.lua --set protocol=0,endmode=0,stopchar=10 \
--       --var w:string --var st:double -e 'READ(w,st)'

device.terminator = "\r"

local load = 1.25      -- kg on the plate
local tare = 0
local ticks = 0
local streaming = true

local function reading()
  ticks = ticks + 1
  -- Every tenth reading the load wobbles, as when somebody leans on it.
  local steady = ticks % 10 ~= 0
  local weight = load - tare + (steady and 0 or 0.02)
  return string.format("%s,GS,%+08.2fkg\r\n", steady and "ST" or "US", weight)
end

device.every(100, function()
  if streaming then device.send(reading()) end
end)

device.on_frame(function(command)
  if command == "T" then
    tare = load
  elseif command == "P" then
    streaming = not streaming
  end
end)
