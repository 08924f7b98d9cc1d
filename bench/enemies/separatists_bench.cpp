// The separatists' heaviest scene with the generated assets: the boss's fleet of 80 ships all on
// their way down, the boss attacking with 50 rockets more in the air, meteors at a combo of 100
// and the fleet in flight with two of every ship; one frame's update and its software drawing.
#include "enemy_scenes.h"

namespace vx {
namespace {

using bench::Run;

// Slowed to the utmost (alienfreez 0) a ship crosses in 121 s or more, so when the 80th of the
// fleet of start-up leaves the top at 80 s, the first is still on its way; the boss came first
// and attacks from 40.6 s. The fleet is launched 8 s before, so every ship is in the air, and
// the meteors come every 350 ms. No ship has got through yet, so the conquest holds.
Run heaviest_separatist_scene() {
  Run run = bench::fresh_game({{"energyNumberEver", "4.9975e25"},
                               {"alienfreez", "0"},
                               {"Energy per sec", "2000000"},
                               {"energyNumber", "1e15"}});
  bench::play(run, 72500);
  bench::launch_whole_fleet();
  for (int s = 0; s < 8500 / rt::frame_ms; ++s) {
    meteor_combo = 100;
    bench::step(run);
  }
  for (int i = 0; i < 50; ++i) try_to_launch_separatist_rocket();
  return run;
}

void heavy_step(Run& run) {
  meteor_combo = 100;
  bench::step(run);
}

const bench::Scene separatist_scene{
    heaviest_separatist_scene,
    heavy_step,
    {{"separatists", "separatist"}, {"rockets", "separatist rocket"}, {"meteors", "meteor"}}};

// 60 frames: the rockets live 2 to 4 s, so most of the 50 are still in the air at the end.
void BM_HeaviestSeparatistFrameUpdate(benchmark::State& state) {
  bench::measure_frame_update(state, separatist_scene);
}
BENCHMARK(BM_HeaviestSeparatistFrameUpdate)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_HeaviestSeparatistSoftwareRender(benchmark::State& state) {
  bench::measure_software_render(state, separatist_scene);
}
BENCHMARK(BM_HeaviestSeparatistSoftwareRender)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
}  // namespace vx
