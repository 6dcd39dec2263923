-- POST updatecoins.php adding 1 coin to one of args[1] devices (bench-0 ..),
-- each request a genuine update. With args[2] = "keys" every request carries
-- a fresh Idempotency-Key, as the game sends it; otherwise none.
local devices, keyed
local counter = 0
local threads = 0
-- Each thread gets its own key prefix (a global of its Lua state), so keys
-- never repeat across threads or runs.
prefix = "t"
function setup(thread)
  threads = threads + 1
  thread:set("prefix", "t" .. threads .. "-" .. os.time())
end
function init(args)
  devices = tonumber(args[1] or "64")
  keyed = args[2] == "keys"
end
function request()
  counter = counter + 1
  local body = '{"game_id":"ntoft_vb_1","device_id":"bench-' .. (counter % devices) .. '","total_stars":"1"}'
  local headers = {["Content-Type"] = "application/json"}
  if keyed then headers["Idempotency-Key"] = prefix .. "-" .. counter end
  return wrk.format("POST", "/updatecoins.php", headers, body)
end
