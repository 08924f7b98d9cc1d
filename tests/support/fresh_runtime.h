// Shared by the runtime tests and the driver's fuzz target: an empty runtime on the simulated
// clock at 0 ms, with start-up already over so frames run. The caches of fonts and images stay;
// they only make the next test quicker.
#pragma once

#include "runtime/clock.h"
#include "runtime/device.h"
#include "runtime/display.h"
#include "runtime/driver.h"
#include "runtime/frame.h"
#include "runtime/physics.h"
#include "runtime/timers.h"
#include "runtime/touch.h"
#include "runtime/tween.h"
#include "runtime/ui.h"

namespace vx::test {

inline void fresh_runtime() {
  rt::clear_timers();
  rt::clear_tweens();
  rt::clear_alerts();
  rt::clear_touch();
  rt::clear_physics();
  rt::reset_display();
  rt::clear_device();
  rt::clear_driver_registry();
  rt::reset_frame_state();
  rt::use_simulated_clock(1'700'000'000, 100);
  rt::set_loop_time_ms(0);
  rt::run_startup_once(nullptr);
}

}  // namespace vx::test
