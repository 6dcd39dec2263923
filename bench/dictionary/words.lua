-- GET /dictionary/<word> through a fixed list of words, one after the other
-- on each connection, so every request after the first round is a cache hit
-- and the answers differ in size as real look-ups do.
local words = {"light", "goose", "geese", "run", "running", "house", "happy", "tree",
               "water", "stone", "bright", "quickly", "words", "puzzle", "letter", "crown"}
local next_word = 1
function request()
  local word = words[next_word]
  next_word = next_word % #words + 1
  return wrk.format("GET", "/dictionary/" .. word)
end
