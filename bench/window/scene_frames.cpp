// The headless half of the window's figures: the game started on a documents directory, as the
// window starts it, then 30 s of frames on the simulated clock, each drawn where it changed into
// an off-screen frame as the window draws into its surface. Prints the CPU per frame.
//
// Usage: window_scene_frames [--paced] DATA_DIR WxH [NAME]
// NAME is tapped 3 s in (the ships button opens the ships tab); the figures are of the frames
// from 10 s to 40 s, the same span the window script measures. --paced runs those frames at 30
// a second of real time, as the window does: between frames the caches go cold and the core may
// slow down, which costs a frame about twice what it costs back to back.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "app/game_entry.h"
#include "runtime/audio.h"
#include "runtime/assets.h"
#include "runtime/clock.h"
#include "runtime/display.h"
#include "runtime/frame.h"
#include "runtime/options.h"
#include "runtime/render.h"
#include "runtime/touch.h"

namespace {

constexpr double tap_at_ms = 3000, measure_from_ms = 10000, measure_ms = 30000;

double real_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double cpu_ms() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void tap(const std::string& name) {
  vx::rt::Obj obj = vx::rt::find_named(name);
  if (!obj) {
    std::fprintf(stderr, "window_scene_frames: nothing is named %s\n", name.c_str());
    return;
  }
  vx::rt::Bounds b = vx::rt::content_bounds(*obj);
  double x = (b.x_min + b.x_max) / 2, y = (b.y_min + b.y_max) / 2;
  vx::rt::dispatch_touch(vx::rt::Phase::began, x, y, 1);
  vx::rt::dispatch_touch(vx::rt::Phase::ended, x, y, 1);
}

struct Counts {
  long frames = 0, drawn = 0;
  double update_ms = 0, draw_ms = 0;
};

void frame(long k, Counts& c) {
  double t = k * vx::rt::frame_ms;
  double start = cpu_ms();
  vx::rt::set_loop_time_ms(t);
  vx::rt::run_frame(t);
  double updated = cpu_ms();
  bool drew = !vx::rt::render_changes_to(vx::rt::software_surface()).empty();
  double end = cpu_ms();
  ++c.frames;
  c.drawn += drew;
  c.update_ms += updated - start;
  c.draw_ms += end - updated;
}

}  // namespace

int main(int argc, char** argv) {
  bool paced = argc > 1 && std::strcmp(argv[1], "--paced") == 0;
  if (paced) --argc, ++argv;
  if (argc < 3) {
    std::fprintf(stderr, "usage: window_scene_frames [--paced] DATA_DIR WxH [NAME]\n");
    return 2;
  }
  vx::rt::RunOptions options;
  std::string error = vx::rt::parse_options({"--data", argv[1], "--screen", argv[2]}, options);
  if (error.empty()) {
    vx::rt::use_simulated_clock(1.7e9, 100);
    error = vx::rt::apply_service_options(options);
  }
  if (!error.empty()) {
    std::fprintf(stderr, "window_scene_frames: %s\n", error.c_str());
    return 2;
  }
  vx::rt::init_audio(vx::rt::AudioBackend::recorder, vx::rt::asset_root());
  vx::rt::run_startup_once(vx::run_startup);
  Counts warm_up, measured;
  long k = 1;
  for (; k * vx::rt::frame_ms < measure_from_ms; ++k) {
    if (argc > 3 && (k - 1) * vx::rt::frame_ms < tap_at_ms && k * vx::rt::frame_ms >= tap_at_ms) tap(argv[3]);
    frame(k, warm_up);
  }
  double next = real_ms();
  for (long end = k + static_cast<long>(measure_ms / vx::rt::frame_ms); k < end; ++k) {
    frame(k, measured);
    next += vx::rt::frame_ms;
    if (paced) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(next - real_ms()));
  }
  double per_frame = (measured.update_ms + measured.draw_ms) / measured.frames;
  std::printf("frames %ld drawn %ld update_ms %.3f draw_ms %.3f cpu_ms_per_frame %.3f\n", measured.frames,
              measured.drawn, measured.update_ms / measured.frames, measured.draw_ms / measured.frames, per_frame);
  vx::rt::shutdown_audio();
  vx::rt::shutdown_runtime();
  return 0;
}
