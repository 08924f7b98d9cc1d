// Shared by the fleet tests: the core fixture with a small asset directory of its own (plain
// BMP pictures under the game's image paths, placeholder sounds for the recording audio
// backend) and the driver's built-in commands for taps and finds.
#pragma once

#include <string>
#include <vector>

#include "../core/support.h"
#include "../support/asset_files.h"
#include "fleet/fleet.h"
#include "runtime/assets.h"
#include "runtime/audio.h"
#include "runtime/headless/headless.h"
#include "runtime/tween.h"
#include "runtime/device.h"
#include "screen/bottom_panel.h"
#include "screen/effects.h"
#include "screen/hud.h"

namespace vx::test {

class FleetTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    write_assets();
    rt::set_asset_root(assets.path());
    rt::init_audio(rt::AudioBackend::recorder, assets.path());
    rt::register_builtin_commands();
  }

  // Ship pictures 40 x 80 (drawn at their fleet scale), everything else 20 x 20.
  void write_assets() {
    const std::string root = assets.path() + "/images/";
    std::vector<int> ships;
    for (int i = 1; i <= ships_total; ++i) ships.push_back(i);
    ships.insert(ships.end(), {1001, 1002});
    for (int i : ships) {
      std::string n = std::to_string(i);
      write_bmp(root + "ships/" + n + ".png", 40, 80);
      write_bmp(root + "ships/" + n + "_mask.jpg", 40, 80);
      write_bmp(root + "ships icons/" + n + "_small.png", 20, 20);
    }
    for (int t = 1; t <= 8; ++t) write_bmp(root + "ships/part-" + std::to_string(t) + ".png", 20, 20);
    for (int n = 1; n <= 7; ++n) write_bmp(root + "explosions/" + std::to_string(n) + ".png", 20, 20);
    for (const char* name : {"littlestar", "question", "spark", "shot"}) write_bmp(root + name + ".png", 20, 20);
    for (int n = 1; n <= 7; ++n) write_file(assets.path() + "/sounds/" + std::to_string(n) + ".wav", "RIFF");
    for (int n = 1; n <= 4; ++n) write_file(assets.path() + "/sounds/blast" + std::to_string(n) + ".wav", "RIFF");
  }

  // One driver command in-process, as `vexilon --headless` runs it.
  rt::Json run(const std::string& line) { return rt::run_command_line(line); }
  void tap(const std::string& name) { ASSERT_FALSE(run("tap " + name).contains("error")) << name; }
  std::string text_of(const std::string& name) {
    rt::Obj obj = rt::find_named(name);
    return obj ? obj->text() : "<" + name + " missing>";
  }

  // Start-up, then the layout pass one second later closes the tab start-up opened; the
  // player opens it again with its button.
  void start_and_reopen_ships_tab() {
    start_game();
    advance(1100);
    loadStaffShips(ships_total);
  }

  // "ship/3", "planet/5": the card slid in and in the middle of the screen, or as near as the
  // strip goes, so that taps at its controls land on them.
  void show_card(const std::string& card) {
    rt::Obj obj = rt::find_named(card);
    ASSERT_TRUE(obj) << "no card " << card;
    rt::cancel_tweens_of(*bottom_panel);
    bottom_panel->y = 0;
    bottom_panel->x = rt::screen_width() / 2 - obj->x;
    clamp_panel();  // as the strip's watchdog would: the last cards stand at the right edge
  }

  // Taps a part of a card after bringing the card into the screen.
  void tap_part(const std::string& card, const std::string& part) {
    show_card(card);
    tap(card + "/" + part);
  }

  // The fleet ships now in the effects layer.
  std::vector<rt::Obj> fleet_ships() {
    std::vector<rt::Obj> out;
    if (!rt::exists(effects_layer)) return out;
    for (const rt::Obj& child : effects_layer->children())
      if (fleet_ship_of(child)) out.push_back(child);
    return out;
  }

  TempDir assets;
};

}  // namespace vx::test
