// The fleet's speed with the generated assets: one frame of the heaviest fleet scene (two of
// each of the 31 highest ship types and of both bonus flagships in flight and firing, 60 debris
// parts in the physics world), its update and its software drawing; and one simulated hour of
// play with all 41 ship types owned.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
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
#include "runtime/physics.h"
#include "runtime/random.h"
#include "runtime/render.h"
#include "screen/bottom_panel.h"
#include "screen/effects.h"
#include "screen/hud.h"

namespace vx {
namespace {

constexpr int debris_in_flight = 60;

struct Run {
  std::string dir;
  double now = 0;
};

Run fresh_game(int owned_count) {
  rt::shutdown_runtime();
  rt::clear_device();
  rt::clear_driver_registry();
  rt::reset_frame_state();
  rt::set_loop_time_ms(0);
  rt::use_simulated_clock(1700000000, 318);
  rt::seed_random(11);
  std::string pattern = (std::filesystem::temp_directory_path() / "vx-fleet-bench-XXXXXX").string();
  Run run{::mkdtemp(pattern.data())};
  rt::init_documents_dir(run.dir);
  rt::set_user_config_dir(run.dir + "/config");
  for (int i = 1; owned_count > 0 && i <= ships_total; ++i)
    saveData("how_many_me" + std::to_string(i), owned_count);
  rt::run_startup_once(run_startup);
  return run;
}

void step(Run& run) {
  run.now += rt::frame_ms;
  rt::set_loop_time_ms(run.now);
  rt::run_frame(run.now);
}

void play(Run& run, double ms) {
  for (double end = run.now + ms; run.now < end;) step(run);
}

// Debris parts in the physics world, kept at 60: parts explode after 6 s or fall off the screen.
struct Debris {
  std::vector<std::weak_ptr<rt::Object>> parts;

  void top_up() {
    std::erase_if(parts, [](const auto& weak) {
      rt::Obj part = weak.lock();
      return !rt::exists(part) || !rt::has_body(*part);
    });
    while (static_cast<int>(parts.size()) < debris_in_flight) {
      rt::Obj part = rt::new_image("images/ships/part-" + std::to_string(rt::random_int(8)) + ".png");
      double width = rt::screen_width() * 0.075;
      if (part->width > 0) part->xScale = part->yScale = width / part->width;
      part->x = rt::random_int(static_cast<int>(rt::screen_width()));
      part->y = rt::random_int(static_cast<int>(rt::visible_height() * 0.6));
      part->toBack();
      rt::add_body(part, {.type = rt::BodyType::dynamic_body,
                          .outline = hull_outline(width, width),
                          .density = 100,
                          .friction = 1000,
                          .bounce = 0});
      start_debris_life(part);
      parts.push_back(part);
    }
  }
};

// Two of each of the 31 highest types and of both bonus flagships, all launched within 2.5 s;
// 8 s later every one is in the air and firing, and stays so for at least 12 s more.
Run heaviest_scene(Debris& debris) {
  Run run = fresh_game(0);
  play(run, 1100);  // the layout pass closes the tab start-up opened
  main.pok_count = ships_total;
  for (int i = 11; i <= ships_total; ++i) {
    main.t_ships[i] = 2;
    launchMyShip(i, i);
  }
  for (int ship : bonus_flagships) {
    main.t_ships[ship] = 2;
    launchMyShip(ship, ship);
  }
  play(run, 8000);
  debris.top_up();
  return run;
}

int fleet_ships_in_flight() {
  int n = 0;
  for (const rt::Obj& child : effects_layer->children()) n += fleet_ship_of(child) != nullptr;
  return n;
}

void report_frames(benchmark::State& state, std::vector<double>& ms) {
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
  state.counters["max_ms"] = ms.back();
  state.counters["ships"] = fleet_ships_in_flight();
  state.counters["bodies"] = rt::body_count();
}

double elapsed_ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// One frame's update: timers (shots, beams, debris checks), the physics step, the tweens.
void BM_HeaviestFleetFrameUpdate(benchmark::State& state) {
  Debris debris;
  Run run = heaviest_scene(debris);
  std::vector<double> ms;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    step(run);
    ms.push_back(elapsed_ms(start));
    state.PauseTiming();
    debris.top_up();
    state.ResumeTiming();
  }
  report_frames(state, ms);
  rt::shutdown_runtime();
  std::filesystem::remove_all(run.dir);
}
BENCHMARK(BM_HeaviestFleetFrameUpdate)->Unit(benchmark::kMillisecond)->Iterations(300);

// One frame of that scene drawn by the software renderer at 540 x 960.
void BM_HeaviestFleetSoftwareRender(benchmark::State& state) {
  Debris debris;
  Run run = heaviest_scene(debris);
  SDL_Surface* target = rt::software_surface();
  rt::render_frame_to(target);  // pictures decoded once, outside the measurement
  std::vector<double> ms;
  for (auto _ : state) {
    state.PauseTiming();
    step(run);
    debris.top_up();
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    rt::render_frame_to(target);
    ms.push_back(elapsed_ms(start));
  }
  report_frames(state, ms);
  rt::shutdown_runtime();
  std::filesystem::remove_all(run.dir);
}
BENCHMARK(BM_HeaviestFleetSoftwareRender)->Unit(benchmark::kMillisecond)->Iterations(300);

// An hour of play on the simulated clock with every ship type owned (the argument: how many of
// each, one or two copies fly) and the ships tab opened once, so the bonus flagships fly too:
// every generation, flight, shot, explosion and debris part.
void BM_OneSimulatedHourWithAll41Ships(benchmark::State& state) {
  int owned = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Run run = fresh_game(owned);
    for (int ship : bonus_flagships) saveData("how_many_me" + std::to_string(ship), owned);
    play(run, 1100);
    loadStaffShips(ships_total);
    state.ResumeTiming();
    play(run, 3600000);
    state.PauseTiming();
    state.counters["bonus_flagships_owned"] = main.t_ships[1001] + main.t_ships[1002];
    state.counters["bodies_at_end"] = rt::body_count();
    state.counters["stage_objects_at_end"] = rt::stage()->numChildren();
    state.counters["ships_at_end"] = fleet_ships_in_flight();
    rt::shutdown_runtime();
    std::filesystem::remove_all(run.dir);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OneSimulatedHourWithAll41Ships)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(1);

}  // namespace
}  // namespace vx

BENCHMARK_MAIN();
