// The enemies' speed with the generated assets: one frame of the heaviest enemy scene (the 63
// aliens of level 125 on their way down with the boss's 20 bombs, meteors at a combo of 100 and
// the fleet in flight with two of every ship), its update and its software drawing; one area
// effect over 150 enemies on screen; and one simulated hour of mid-game (EPS 1e8, waves and
// meteors coming), untouched or with every enemy on screen hit once a second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../support/fresh_game.h"
#include "app/game_entry.h"
#include "core/core.h"
#include "enemies/enemies.h"
#include "fleet/fleet.h"
#include "runtime/render.h"
#include "screen/hud.h"

namespace vx {
namespace {

using bench::play;
using bench::Run;

// Start-up over these documents, the enemies' first-time alerts taken as seen.
Run fresh_game(std::map<std::string, std::string> documents) {
  Run run = bench::fresh_documents("enemies-bench", 11);
  documents.try_emplace("evermeteor", "1");
  documents.try_emplace("everalien", "1");
  for (const auto& [key, value] : documents) saveData(key, value);
  rt::run_startup_once(run_startup);
  return run;
}

void end_game(Run& run) {
  rt::shutdown_runtime();
  std::filesystem::remove_all(run.dir);
}

void step(Run& run) { play(run, rt::frame_ms); }

int count_kind(const char* kind) {
  int n = 0;
  for (const rt::Obj& child : enemy_layer->children())
    if (const Enemy* e = enemy_of(child))
      n += (e->kind ? e->kind->name : "meteor") == std::string(kind);
  return n;
}

// Aliens slowed to the utmost (alienfreez 0) cross in 110 s, so when the 63rd of a wave of level
// 125 leaves the top 109 s after the wave, the first is still on its way. The fleet is launched
// 8 s before, so every ship is in the air, and the meteors come every 350 ms.
Run heaviest_scene() {
  Run run = fresh_game({{"comboaliens", "293"},
                        {"alienfreez", "0"},
                        {"Energy per sec", "2000000"},
                        {"energyNumber", "1e15"}});
  play(run, 101000);
  main.pok_count = ships_total;
  for (int i = 11; i <= ships_total; ++i) {
    main.t_ships[i] = 2;
    launchMyShip(i, i);
  }
  for (int ship : bonus_flagships) {
    main.t_ships[ship] = 2;
    launchMyShip(ship, ship);
  }
  for (int s = 0; s < 8500 / rt::frame_ms; ++s) {
    meteor_combo = 100;
    step(run);
  }
  for (int i = 0; i < 20; ++i) launch_alien_bomb(nullptr);
  return run;
}

void heavy_step(Run& run) {
  meteor_combo = 100;
  step(run);
}

void report_frames(benchmark::State& state, std::vector<double>& ms) {
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
  state.counters["max_ms"] = ms.back();
  state.counters["aliens"] = count_kind("alien");
  state.counters["bombs"] = count_kind("alien bomb");
  state.counters["meteors"] = count_kind("meteor");
  int ships = 0;
  for (const rt::Obj& child : effects_layer->children()) ships += fleet_ship_of(child) != nullptr;
  state.counters["fleet_ships"] = ships;
}

double elapsed_ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
      .count();
}

// One frame's update: timers (health bar ticks, generators, shots), physics, tweens. 90 frames,
// so that the wave's aliens are still all on their way.
void BM_HeaviestEnemyFrameUpdate(benchmark::State& state) {
  Run run = heaviest_scene();
  state.counters["aliens_at_start"] = count_kind("alien");
  std::vector<double> ms;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    heavy_step(run);
    ms.push_back(elapsed_ms(start));
  }
  report_frames(state, ms);
  end_game(run);
}
BENCHMARK(BM_HeaviestEnemyFrameUpdate)->Unit(benchmark::kMillisecond)->Iterations(90);

// One frame of that scene drawn by the software renderer at 540 x 960.
void BM_HeaviestEnemySoftwareRender(benchmark::State& state) {
  Run run = heaviest_scene();
  SDL_Surface* target = rt::software_surface();
  rt::render_frame_to(target);  // pictures decoded once, outside the measurement
  std::vector<double> ms;
  for (auto _ : state) {
    state.PauseTiming();
    heavy_step(run);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    rt::render_frame_to(target);
    ms.push_back(elapsed_ms(start));
  }
  report_frames(state, ms);
  end_game(run);
}
BENCHMARK(BM_HeaviestEnemySoftwareRender)->Unit(benchmark::kMillisecond)->Iterations(90);

// 150 alien bombs on screen, one area effect over them: damage only (a bomb's blast, the area
// damage of a death from a turret's hit), or damage and a chained hit on each (a touched
// meteor's blast), each hit with its wobble. A frame runs between effects, outside the
// measurement.
void BM_AreaEffectOver150Enemies(benchmark::State& state) {
  ChainRule chain = state.range(0) ? ChainRule::always : ChainRule::never;
  Run run = fresh_game({});
  play(run, 1100);
  for (int i = 0; i < 150; ++i) launch_alien_bomb(nullptr);
  play(run, 500);
  state.counters["on_screen"] = static_cast<double>(enemies_on_screen().size());
  for (auto _ : state) {
    area_damage(nullptr, 1, false, chain);
    state.PauseTiming();
    step(run);
    for (const rt::Obj& bomb : enemies_on_screen()) enemy_of(bomb)->hp = 1100;
    state.ResumeTiming();
  }
  end_game(run);
}
BENCHMARK(BM_AreaEffectOver150Enemies)
    ->ArgName("chained")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(40);

// An hour of mid-game: EPS 1e8, alien waves every 71 s or more and meteors every few seconds.
// Argument 1: every enemy on screen is hit once a second, so combos, drops and stars grow, the
// meteors come faster and the waves grow up to the boss.
void BM_OneSimulatedHourOfMidGame(benchmark::State& state) {
  bool hitting = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    Run run = fresh_game({{"Energy per sec", "100000000"}});
    state.ResumeTiming();
    int made = 0;  // the highest enemy id seen: how many came
    for (int second = 0; second < 3600; ++second) {
      play(run, 1000);
      for (const rt::Obj& child : enemy_layer->children())
        if (const Enemy* e = enemy_of(child)) made = std::max(made, e->id);
      if (hitting)
        for (const rt::Obj& enemy : enemies_on_screen()) hit_enemy(enemy);
    }
    state.PauseTiming();
    state.counters["enemies_made"] = made;
    state.counters["stars"] = main.stars;
    state.counters["meteor_combo"] = meteor_combo;
    end_game(run);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OneSimulatedHourOfMidGame)
    ->ArgName("hitting")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(1);

}  // namespace
}  // namespace vx

BENCHMARK_MAIN();
