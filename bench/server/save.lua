-- try_save of a 10 KB record; each wrk thread saves for its own account ("saver" .. id), so
-- the load is spread like many players saving.
package.path = package.path .. ";" .. (os.getenv("BENCH_DIR") or ".") .. "/?.lua"
local c = require("common")
c.expect(function(status, body) return status == 200 and body == "ok" end)

local function record()
  local parts = {}
  for i = 1, 41 do
    table.insert(parts, string.format('"price%d":"%d.000000"', i, 1000 * i))
    table.insert(parts, string.format('"how_many_me%d":"%d.000000"', i, i))
  end
  for i = 1, 58 do table.insert(parts, string.format('"craft_%d":"%d.000000"', i, i * 7)) end
  for i = 1, 39 do
    table.insert(parts, string.format('"how_many_me_planet%d":"1.000000"', i))
    table.insert(parts, string.format('"planet_fact_%d":"2.000000"', i))
    table.insert(parts, string.format('"planet_fact_power%d":"3.000000"', i))
  end
  local text = "{" .. table.concat(parts, ",")
  text = text .. ',"pad":"' .. string.rep("x", 10240 - #text - 10) .. '"}'
  return text
end

local base_init = init
function init(args)
  base_init(args)
  local pass = os.getenv("BENCH_PASS")
  c.post("login=saver" .. id .. "&pass=" .. pass .. "&save=" .. c.form_encode(record()))
end
