// Shared by the benchmarks that play the game in-process: the runtime as a new process of the
// headless driver finds it, on the simulated clock at 0 ms, over a new temporary documents
// directory; and frames played on that clock as the driver's `advance` plays them.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/clock.h"
#include "runtime/device.h"
#include "runtime/driver.h"
#include "runtime/files.h"
#include "runtime/frame.h"
#include "runtime/random.h"

namespace vx::bench {

struct Run {
  std::string dir;  // the documents directory, removed by the caller
  double now = 0;   // loop time, ms
};

// Before start-up: the caller writes the documents it wants, then runs the start-up.
inline Run fresh_documents(const std::string& name, unsigned seed) {
  rt::shutdown_runtime();
  rt::clear_device();
  rt::clear_driver_registry();
  rt::reset_frame_state();
  rt::set_loop_time_ms(0);
  rt::use_simulated_clock(1700000000, 318);
  rt::seed_random(seed);
  std::string pattern = (std::filesystem::temp_directory_path() / ("vx-" + name + "-XXXXXX")).string();
  Run run{::mkdtemp(pattern.data())};
  rt::init_documents_dir(run.dir);
  rt::set_user_config_dir(run.dir + "/config");
  return run;
}

inline void play(Run& run, double ms) {
  for (double end = run.now + ms; run.now < end;) {
    run.now += rt::frame_ms;
    rt::set_loop_time_ms(run.now);
    rt::run_frame(run.now);
  }
}

}  // namespace vx::bench
