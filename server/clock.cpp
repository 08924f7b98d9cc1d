#include "clock.h"

#include <chrono>

namespace vx::server {

std::int64_t Clock::wall_ms() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t Clock::steady_ms() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

const Clock& system_clock() {
  static const Clock clock;
  return clock;
}

}  // namespace vx::server
