-- POST updatecoins.php adding 1 coin to one of args[1] devices (bench-0 ..),
-- each request a genuine update (no Idempotency-Key).
local devices
local counter = 0
function init(args)
  devices = tonumber(args[1] or "64")
end
function request()
  counter = counter + 1
  local body = '{"game_id":"ntoft_vb_1","device_id":"bench-' .. (counter % devices) .. '","total_stars":"1"}'
  return wrk.format("POST", "/updatecoins.php", {["Content-Type"] = "application/json"}, body)
end
