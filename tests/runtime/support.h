// Shared fixture of the runtime tests: every test starts from an empty runtime on the simulated
// clock at 0 ms, with start-up already over so frames run.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "tests/support/fresh_runtime.h"

namespace vx::rt::test {

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override { vx::test::fresh_runtime(); }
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
