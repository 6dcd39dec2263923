-- POST updatecoins.php adding 1 coin to a random one of args[1] devices
-- (bench-0 ..), each with a fresh Idempotency-Key, as the game sends its coin
-- changes. bare_coin_loop picks its devices the same way, so both meet the
-- same row contention.
local threads = 0
function setup(thread)
  thread:set("id", threads)
  threads = threads + 1
end
local devices
local counter = 0
function init(args)
  devices = tonumber(args[1] or "64")
  math.randomseed(os.time() * 100 + id)
end
function request()
  counter = counter + 1
  local body = '{"game_id":"ntoft_vb_1","device_id":"bench-' .. math.random(0, devices - 1) ..
               '","total_stars":"1"}'
  return wrk.format("POST", "/updatecoins.php", {
    ["Content-Type"] = "application/json",
    ["Idempotency-Key"] = "wrk-" .. id .. "-" .. counter,
  }, body)
end
