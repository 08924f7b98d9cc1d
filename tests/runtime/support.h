// Shared fixture of the runtime tests: every test starts from an empty runtime on the simulated
// clock at 0 ms, with start-up already over so frames run.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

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

namespace vx::rt::test {

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_timers();
    clear_tweens();
    clear_alerts();
    clear_touch();
    clear_physics();
    reset_display();
    clear_device();
    clear_driver_registry();
    reset_frame_state();
    use_simulated_clock(1'700'000'000, 100);
    set_loop_time_ms(0);
    run_startup_once(nullptr);
  }
  void TearDown() override { shutdown_runtime(); }

  // Runs frames on the 1000/30 ms grid up to loop time `until`.
  void run_until(double until) {
    for (long k = std::lround(now_ms() / frame_ms) + 1; k * frame_ms <= until + 1e-9; ++k) {
      set_loop_time_ms(k * frame_ms);
      run_frame(now_ms());
    }
  }
};

// A fresh temporary directory, removed with the object.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    char name[] = "/tmp/vx-runtime-XXXXXX";
    path = mkdtemp(name);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string str() const { return path.string(); }
};

}  // namespace vx::rt::test
