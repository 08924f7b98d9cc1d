// The flagship's and the panel's speed with the generated assets: one tap's handling (touch to
// gain added and effects made) by flagship tier, an hour of autofire at its fastest, and one
// frame of the flagship with 20 debris parts in the physics world and a full ships tab, its
// update and its software drawing apart.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_entry.h"
#include "core/core.h"
#include "runtime/assets.h"
#include "runtime/audio.h"
#include "runtime/clock.h"
#include "runtime/device.h"
#include "runtime/driver.h"
#include "runtime/files.h"
#include "runtime/frame.h"
#include "runtime/physics.h"
#include "runtime/random.h"
#include "runtime/render.h"
#include "runtime/touch.h"
#include "screen/bottom_panel.h"
#include "screen/flagship.h"
#include "screen/hud.h"

namespace vx {
namespace {

// A fresh game on the simulated clock over an empty documents directory.
class Game {
 public:
  Game() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vx-screen-bench-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    rt::shutdown_runtime();
    rt::clear_device();
    rt::clear_driver_registry();
    rt::reset_frame_state();
    rt::set_loop_time_ms(0);
    rt::use_simulated_clock(1700000000, 120);
    rt::init_documents_dir(dir_);
    rt::set_user_config_dir(dir_ + "/config");
    rt::seed_random(11);
    rt::init_audio(rt::AudioBackend::recorder, rt::asset_root());
    rt::run_startup_once(run_startup);
  }
  ~Game() {
    rt::shutdown_audio();
    rt::shutdown_runtime();
    std::filesystem::remove_all(dir_);
  }
  // Frames of 1000/30 ms, as the driver's advance runs them.
  void run(double ms) {
    double end = rt::now_ms() + ms;
    for (double t = rt::now_ms() + rt::frame_ms; t <= end + 1e-9; t += rt::frame_ms) frame(t);
  }
  void frame(double t) {
    rt::set_loop_time_ms(t);
    rt::run_frame(t);
  }
  rt::Point ship() const {
    rt::Bounds b = rt::content_bounds(*main.player_ship);
    return {(b.x_min + b.x_max) / 2, (b.y_min + b.y_max) / 2};
  }
  // The flagship shown as ship `ship`.
  void fly(int ship) {
    main.t_ships[ship] = 1;
    main.flagman = ship;
    run(1500);
  }

 private:
  std::string dir_;
};

void BM_TapOnTheFlagship(benchmark::State& state) {
  Game game;
  game.fly(static_cast<int>(state.range(0)));
  main.addEnergyOnSec = 1e6;
  rt::Point at = game.ship();
  for (auto _ : state) {
    state.PauseTiming();
    game.run(350);  // past the effects gate, the last shot's effects on their way
    state.ResumeTiming();
    rt::dispatch_touch(rt::Phase::began, at.x, at.y, 1);
    rt::dispatch_touch(rt::Phase::ended, at.x, at.y, 1);
  }
}
BENCHMARK(BM_TapOnTheFlagship)->Arg(1)->Arg(10)->Arg(26)->Arg(36)->Arg(1002)->Unit(benchmark::kMicrosecond);

// An hour of holding the flagship with autofire every 100 ms: 36,000 steps, each with its
// shot, gain text and caption, and the frames, income ticks and debris parts around them.
void BM_AutofireForASimulatedHour(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      Game game;
      game.fly(36);
      main.repiter_rate = 0.05;
      rt::Point at = game.ship();
      rt::dispatch_touch(rt::Phase::began, at.x, at.y, 1);
      state.ResumeTiming();
      game.run(3600 * 1000.0);
      state.PauseTiming();
      rt::dispatch_touch(rt::Phase::ended, at.x, at.y, 1);
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AutofireForASimulatedHour)->Iterations(1)->Unit(benchmark::kMillisecond);

// Stand-in ship cards with the parts a shop card has: frame, turned icon, star, help mark,
// price and count texts, a button with its label and progress bar.
void make_stand_in_card(int ship, int) {
  double W = rt::screen_width(), VH = rt::visible_height();
  double w = W / 2.1, h = 0.2 * VH;
  double x = next_card_slot(w), y = VH - h / 2;
  rt::Obj card = rt::new_group(bottom_panel);
  rt::Obj frame = rt::new_rect(x, y, w - 4, h - 4, card);
  frame->fill = {0.05, 0.08, 0.2, 0.9};
  frame->stroke = {0, 0.49, 1};
  frame->strokeWidth = 2;
  rt::Obj icon = rt::new_image("images/ships icons/" + std::to_string(ship > 41 ? 1 : ship) + "_small.png", card);
  icon->x = x - w / 4;
  icon->y = y - h / 10;
  icon->rotation = 90;
  for (const char* mark : {"images/littlestar.png", "images/question.png"}) {
    rt::Obj m = rt::new_image(mark, card);
    m->x = x + w * 0.4;
    m->y = mark[7] == 'l' ? y - h * 0.35 : y + h * 0.35;
    m->xScale = m->yScale = 0.4;
  }
  rt::new_text({.text = "Price: " + format_number(std::pow(5.0, ship > 41 ? 41 : ship)) + "\nEps: 3",
                .x = x + w / 6, .y = y - h / 4, .fontSize = 14, .parent = card});
  rt::new_text({.text = "x0", .x = x - w / 3, .y = y + h / 3, .fontSize = 14, .parent = card});
  rt::Obj button = rt::new_rect(x + w / 8, y + h / 4, w / 2, h / 5, card);
  button->fill = {0.1, 0.2, 0.5};
  rt::Obj bar = rt::new_rect(x, y + h / 4, w / 4, h / 5, card);
  bar->fill = {0.2, 0.7, 0.35};
  rt::new_text({.text = " Buy", .x = x + w / 8, .y = y + h / 4, .fontSize = 16, .style = rt::TextStyle::bold, .parent = card});
}

// The flagship, 20 debris parts in the physics world and the ships tab with all its cards.
struct BusyScreen {
  Game game;
  BusyScreen() {
    game.fly(36);
    set_card_maker(CardKind::ship, make_stand_in_card);
    loadStaffShips(ships_total);
    game.run(5000);
    top_up_debris();
  }
  // Debris parts fall off the screen or explode within 6 s; new ones keep 20 in the world.
  static void top_up_debris() {
    while (rt::body_count() < 20) launch_debris_part();
    std::vector<rt::Obj> layers = rt::stage()->children();  // removing changes the list
    for (const rt::Obj& obj : layers)
      if (obj->name == "debris" && !rt::has_body(*obj)) obj->removeSelf();
  }
};

void BM_BusyFrameUpdate(benchmark::State& state) {
  BusyScreen screen;
  double t = rt::now_ms();
  for (auto _ : state) {
    state.PauseTiming();
    BusyScreen::top_up_debris();
    state.ResumeTiming();
    screen.game.frame(t += rt::frame_ms);
  }
  state.counters["cards"] = static_cast<double>(bottom_panel->numChildren());
  state.counters["bodies"] = rt::body_count();
}
BENCHMARK(BM_BusyFrameUpdate)->Unit(benchmark::kMicrosecond);

void BM_BusyFrameSoftwareRender(benchmark::State& state) {
  BusyScreen screen;
  SDL_Surface* target = rt::software_surface();
  rt::render_frame_to(target);  // pictures and texts made once, outside the measurement
  double t = rt::now_ms();
  for (auto _ : state) {
    state.PauseTiming();
    BusyScreen::top_up_debris();
    screen.game.frame(t += rt::frame_ms);
    state.ResumeTiming();
    rt::render_frame_to(target);
  }
}
BENCHMARK(BM_BusyFrameSoftwareRender)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vx

BENCHMARK_MAIN();
