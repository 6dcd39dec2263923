-- GET one path; optional extra header from the environment of the script
-- (wrk passes arguments after "--"): args[1] = header line, args[2] = rate
-- per connection in requests per second (0 = as fast as possible).
local header, rate
function init(args)
  header = args[1]
  rate = tonumber(args[2] or "0")
  if header and header ~= "" then
    local name, value = header:match("^([^:]+):%s*(.*)$")
    wrk.headers[name] = value
  end
end
function delay()
  if rate and rate > 0 then return 1000 / rate end
  return 0
end
