#include "runtime/frame.h"

#include <algorithm>

#include "runtime/device.h"
#include "runtime/display.h"
#include "runtime/loop.h"
#include "runtime/media.h"
#include "runtime/physics.h"
#include "runtime/render.h"
#include "runtime/timers.h"
#include "runtime/touch.h"
#include "runtime/tween.h"
#include "runtime/ui.h"

namespace vx::rt {
namespace {

bool& started() {
  static bool done = false;
  return done;
}

// Loop time of the previous frame; the world steps by the time since then, at most 0.1 s so a
// stalled window does not throw bodies across the screen.
double& last_frame_ms() {
  static double last = -1;
  return last;
}

double physics_step_s(double now_ms) {
  double& last = last_frame_ms();
  double dt = last < 0 ? frame_ms : now_ms - last;
  last = now_ms;
  return std::clamp(dt, 0.0, 100.0) / 1000.0;
}

}  // namespace

void run_startup_once(void (*startup)()) {
  if (started()) return;
  if (startup) startup();
  started() = true;
}

bool startup_finished() { return started(); }

void run_frame(double now_ms) {
  if (!started()) return;
  if (is_suspended()) {
    last_frame_ms() = now_ms;  // the world stands still too
    return;
  }
  run_posted();
  fire_due_timers(now_ms);
  if (double dt = physics_step_s(now_ms); dt > 0) step_physics(dt);
  update_tweens(now_ms);
  emit_frame();
}

void shutdown_runtime() {
  clear_timers();
  clear_tweens();
  clear_alerts();
  clear_touch();
  clear_physics();
  clear_render_caches();
  reset_display();
  clear_media();
}

void reset_frame_state() {
  started() = false;
  last_frame_ms() = -1;
}

}  // namespace vx::rt
