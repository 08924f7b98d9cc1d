// Shared by the enemies' benchmarks: a game started in-process over documents of its own with the
// enemies' first-time alerts taken as seen, the fleet in flight with two of every ship, and the
// two measurements of the heaviest scenes: one frame's update and its software drawing.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../support/fresh_game.h"
#include "app/game_entry.h"
#include "core/core.h"
#include "enemies/enemies.h"
#include "fleet/fleet.h"
#include "runtime/render.h"
#include "screen/hud.h"

namespace vx::bench {

// Start-up over these documents, the enemies' first-time alerts taken as seen.
inline Run fresh_game(std::map<std::string, std::string> documents) {
  Run run = fresh_documents("enemies-bench", 11);
  for (const char* seen : {"evermeteor", "everalien", "everseparatist"})
    documents.try_emplace(seen, "1");
  for (const auto& [key, value] : documents) saveData(key, value);
  rt::run_startup_once(run_startup);
  return run;
}

inline void end_game(Run& run) {
  rt::shutdown_runtime();
  std::filesystem::remove_all(run.dir);
}

inline void step(Run& run) { play(run, rt::frame_ms); }

inline int count_kind(const std::string& kind) {
  int n = 0;
  for (const rt::Obj& child : enemy_layer->children())
    if (const Enemy* e = enemy_of(child)) n += (e->kind ? e->kind->name : "meteor") == kind;
  return n;
}

// Two of every ship type from 11 on and of both bonus flagships, each launched now.
inline void launch_whole_fleet() {
  main.pok_count = ships_total;
  for (int i = 11; i <= ships_total; ++i) {
    main.t_ships[i] = 2;
    launchMyShip(i, i);
  }
  for (int ship : bonus_flagships) {
    main.t_ships[ship] = 2;
    launchMyShip(ship, ship);
  }
}

// The separatists' heaviest scene: the boss's fleet of 80 on its way down, the boss attacking,
// 50 rockets more, meteors at a combo of 100 and two of every fleet ship in the air.
// Slowed to the utmost (alienfreez 0) a ship crosses in 121 s or more, so when the 80th of the
// fleet of start-up leaves the top at 80 s, the first is still on its way; the boss came first
// and attacks from 40.6 s. The fleet is launched 8 s before, so every ship is in the air, and
// the meteors come every 350 ms. No ship has got through yet, so the conquest holds.
inline Run heaviest_separatist_scene() {
  Run run = fresh_game({{"energyNumberEver", "4.9975e25"},
                        {"alienfreez", "0"},
                        {"Energy per sec", "2000000"},
                        {"energyNumber", "1e15"}});
  play(run, 72500);
  launch_whole_fleet();
  for (int s = 0; s < 8500 / rt::frame_ms; ++s) {
    meteor_combo = 100;
    step(run);
  }
  for (int i = 0; i < 50; ++i) try_to_launch_separatist_rocket();
  return run;
}

// A benchmark counter and the enemy kind it counts.
using KindCounters = std::vector<std::pair<std::string, std::string>>;

inline double elapsed_ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
      .count();
}

inline void report_frames(benchmark::State& state, std::vector<double>& ms,
                          const KindCounters& kinds) {
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
  state.counters["max_ms"] = ms.back();
  for (const auto& [counter, kind] : kinds) state.counters[counter] = count_kind(kind);
  int ships = 0;
  for (const rt::Obj& child : effects_layer->children()) ships += fleet_ship_of(child) != nullptr;
  state.counters["fleet_ships"] = ships;
}

// A heavy scene: how to make it and how to play one frame of it.
struct Scene {
  std::function<Run()> make;
  std::function<void(Run&)> frame;
  KindCounters kinds;
};

// One frame's update: timers (health bar ticks, generators, shots), physics, tweens.
inline void measure_frame_update(benchmark::State& state, const Scene& scene) {
  Run run = scene.make();
  for (const auto& [counter, kind] : scene.kinds)
    state.counters[counter + "_at_start"] = count_kind(kind);
  std::vector<double> ms;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    scene.frame(run);
    ms.push_back(elapsed_ms(start));
  }
  report_frames(state, ms, scene.kinds);
  end_game(run);
}

// One frame of the scene drawn by the software renderer at 540 x 960.
inline void measure_software_render(benchmark::State& state, const Scene& scene) {
  Run run = scene.make();
  SDL_Surface* target = rt::software_surface();
  rt::render_frame_to(target);  // pictures decoded once, outside the measurement
  std::vector<double> ms;
  for (auto _ : state) {
    state.PauseTiming();
    scene.frame(run);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    rt::render_frame_to(target);
    ms.push_back(elapsed_ms(start));
  }
  report_frames(state, ms, scene.kinds);
  end_game(run);
}

}  // namespace vx::bench
