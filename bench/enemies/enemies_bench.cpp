// The enemies' speed with the generated assets: one frame of the heaviest enemy scene (the 63
// aliens of level 125 on their way down with the boss's 20 bombs, meteors at a combo of 100 and
// the fleet in flight with two of every ship), its update and its software drawing; one area
// effect over 150 enemies on screen; and one simulated hour of mid-game (EPS 1e8, waves and
// meteors coming), untouched or with every enemy on screen hit once a second.
#include "enemy_scenes.h"

namespace vx {
namespace {

using bench::end_game;
using bench::fresh_game;
using bench::play;
using bench::Run;
using bench::step;

// Aliens slowed to the utmost (alienfreez 0) cross in 110 s, so when the 63rd of a wave of level
// 125 leaves the top 109 s after the wave, the first is still on its way. The fleet is launched
// 8 s before, so every ship is in the air, and the meteors come every 350 ms.
Run heaviest_scene() {
  Run run = fresh_game({{"comboaliens", "293"},
                        {"alienfreez", "0"},
                        {"Energy per sec", "2000000"},
                        {"energyNumber", "1e15"}});
  play(run, 101000);
  bench::launch_whole_fleet();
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

const bench::Scene alien_scene{
    heaviest_scene,
    heavy_step,
    {{"aliens", "alien"}, {"bombs", "alien bomb"}, {"meteors", "meteor"}}};

// One frame's update: timers (health bar ticks, generators, shots), physics, tweens. 90 frames,
// so that the wave's aliens are still all on their way.
void BM_HeaviestEnemyFrameUpdate(benchmark::State& state) {
  bench::measure_frame_update(state, alien_scene);
}
BENCHMARK(BM_HeaviestEnemyFrameUpdate)->Unit(benchmark::kMillisecond)->Iterations(90);

// One frame of that scene drawn by the software renderer at 540 x 960.
void BM_HeaviestEnemySoftwareRender(benchmark::State& state) {
  bench::measure_software_render(state, alien_scene);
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
