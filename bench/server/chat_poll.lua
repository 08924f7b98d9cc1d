-- Every connection is one idle game reading the chat as the guest every 5 s. The first read
-- of each connection comes at a random moment within the first 5 s, as games start at
-- different times.
package.path = package.path .. ";" .. (os.getenv("BENCH_DIR") or ".") .. "/?.lua"
local c = require("common")
c.post("login=Guest&pass=427")
c.expect(function(status, body) return status == 200 and #body > 10 end)

local first_reads = tonumber(os.getenv("BENCH_CONNS_PER_THREAD") or "0")
local calls = 0
function delay()
  calls = calls + 1
  if calls <= first_reads then return math.random(0, 5000) end
  return 5000
end
