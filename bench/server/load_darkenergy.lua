-- try_load_darkenergy with one account's valid credentials (the pair is remembered after the
-- first request, so this measures the request path, not the password hash).
package.path = package.path .. ";" .. (os.getenv("BENCH_DIR") or ".") .. "/?.lua"
local c = require("common")
c.post("login=" .. os.getenv("BENCH_LOGIN") .. "&pass=" .. os.getenv("BENCH_PASS"))
-- The bench account never gets dark energy, so every answer is "0".
c.expect(function(status, body) return status == 200 and body == "0" end)
