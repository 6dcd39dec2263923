-- GET one path; optional extra header from the environment of the script
-- (wrk passes arguments after "--"): args[1] = header line, args[2] = rate
-- per connection in requests per second (0 = as fast as possible).
--
-- wrk takes delays in whole milliseconds, so a rate above 1000 per
-- connection (or one whose interval is not a whole number) is paced by
-- carrying the fraction over to the next request: the delays then average
-- the asked-for interval. The delay is counted from the previous answer, so
-- the rate reached is a little below the one asked for; load.sh reports the
-- rate wrk measured.
local header, rate
local carried = 0
function init(args)
  header = args[1]
  rate = tonumber(args[2] or "0")
  if header and header ~= "" then
    local name, value = header:match("^([^:]+):%s*(.*)$")
    wrk.headers[name] = value
  end
end
function delay()
  if not rate or rate <= 0 then return 0 end
  carried = carried + 1000 / rate
  local whole = math.floor(carried)
  carried = carried - whole
  return whole
end
