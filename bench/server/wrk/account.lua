-- GET the account record of a random one of args[1] players (bench-0 ..),
-- as many players do: a balancer that keeps each player on one node spreads
-- them over the nodes, where one player's reads would all meet one node.
local threads = 0
function setup(thread)
  thread:set("id", threads)
  threads = threads + 1
end
local players
function init(args)
  players = tonumber(args[1] or "64")
  math.randomseed(os.time() * 100 + id)
end
function request()
  return wrk.format("GET", "/getmultiplayerrecord.php?game_id=ntoft_vb_1&device_id=bench-" ..
                    math.random(0, players - 1))
end
