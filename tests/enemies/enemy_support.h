// Shared by the enemy tests: the core fixture with a small asset directory of its own (plain
// pictures at every path the enemies load, placeholder sounds for the recording audio), the
// driver's commands in-process, and helpers to start a game in which meteors or an alien wave
// come, and to look at the enemies it shows.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "../core/support.h"
#include "../support/asset_files.h"
#include "craft/craft.h"
#include "enemies/enemies.h"
#include "runtime/assets.h"
#include "runtime/audio.h"
#include "runtime/headless/headless.h"
#include "runtime/random.h"
#include "screen/hud.h"

namespace vx::test {

inline constexpr int meteor_side = 100, alien_side = 100, boss_side = 200, bomb_side = 50;

class EnemyTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    write_assets();
    rt::set_asset_root(assets.path());
    rt::init_audio(rt::AudioBackend::recorder, assets.path());
    rt::register_builtin_commands();
    rt::seed_random(5);
  }
  void TearDown() override {
    rt::shutdown_audio();
    GameTest::TearDown();
  }

  void write_assets() {
    const std::string root = assets.path() + "/images/";
    for (int k = 1; k <= 3; ++k)
      write_bmp(root + "craft/asteroid" + std::to_string(k) + ".png", meteor_side, meteor_side);
    for (int n = 1; n <= 4; ++n) {
      std::string s = std::to_string(n);
      for (const std::string& name : {"alien" + s + "_small", "alien" + s, "alienBlack_" + s})
        write_bmp(root + "enemy/" + name + ".png", alien_side, alien_side);
    }
    for (const char* name : {"alienboss1", "alien_shield"})
      write_bmp(root + "enemy/" + name + ".png", boss_side, boss_side);
    for (const char* name : {"alien1_bomb", "alien2_bomb"})
      write_bmp(root + "enemy/" + name + ".png", bomb_side, bomb_side);
    write_bmp(root + "enemy/star.png", 20, 20);
    for (int id = 1; id <= craft_items_total; ++id)
      write_bmp(root + "craft/" + std::to_string(id) + ".png", 20, 20);
    for (int n = 1; n <= 7; ++n)
      write_bmp(root + "explosions/" + std::to_string(n) + ".png", 20, 20);
    for (int n = 1; n <= 4; ++n)
      write_file(assets.path() + "/sounds/blast" + std::to_string(n) + ".wav", "RIFF");
  }

  // Start-up over the given documents; the first-time alerts of meteors and aliens are taken as
  // seen unless a test asks for them, since an open alert keeps every touch to itself.
  void start_with(std::map<std::string, std::string> documents) {
    documents.try_emplace("evermeteor", "1");
    documents.try_emplace("everalien", "1");
    for (const auto& [key, value] : documents) put(key, value);
    start_game();
  }
  // A game whose wave run at start-up sends the aliens of combo k; EPS is high enough for waves
  // (and so for meteors too).
  void start_wave(int k, std::map<std::string, std::string> documents = {}) {
    documents.try_emplace("comboaliens", std::to_string(k));
    documents.try_emplace("Energy per sec", "2000000");
    documents.try_emplace("energyNumber", "1e12");
    start_with(std::move(documents));
  }

  // One driver command in-process, as `vexilon --headless` runs it.
  rt::Json run(const std::string& line) { return rt::run_command_line(line); }

  // The live enemies of a kind ("meteor", "alien", "alien bomb"), in layer order.
  static std::vector<rt::Obj> live(const std::string& kind) {
    std::vector<rt::Obj> out;
    if (!rt::exists(enemy_layer)) return out;
    for (const rt::Obj& child : enemy_layer->children()) {
      const Enemy* e = enemy_of(child);
      if (e && (e->kind ? e->kind->name : "meteor") == kind) out.push_back(child);
    }
    return out;
  }
  static Enemy& record(const rt::Obj& enemy) { return *enemy_of(enemy); }

  // Runs until an enemy of the kind is on screen, or made at all (at most `ms`), and gives the
  // first one.
  rt::Obj wait_for(const std::string& kind, double ms = 20000, bool on_screen_only = true) {
    for (double end = rt::now_ms() + ms; rt::now_ms() < end; advance(rt::frame_ms))
      for (const rt::Obj& enemy : live(kind))
        if (!on_screen_only || on_screen(enemy)) return enemy;
    return nullptr;
  }
  // Holds an enemy where it is: its movement stops, so it neither leaves nor arrives.
  static void hold_still(const rt::Obj& enemy, double x, double y) {
    rt::cancel_tweens_of(*enemy);
    enemy->x = x;
    enemy->y = y;
  }

  // Objects of the whole display tree with this name.
  static int count_named(const std::string& name, const rt::Obj& from = rt::stage()) {
    int n = from->name == name;
    for (const rt::Obj& child : from->children()) n += count_named(name, child);
    return n;
  }

  // Texts of the whole display tree that read `text` (floating texts have no name).
  static int count_texts(const std::string& text, const rt::Obj& from = rt::stage()) {
    int n = from->kind() == rt::Kind::text && from->text() == text;
    for (const rt::Obj& child : from->children()) n += count_texts(text, child);
    return n;
  }

  TempDir assets;
};

}  // namespace vx::test
