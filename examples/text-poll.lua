-- Polls a text device once a second, as a panel polls it: the script sends
-- the request, and the answer, ending in CR, comes back by a poll.
--
--   comm-host --simulate text examples/text-poll.lua
--   comm-host --port /dev/ttyUSB0 --var polls:int=60 examples/text-poll.lua
--
-- The text device answers "TEMP?" with the temperature, e.g. "23.5", and a
-- carriage return.

local polls = comm.var("polls", "int", 5)
local low, high = -40, 125  -- what the sensor can measure, in degrees Celsius
-- A command's arguments cannot hold a CR, so the request waits in a variable.
comm.var("request", "string", "TEMP?\r")
comm.var("st", "double")

-- String protocol (0=0): text goes on the line as it stands; read end mode 0
-- (1=0): an answer ends at the stop character CR (3=13).
comm.run("SETPARAM(0=0,1=0,3=13)")
comm.echo(false)

local start = comm.clock()
for i = 1, polls do
  comm.run("SendData(1,request,st)")  -- data format 1: the text as it stands
  local got = comm.poll({1, 0})
  local answer = got[1] or ""
  local temperature = tonumber(answer:match("^(%-?%d+%.?%d*)\r$"))
  if comm.check(temperature and temperature >= low and temperature <= high,
                string.format("poll %d: a temperature, got %q", i, answer)) then
    print(string.format("%6.1f s  %5.1f °C", (comm.clock() - start) / 1000, temperature))
  end
  -- The next poll a second after the start of this one, however long it took.
  local wait = start + i * 1000 - comm.clock()
  if i < polls and wait > 0 then comm.sleep(wait) end
end
