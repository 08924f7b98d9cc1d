// The laboratory tab's speed with the generated assets: a frame with all sixteen cards made
// (every technology and star research at level 50, the bars full), its update and its software
// drawing; and one release of an Upgrade button, which buys, steps the value and fits the
// card's texts again.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_entry.h"
#include "core/core.h"
#include "fleet/fleet.h"
#include "runtime/clock.h"
#include "runtime/device.h"
#include "runtime/driver.h"
#include "runtime/files.h"
#include "runtime/frame.h"
#include "runtime/headless/headless.h"
#include "runtime/random.h"
#include "runtime/render.h"
#include "screen/bottom_panel.h"
#include "screen/hud.h"

namespace vx {
namespace {

constexpr int level = 50;

struct Run {
  std::string dir;
  double now = 0;
};

void step(Run& run) {
  run.now += rt::frame_ms;
  rt::set_loop_time_ms(run.now);
  rt::run_frame(run.now);
}

void play(Run& run, double ms) {
  for (double end = run.now + ms; run.now < end;) step(run);
}

// Start-up over documents with every level at 50, then the laboratory tab opened and its last
// card made, with energy and stars for every purchase.
Run full_laboratory_tab() {
  rt::shutdown_runtime();
  rt::clear_device();
  rt::clear_driver_registry();
  rt::reset_frame_state();
  rt::set_loop_time_ms(0);
  rt::use_simulated_clock(1700000000, 318);
  rt::seed_random(11);
  std::string pattern = (std::filesystem::temp_directory_path() / "vx-lab-bench-XXXXXX").string();
  Run run{::mkdtemp(pattern.data())};
  rt::init_documents_dir(run.dir);
  rt::set_user_config_dir(run.dir + "/config");
  for (int i = 1; i <= lab_techs_total; ++i) {
    saveData(family_key(save_family(&Main::t_ups), i), level);
    saveData(family_key(save_family(&Main::t_star_ups), i), level);
  }
  rt::run_startup_once(run_startup);
  play(run, 1100);  // the layout pass closes the tab start-up opened
  loadStaffUpgrades(lab_techs_total);
  play(run, 5000);
  main.energyNumber = 1e99;
  main.stars = 1e30;
  play(run, 1000);  // every bar refreshed full
  return run;
}

void end_run(const Run& run) {
  rt::shutdown_runtime();
  std::filesystem::remove_all(run.dir);
}

int cards_made() { return rt::exists(bottom_panel) ? bottom_panel->numChildren() : 0; }

void report_frames(benchmark::State& state, std::vector<double>& ms) {
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
  state.counters["max_ms"] = ms.back();
  state.counters["cards"] = cards_made();
}

double elapsed_ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
      .count();
}

// One frame's update: the timers (the cards' one-second refreshes come due every 30th frame,
// the income tick every 6th), the tweens. 300 frames: ten of every card's refreshes.
void BM_FullLaboratoryTabFrameUpdate(benchmark::State& state) {
  Run run = full_laboratory_tab();
  std::vector<double> ms;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    step(run);
    ms.push_back(elapsed_ms(start));
  }
  report_frames(state, ms);
  end_run(run);
}
BENCHMARK(BM_FullLaboratoryTabFrameUpdate)->Unit(benchmark::kMillisecond)->Iterations(300);

// One whole frame of that screen drawn by the software renderer at 540 x 960.
void BM_FullLaboratoryTabSoftwareRender(benchmark::State& state) {
  Run run = full_laboratory_tab();
  SDL_Surface* target = rt::software_surface();
  rt::render_frame_to(target);  // pictures and texts made once, outside the measurement
  std::vector<double> ms;
  for (auto _ : state) {
    state.PauseTiming();
    step(run);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    rt::render_frame_to(target);
    ms.push_back(elapsed_ms(start));
  }
  report_frames(state, ms);
  end_run(run);
}
BENCHMARK(BM_FullLaboratoryTabSoftwareRender)->Unit(benchmark::kMillisecond)->Iterations(300);

// The release of an Upgrade button that buys a level: the purchase, its documents, the texts
// fitted again and the captions.
void BM_UpgradeReleaseAtLevel50(benchmark::State& state) {
  Run run = full_laboratory_tab();
  rt::register_builtin_commands();
  rt::Obj button = rt::find_named("lab/2/upgrade");
  rt::Bounds b = rt::content_bounds(*button);
  std::string at =
      number_text((b.x_min + b.x_max) / 2) + " " + number_text((b.y_min + b.y_max) / 2);
  for (auto _ : state) {
    rt::run_command_line("touch began " + at);
    rt::run_command_line("touch ended " + at);
    main.energyNumber = 1e99;
  }
  state.counters["level_after"] = main.t_ups[2];
  end_run(run);
}
BENCHMARK(BM_UpgradeReleaseAtLevel50)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
}  // namespace vx

BENCHMARK_MAIN();
