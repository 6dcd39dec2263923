-- GET the leaderboard for a random one of args[1] players (load-0 ..), so
-- no answer is served from one cached device's row.
local threads = 0
function setup(thread)
  thread:set("id", threads)
  threads = threads + 1
end
local players
function init(args)
  players = tonumber(args[1] or "1000000")
  math.randomseed(os.time() * 100 + id)
end
function request()
  local n = math.random(0, players - 1)
  return wrk.format("GET", "/getleaderboarddata.php?game_id=ntoft_vb_1&device_id=load-" .. n ..
                    "&current_league=" .. (n % 4 + 1))
end
