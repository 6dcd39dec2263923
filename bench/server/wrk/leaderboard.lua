-- GET the leaderboard for a random one of the players load_players.py made
-- (device ids load-0 .. load-(N-1)), so every request reads a different
-- account row: args[1] = N.
local players
function init(args)
  players = tonumber(args[1] or "1000000")
  math.randomseed(os.time() + math.floor(os.clock() * 1e6))
end
function request()
  local device = math.random(0, players - 1)
  return wrk.format("GET", "/getleaderboarddata.php?game_id=ntoft_vb_1&device_id=load-" .. device ..
                    "&current_league=" .. (device % 4 + 1))
end
