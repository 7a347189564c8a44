-- The smallest device: answers "PING\r" with "PONG\r" after 50 ms, and
-- anything else with "?\r" at once.
--
--   comm-host --simulate examples/devices/ping.lua --set protocol=0,endmode=0 \
--       --var cmd:string=$'PING\r' --var r:string --var st:double -e 'SENDANDRECV(cmd,r,st)'

device.terminator = "\r"

device.on_frame(function(frame)
  if frame == "PING" then
    device.send("PONG\r", 50)
  else
    device.send("?\r")
  end
end)
