-- POST updatecoins.php adding 1 coin to a random one of args[1] devices
-- (bench-0 .., or from bench-<args[2]> on), each with a fresh
-- Idempotency-Key, as the game sends its coin changes. bare_coin_loop picks
-- its devices the same way, so both meet the same row contention.
local threads = 0
function setup(thread)
  thread:set("id", threads)
  threads = threads + 1
end
local devices, first
local counter = 0
-- Keys of their own per thread and run: a key sent again for the same device
-- (by another wrk run against the same database, or the second of two
-- started at once) is answered from its kept answer without a write.
local nonce
function init(args)
  devices = tonumber(args[1] or "64")
  first = tonumber(args[2] or "0")
  local random = io.open("/dev/urandom", "rb")
  nonce = string.gsub(random:read(8), ".", function(c) return string.format("%02x", c:byte()) end)
  random:close()
  math.randomseed(os.time() * 100 + id)
end
function request()
  counter = counter + 1
  local body = '{"game_id":"ntoft_vb_1","device_id":"bench-' .. (first + math.random(0, devices - 1)) ..
               '","total_stars":"1"}'
  return wrk.format("POST", "/updatecoins.php", {
    ["Content-Type"] = "application/json",
    ["Idempotency-Key"] = "wrk-" .. nonce .. "-" .. counter,
  }, body)
end
