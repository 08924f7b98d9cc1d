/*
 * Keeps one loop time and answers the other clocks from it or from the system, out of a single
 * shared state. A simulated run derives wall time and calendar day from loop time plus a base;
 * otherwise both come from the system clock. Loop time itself stands still until the backend sets
 * or syncs it.
 */
#include "runtime/clock.h"

#include <chrono>
#include <ctime>

namespace vx::rt {
namespace {

struct Clock {
  bool simulated = false;
  double loop_ms = 0;
  // Wall clock = wall_base + loop_ms / 1000 under simulation; the base moves when it is set.
  double wall_base = 0;
  // Simulated calendar: the day at start plus whole days passed on the wall clock since then.
  int day_at_start = 1;
  double wall_at_start = 0;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

Clock& clock() {
  static Clock c;
  return c;
}

int days_in_year_of(double unix_seconds) {
  std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm local{};
  localtime_r(&t, &local);
  int y = local.tm_year + 1900;
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return leap ? 366 : 365;
}

}  // namespace

double now_ms() { return clock().loop_ms; }

double process_seconds() { return clock().loop_ms / 1000.0; }

double wall_clock() {
  const Clock& c = clock();
  if (c.simulated) return c.wall_base + c.loop_ms / 1000.0;
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

int day_of_year() {
  const Clock& c = clock();
  if (c.simulated) {
    int year_days = days_in_year_of(c.wall_at_start);
    int passed = static_cast<int>((wall_clock() - c.wall_at_start) / 86400.0);
    // Counts from zero so the remainder wraps at the year's end: day 365 of 365 with 2 days passed
    // gives (364 + 2) % 365 = 1, so day 2. A clock set back can leave a negative remainder, lifted
    // below.
    int day = (c.day_at_start - 1 + passed) % year_days;
    if (day < 0) day += year_days;
    return day + 1;
  }
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return local.tm_yday + 1;
}

void use_simulated_clock(double wall_start_unix, int day_of_year_at_start) {
  Clock& c = clock();
  c.simulated = true;
  // Takes off the loop time already passed, so that wall_clock() gives wall_start_unix now.
  c.wall_base = wall_start_unix - c.loop_ms / 1000.0;
  c.wall_at_start = wall_start_unix;
  c.day_at_start = day_of_year_at_start;
}

bool clock_is_simulated() { return clock().simulated; }

void set_loop_time_ms(double ms) { clock().loop_ms = ms; }

void sync_loop_time_to_real() {
  Clock& c = clock();
  c.loop_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - c.started).count();
}

void set_wall_clock(double unix_seconds) {
  Clock& c = clock();
  if (c.simulated) c.wall_base = unix_seconds - c.loop_ms / 1000.0;
}

}  // namespace vx::rt
