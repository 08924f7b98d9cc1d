// Time as the server reads it, so tests can set it.
#pragma once

#include <cstdint>

namespace vx::server {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t wall_ms() const;    // Unix time in ms: stored times (chat, saves)
  virtual std::int64_t steady_ms() const;  // monotonic ms: in-memory expiries
};

// The real clocks.
const Clock& system_clock();

}  // namespace vx::server
