-- Shared by the load scripts: the game's request frame and per-thread counting of answers
-- that are not the expected ones.
local M = {}

function M.form_encode(s)
  return (s:gsub("[^%w%*%-%._ ]", function(c)
    return string.format("%%%02X", string.byte(c))
  end):gsub(" ", "+"))
end

function M.post(body)
  wrk.method = "POST"
  wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
  wrk.headers["Accept-Language"] = "en-US"
  wrk.body = body
end

-- Counts answers for which good(status, body) is false, per thread, and prints the total.
function M.expect(good)
  local threads = {}
  local id = 0
  function setup(thread)
    id = id + 1
    thread:set("id", id)
    table.insert(threads, thread)
  end
  function init(args)
    unexpected = 0
  end
  function response(status, headers, body)
    if not good(status, body) then unexpected = unexpected + 1 end
  end
  function done(summary, latency, requests)
    local total = 0
    for _, t in ipairs(threads) do total = total + (t:get("unexpected") or 0) end
    io.write(string.format("unexpected answers: %d\n", total))
  end
end

return M
