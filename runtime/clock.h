// Clocks of the game.
//
// - loop time: milliseconds since the program started, the clock timers and tweens run on. The
//   window backend reads it from the monotonic clock once per frame; under the headless driver it
//   is simulated and only moves when the driver advances it.
// - process clock: the same clock in seconds, what combos, autofire and audio gates measure.
// - wall clock: Unix seconds; simulated runs start at a chosen value and move with loop time.
// - local calendar: the day of the year (1..366), following the wall clock's days.
#pragma once

namespace vx::rt {

double now_ms();             // loop time, ms since start
double process_seconds();    // loop time in seconds
double wall_clock();         // Unix seconds
int day_of_year();           // 1..366 of the local calendar

// Backend side.
void use_simulated_clock(double wall_start_unix, int day_of_year_at_start);
bool clock_is_simulated();
void set_loop_time_ms(double ms);     // simulated: moves loop time (and the wall clock with it)
void sync_loop_time_to_real();        // real: reads the monotonic clock into loop time
void set_wall_clock(double unix_seconds);

}  // namespace vx::rt
