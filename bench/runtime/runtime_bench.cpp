// Speed of the runtime's hot paths: timers, one frame of update, one software-drawn frame.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "runtime/assets.h"
#include "runtime/clock.h"
#include "runtime/display.h"
#include "runtime/frame.h"
#include "runtime/render.h"
#include "runtime/timers.h"
#include "runtime/tween.h"

namespace vx::rt {
namespace {

// 10,000 pending timers at spread due times, then all of them fired: cost per timer.
void BM_TenThousandTimers(benchmark::State& state) {
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> delay(1, 60000);
  long fired = 0;
  for (auto _ : state) {
    set_loop_time_ms(0);
    for (int i = 0; i < 10000; ++i) after(delay(rng), [&] { ++fired; });
    fire_due_timers(60001);
  }
  benchmark::DoNotOptimize(fired);
  state.SetItemsProcessed(state.iterations() * 10000);
  state.counters["per_timer"] = benchmark::Counter(static_cast<double>(state.iterations()) * 10000,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TenThousandTimers)->Unit(benchmark::kMillisecond);

// One frame of update (timers, physics, tweens, frame listeners) over 2,000 objects of which 500
// are tweening.
void BM_FrameUpdate2000Objects500Tweens(benchmark::State& state) {
  reset_display();
  clear_tweens();
  run_startup_once(nullptr);
  set_loop_time_ms(0);  // the tweens start now, not at the end of an earlier run
  std::mt19937 rng(2);
  std::uniform_real_distribution<double> pos(0, 540);
  Obj layer = new_group();
  for (int i = 0; i < 2000; ++i) {
    Obj r = new_rect(pos(rng), pos(rng) * 1.7, 20, 20, layer);
    if (i % 4 != 0) continue;
    Tween t;
    t.time = 1e9;  // never ends within the benchmark
    t.x = pos(rng);
    t.y = pos(rng);
    t.rotation = 360;
    t.alpha = 0.2;
    t.easing = i % 8 ? Easing::inOutQuad : Easing::outExpo;
    transition_to(r, t);
  }
  double now = 0;
  for (auto _ : state) {
    now += frame_ms;
    set_loop_time_ms(now);
    run_frame(now);
  }
  layer->removeSelf();
  clear_tweens();
}
BENCHMARK(BM_FrameUpdate2000Objects500Tweens)->Unit(benchmark::kMicrosecond);

// A sprite image with soft alpha edges, as the game's ships, parts and explosions have.
void write_sprite(const std::string& file, int w, int h, bool opaque = false) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
      double a = opaque ? 1 : std::clamp(1.2 - std::hypot(dx, dy), 0.0, 1.0);
      static_cast<Uint32*>(s->pixels)[y * s->w + x] =
          (static_cast<Uint32>(a * 255) << 24) | (0x40 + x % 0x80) << 16 | (0x80 + y % 0x40) << 8 | 0xc0;
    }
  IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
}

// A 540x960 scene: an opaque background scaled to the screen and 500 sprites of 24..128 px with
// soft alpha edges, three in four rotated, one in three scaled, one in five fading (an object
// alpha below 1) as explosions and floating texts do. Drawn once, so images are decoded outside
// the measurement.
struct SpriteScene {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "vx-bench-sprites";
  std::vector<Obj> sprites;

  SpriteScene() {
    std::filesystem::create_directories(dir / "images");
    const int sizes[] = {24, 32, 48, 64, 96, 128};
    for (int s : sizes) write_sprite((dir / ("images/s" + std::to_string(s) + ".png")).string(), s, s);
    write_sprite((dir / "images/bg.png").string(), 1080, 1920, true);  // backgrounds are opaque
    set_asset_root(dir.string());
    reset_display();
    Obj bg = new_image("images/bg.png");
    bg->x = 270;
    bg->y = 480;
    bg->xScale = bg->yScale = 0.5;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 500; ++i) {
      Obj sprite = new_image("images/s" + std::to_string(sizes[i % 6]) + ".png");
      sprite->x = unit(rng) * 540;
      sprite->y = unit(rng) * 960;
      if (i % 5 == 0) sprite->alpha = 0.2 + unit(rng) * 0.7;
      if (i % 4 != 0) sprite->rotation = unit(rng) * 360;
      if (i % 3 == 0) sprite->xScale = sprite->yScale = 0.5 + unit(rng);
      sprites.push_back(sprite);
    }
    render_frame_to(software_surface());
  }
  ~SpriteScene() {
    reset_display();
    clear_render_caches();
    std::filesystem::remove_all(dir);
  }
};

// One whole frame of it drawn by the software renderer.
void BM_SoftwareFrame500Sprites(benchmark::State& state) {
  SpriteScene scene;
  SDL_Surface* target = software_surface();
  for (auto _ : state) render_frame_to(target);
}
BENCHMARK(BM_SoftwareFrame500Sprites)->Unit(benchmark::kMillisecond);

// A frame of it in which five sprites moved (a few ships flying by): drawn where it changed.
void BM_ChangedPartOf500SpritesFiveMoving(benchmark::State& state) {
  SpriteScene scene;
  SDL_Surface* target = software_surface();
  render_changes_to(target);
  long long pixels = 0;
  int step = 0;
  for (auto _ : state) {
    for (int i = 0; i < 5; ++i) scene.sprites[static_cast<size_t>(i * 97)]->x += (step % 2 ? 3 : -3);
    ++step;
    for (const SDL_Rect& r : render_changes_to(target)) pixels += static_cast<long long>(r.w) * r.h;
  }
  state.counters["screen_share_redrawn"] = static_cast<double>(pixels) / (540.0 * 960 * state.iterations());
}
BENCHMARK(BM_ChangedPartOf500SpritesFiveMoving)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vx::rt

BENCHMARK_MAIN();
