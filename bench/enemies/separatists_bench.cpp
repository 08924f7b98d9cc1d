// The separatists' heaviest scene with the generated assets: the boss's fleet of 80 ships all on
// their way down, the boss attacking with 50 rockets more in the air, meteors at a combo of 100
// and the fleet in flight with two of every ship; one frame's update and its software drawing.
#include "enemy_scenes.h"

namespace vx {
namespace {

using bench::Run;

void heavy_step(Run& run) {
  meteor_combo = 100;
  bench::step(run);
}

const bench::Scene separatist_scene{
    bench::heaviest_separatist_scene,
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
