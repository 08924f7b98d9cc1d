// Tweens: a property of a display object moving to a target value over time.
//
// Design decisions:
// - Tweens run on loop time (clock.h) and are advanced once per frame after the timers, so a
//   tween started by a timer moves from the next frame on.
// - The start values are read when the delay has run out, not when the tween is made, so a
//   tween delayed until another one ends starts where that one stopped.
// - The default is 500 ms, linear: what "the platform's default" means in the game.
// - Easings are the common ones (t in 0..1 of the duration): linear t; in-quad t^2; out-quad
//   t(2 - t); in-out-quad 2t^2 below 1/2, else 1 - (-2t + 2)^2 / 2; in-expo 2^(10t - 10) (0 at
//   t = 0); out-expo 1 - 2^(-10t) (1 at t = 1).
// - At its end a tween sets the exact target values and then calls on_complete. A tween whose
//   object was removed ends silently: no more changes, no callback. Cancelling never calls it.
// - Event thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "runtime/display.h"

namespace vx::rt {

using TweenId = std::uint64_t;  // 0 is never a tween

enum class Easing { linear, inQuad, outQuad, inOutQuad, inExpo, outExpo };

struct Tween {
  double time = 500;   // duration in ms
  double delay = 0;    // ms before it starts
  Easing easing = Easing::linear;
  // Targets; a property left empty does not move.
  std::optional<double> x, y, xScale, yScale, rotation, alpha, width, height, strokeWidth;
  std::function<void()> on_complete;
};

TweenId transition_to(const Obj& obj, Tween tween);
// transition_to, and at the tween's end (after its own on_complete) the object is removed.
TweenId transition_then_remove(const Obj& obj, Tween tween);
void cancel_tween(TweenId id);
void cancel_tweens_of(const Object& obj);  // every tween of this object
bool tween_running(TweenId id);            // pending or running
int tween_count();                         // tweens pending or running

// The eased fraction of 0..1 for t in 0..1.
double ease(Easing easing, double t);

// Loop side: moves every tween to loop time now_ms, completing those that end.
void update_tweens(double now_ms);
// Moves every tween's start later by ms (time that stood still while suspended).
void shift_tweens(double ms);
void clear_tweens();

}  // namespace vx::rt
