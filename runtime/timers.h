// One-shot and repeating timers on loop time (clock.h).
//
// Timers fire from fire_due_timers(), which the loop calls once per frame after start-up has
// finished, so nothing fires while start-up runs. They fire in due-time order, equal times in
// scheduling order. A timer scheduled (or re-armed) while timers are firing waits for the next
// call, so it never fires inside the callback that scheduled it and a 0 ms timer cannot spin.
#pragma once

#include <cstdint>
#include <functional>

namespace vx::rt {

using TimerId = std::uint64_t;  // 0 is never a timer

TimerId after(double delay_ms, std::function<void()> fn);
// Repeats every period_ms; iterations 0 means for ever, otherwise that many firings.
TimerId every(double period_ms, std::function<void()> fn, int iterations = 0);
void cancel(TimerId id);
bool timer_pending(TimerId id);

// Loop side: fires every timer due at or before now_ms.
void fire_due_timers(double now_ms);
// Due time of the earliest pending timer, or a negative number when none is pending.
double next_timer_due();
// Moves every pending timer later by ms (time that stood still while suspended).
void shift_timers(double ms);
// Drops every timer (tests, shutdown).
void clear_timers();

}  // namespace vx::rt
