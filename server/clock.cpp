/*
 * Reads the system's wall and monotonic clocks in milliseconds, and for the shifted clock adds an
 * offset from a file to wall time alone.
 */
#include "clock.h"

#include <chrono>
#include <cstdio>

namespace vx::server {

std::int64_t Clock::wall_ms() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t Clock::steady_ms() const {
  using namespace std::chrono;
  // The starting point is unspecified, so only differences between readings mean anything.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t ShiftedClock::wall_ms() const {
  long long shift = 0;
  if (std::FILE* f = std::fopen(path_.c_str(), "r")) {
    if (std::fscanf(f, "%lld", &shift) != 1) shift = 0;
    std::fclose(f);
  }
  return Clock::wall_ms() + shift;
}

const Clock& system_clock() {
  static const Clock clock;
  return clock;
}

}  // namespace vx::server
