// Shared by the core and HUD tests: a temporary documents directory, a fresh game state and
// runtime, and the simulated clock stepped frame by frame as the headless driver steps it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/game_entry.h"
#include "core/core.h"
#include "runtime/clock.h"
#include "runtime/credentials.h"
#include "runtime/device.h"
#include "runtime/display.h"
#include "runtime/driver.h"
#include "runtime/files.h"
#include "runtime/frame.h"
#include "runtime/settings.h"
#include "runtime/system.h"
#include "runtime/timers.h"
#include "runtime/touch.h"
#include "runtime/tween.h"
#include "runtime/ui.h"

namespace vx::test {

inline constexpr double start_wall_clock = 1700000000;  // a Tuesday in November, day 318

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vx-core-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Loop time stepped in frames of 1000/30 ms up to `ms` later, as `advance MS` does.
inline void advance(double ms) {
  double end = rt::now_ms() + ms;
  double t = rt::now_ms();
  while (t < end) {
    t = std::min(end, t + rt::frame_ms);
    rt::set_loop_time_ms(t);
    rt::run_frame(t);
  }
}

// A fresh runtime and game state (the one reset) over an empty documents directory, English, on
// the simulated clock at start_wall_clock.
class GameTest : public ::testing::Test {
 protected:
  void SetUp() override { fresh_runtime_and_state(docs.path()); }
  void TearDown() override { rt::shutdown_runtime(); }

  // The runtime as at the start of a process, over documents in `dir`, and the one reset.
  void fresh_runtime_and_state(const std::string& dir) {
    rt::clear_timers();
    rt::clear_tweens();
    rt::clear_alerts();
    rt::clear_touch();
    rt::clear_device();
    rt::reset_display();
    rt::clear_driver_registry();
    rt::reset_frame_state();
    rt::set_preferred_language_from_locale("en_US");  // a test before may have played in Russian
    rt::set_loop_time_ms(0);
    rt::use_simulated_clock(start_wall_clock, 318);
    ASSERT_EQ(rt::init_documents_dir(dir), "");
    rt::set_user_config_dir(config.path());
    // The game's requests go to a port where nothing listens unless a test says otherwise, so a
    // server the user runs on the default address never meets a test.
    std::filesystem::create_directories(config.path() + "/vexilon");
    std::ofstream(config.path() + "/vexilon/settings.json") << R"({"serverBaseAddress": "http://127.0.0.1:1"})";
    rt::load_settings();
    rt::use_credential_backend(rt::CredentialBackend::file);
    reset_all_state();
  }

  // Writes a document directly, bypassing the save store.
  void put(const std::string& key, const std::string& content) {
    ASSERT_TRUE(rt::write_document(key, content)) << key;
  }
  std::optional<std::string> doc(const std::string& key) { return rt::read_document(key); }

  // Runs the start-up sequence as the runtime does before the first frame.
  void start_game() { rt::run_startup_once(run_startup); }

  TempDir docs;
  TempDir config;
};

}  // namespace vx::test
