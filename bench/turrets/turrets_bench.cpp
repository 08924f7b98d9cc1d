// The turrets against the separatists' heaviest scene (the boss's fleet of 80 on its way down, the
// boss attacking, 50 rockets more, meteors at a combo of 100, the fleet in flight) with every
// turret kind held 1000 times: the cost of one shot, and one frame's update and software drawing
// while they fire. The boss's lightning is kept off, so that every shot fires. The heaviest
// frames run ten turret routines side by side: 130 shots in each 100 ms, the most beams a frame
// can hold.
#include <cmath>

#include "../enemies/enemy_scenes.h"
#include "craft/craft.h"
#include "runtime/timers.h"

namespace vx {
namespace {

using bench::Run;

constexpr int turret_ids[] = {35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 50};
constexpr int kinds = std::size(turret_ids);

int most_beams = 0;

int beams_now() {
  int n = 0;
  for (const rt::Obj& child : rt::stage()->children()) n += child->name == "turret_beam";
  return n;
}

// The separatists' heaviest scene, built without turrets (held from the start they would clear
// the screen before it fills); then every kind 1000 times, and `routines` − 1 more turret
// routines on the grid of start-up's.
Run turret_scene(int routines) {
  Run run = bench::heaviest_separatist_scene();
  for (int id : turret_ids) main.crafttable[*craftId2index(id) - 1]->count = 1000;
  double next_run = std::ceil(run.now / 1000) * 1000;
  for (int i = 1; i < routines; ++i) rt::after(next_run - run.now, shoot_turrels);
  bench::play(run, 2500);  // the shots of the first runs are falling
  most_beams = 0;
  return run;
}

void turret_step(Run& run) {
  meteor_combo = 100;
  main.turrets_paralized = false;
  bench::step(run);
  most_beams = std::max(most_beams, beams_now());
}

const bench::KindCounters counted = {
    {"separatists", "separatist"}, {"rockets", "separatist rocket"}, {"meteors", "meteor"}};

// Every 100 ms each held kind fires one shot. Timed alone: the timers due at such a moment that
// no other repeating timer shares (the income tick's 200 ms, the harvest's 300 ms, the power
// caption's 5100 ms).
bool shots_only(double slot) {
  long t = std::lround(slot);
  return t % 200 != 0 && t % 300 != 0 && t % 5100 != 0;
}

void BM_TurretShot(benchmark::State& state) {
  Run run = turret_scene(1);
  double slot = std::ceil(run.now / 100) * 100;
  std::vector<double> us;
  for (auto _ : state) {
    do slot += 100;
    while (!shots_only(slot));
    while (run.now + rt::frame_ms < slot) turret_step(run);
    rt::set_loop_time_ms(slot - 0.01);
    rt::fire_due_timers(slot - 0.01);
    main.turrets_paralized = false;
    rt::set_loop_time_ms(slot);
    auto start = std::chrono::steady_clock::now();
    rt::fire_due_timers(slot);
    double ms = bench::elapsed_ms(start);
    state.SetIterationTime(ms / 1000 / kinds);
    us.push_back(ms * 1000 / kinds);
  }
  std::sort(us.begin(), us.end());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["max_us"] = us.back();
  for (const auto& [counter, kind] : counted) state.counters[counter] = bench::count_kind(kind);
  bench::end_game(run);
}
BENCHMARK(BM_TurretShot)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(100);

const bench::Scene scene_of_one_routine{[] { return turret_scene(1); }, turret_step, counted};
const bench::Scene scene_of_ten_routines{[] { return turret_scene(10); }, turret_step, counted};

void with_beams(benchmark::State& state, const bench::Scene& scene,
                void (*measure)(benchmark::State&, const bench::Scene&)) {
  measure(state, scene);
  state.counters["most_beams"] = most_beams;
}

void BM_TurretFrameUpdate(benchmark::State& state) {
  with_beams(state, scene_of_one_routine, bench::measure_frame_update);
}
BENCHMARK(BM_TurretFrameUpdate)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_TurretFrameSoftwareRender(benchmark::State& state) {
  with_beams(state, scene_of_one_routine, bench::measure_software_render);
}
BENCHMARK(BM_TurretFrameSoftwareRender)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_TurretMostBeamsFrameUpdate(benchmark::State& state) {
  with_beams(state, scene_of_ten_routines, bench::measure_frame_update);
}
BENCHMARK(BM_TurretMostBeamsFrameUpdate)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_TurretMostBeamsFrameSoftwareRender(benchmark::State& state) {
  with_beams(state, scene_of_ten_routines, bench::measure_software_render);
}
BENCHMARK(BM_TurretMostBeamsFrameSoftwareRender)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
}  // namespace vx

BENCHMARK_MAIN();
