// The core's speed: the start-up sequence over a documents directory that holds every key, one
// autosave group of 20 crash-safe writes, and one simulated hour of income at an EPS of 1e6.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/game_entry.h"
#include "core/core.h"
#include "runtime/clock.h"
#include "runtime/device.h"
#include "runtime/driver.h"
#include "runtime/files.h"
#include "runtime/frame.h"
#include "runtime/timers.h"

namespace vx {
namespace {

std::string make_documents_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vx-bench-XXXXXX").string();
  std::string dir = ::mkdtemp(pattern.data());
  rt::init_documents_dir(dir);
  return dir;
}

// Every key of the save-key table, as a played game leaves them.
void write_every_key() {
  for (const NumberKey& row : number_keys()) saveData(row.key, 12345.678);
  for (const FlagKey& row : flag_keys()) saveData(row.key, "1");
  for (const TextKey& row : text_keys())
    if (!row.in_credential_store) saveData(row.key, "player1");
  for (const FamilyKey& family : family_keys())
    for (int i = 1; i <= family.count; ++i) saveData(family_key(family, i), i * 3.5);
  for (int ship : bonus_flagships) saveData("how_many_me" + std::to_string(ship), 1);
  for (int id = 1; id <= 58; ++id) saveData(craft_key(id), id);
}

void fresh_runtime() {
  rt::shutdown_runtime();
  rt::clear_device();
  rt::clear_driver_registry();
  rt::reset_frame_state();
  rt::set_loop_time_ms(0);
}

void BM_StartUpWithEveryKey(benchmark::State& state) {
  std::string dir = make_documents_dir();
  rt::use_simulated_clock(1700000000, 318);
  rt::set_user_config_dir(dir + "/config");
  write_every_key();
  for (auto _ : state) {
    state.PauseTiming();
    fresh_runtime();
    state.ResumeTiming();
    rt::run_startup_once(run_startup);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartUpWithEveryKey)->Unit(benchmark::kMillisecond);

void BM_AutosaveGroupOf20(benchmark::State& state) {
  std::string dir = make_documents_dir();
  for (auto _ : state) {
    main.energyNumber += 1;
    autosave();  // "bonusseconds" and the 19 rows of its group; the follow-ups only wait
    state.PauseTiming();
    rt::clear_timers();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AutosaveGroupOf20)->Unit(benchmark::kMicrosecond);

void BM_OneSimulatedHourAtEps1e6(benchmark::State& state) {
  std::string dir = make_documents_dir();
  rt::use_simulated_clock(1700000000, 318);
  rt::set_user_config_dir(dir + "/config");
  for (auto _ : state) {
    state.PauseTiming();
    fresh_runtime();
    rt::run_startup_once(run_startup);
    main.addEnergyOnSec = 1e6;
    state.ResumeTiming();
    for (long frame = 1; frame <= 108000; ++frame) {
      double t = frame * rt::frame_ms;
      rt::set_loop_time_ms(t);
      rt::run_frame(t);
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OneSimulatedHourAtEps1e6)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
}  // namespace vx

BENCHMARK_MAIN();
