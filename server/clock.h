// Time as the server reads it, so tests can set it.
#pragma once

#include <cstdint>
#include <string>

namespace vx::server {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t wall_ms() const;    // Unix time in ms: stored times (chat, saves)
  virtual std::int64_t steady_ms() const;  // monotonic ms: in-memory expiries
};

// The real clocks.
const Clock& system_clock();

// For tests of a running server: the real clocks, with wall time moved on by the milliseconds
// written in a file, read anew at every reading (no file or no number: no shift). Stored
// times (balance raises, guess counts, chat posts) follow it; in-memory expiries do not.
class ShiftedClock final : public Clock {
 public:
  explicit ShiftedClock(std::string path) : path_(std::move(path)) {}
  std::int64_t wall_ms() const override;

 private:
  std::string path_;
};

}  // namespace vx::server
