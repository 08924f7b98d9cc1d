// One-shot and repeating timers on loop time (clock.h).
//
// Timers fire from fire_due_timers(), which the loop calls once per frame after start-up has
// finished, so nothing fires while start-up runs. They fire in due-time order, equal times in
// scheduling order. A timer scheduled (or re-armed) while timers are firing waits for the next
// call, so it never fires inside the callback that scheduled it and a 0 ms timer cannot spin.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace vx::rt {

class Object;  // display.h

using TimerId = std::uint64_t;  // 0 is never a timer

TimerId after(double delay_ms, std::function<void()> fn);
// Repeats every period_ms; iterations 0 means for ever, otherwise that many firings.
TimerId every(double period_ms, std::function<void()> fn, int iterations = 0);
void cancel(TimerId id);
bool timer_pending(TimerId id);
// Calls fn every period_ms for as long as obj exists, the first time one period from now; once
// obj is removed (or dropped) the chain ends without calling fn again. Each call schedules the
// next from the frame it ran in, as a callback re-arming itself with after() would.
void every_while_exists(const std::shared_ptr<Object>& obj, double period_ms, std::function<void()> fn);

// Loop side: fires every timer due at or before now_ms.
void fire_due_timers(double now_ms);
// Due time of the earliest pending timer, or a negative number when none is pending.
double next_timer_due();
// Moves every pending timer later by ms (time that stood still while suspended).
void shift_timers(double ms);
// Drops every timer (tests, shutdown).
void clear_timers();

}  // namespace vx::rt
