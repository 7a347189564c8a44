-- STX/ETX frames with a block check: each request is STX, the payload, ETX
-- and the block check character (BCC), the XOR of the payload and the ETX.
-- The BCC is computed by the driver (CheckXor) and checked against the XOR
-- of the bytes in Lua; each reply must be the payload upper-cased in a frame.
--
--   comm-host --simulate stx examples/stx-frame.lua --trace
--
-- The simulated device answers with a noise byte 0xFF before its frame,
-- which read end mode 4 drops, and ignores the BCC, which stands outside the
-- frame.

local STX, ETX = "\2", "\3"

-- Hexadecimal protocol (0=1); a reply runs from the start character STX
-- (5=2) to the stop character ETX (3=3); 500 ms to answer.
comm.run("SETPARAM(0=1,1=4,5=2,3=3,2=500)")
comm.var("checked", "string")
comm.var("bcc", "string")
comm.var("frame", "string")
comm.var("reply", "string")
comm.var("st", "double")
comm.echo(false)

local function xor(bytes)
  local value = 0
  for i = 1, #bytes do value = value ~ bytes:byte(i) end
  return value
end

for _, payload in ipairs({"hello", "temp 21.5", "a\0z\255"}) do
  comm.set("checked", comm.hex(payload .. ETX))
  comm.run("CheckXor(checked,bcc,st)")
  local bcc = comm.bytes(comm.get("bcc"))
  comm.check(bcc == string.char(xor(payload .. ETX)), "BCC of " .. comm.hex(payload))

  comm.set("frame", comm.hex(STX .. payload .. ETX .. bcc))
  comm.run("SENDANDRECV(frame,reply,st)")
  local reply = comm.bytes(comm.get("reply"))
  comm.check(comm.get("st") == 0 and reply == STX .. payload:upper() .. ETX,
             "reply to " .. comm.hex(payload) .. ": " .. comm.hex(reply))
  print(string.format("sent %-28s got %s", comm.hex(STX .. payload .. ETX .. bcc), comm.hex(reply)))
end
