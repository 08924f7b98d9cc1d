// Shared by the turret tests: the enemies' fixture with a flagship picture of a known size, a game
// holding the given turrets, its aliens or meteors held at places around the flagship, and the
// beams the turrets draw.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "../enemies/separatists_support.h"
#include "craft/craft.h"

namespace vx::test {

inline constexpr int flagship_side = 120;

// Catalogue positions of the turret kinds: a held kind's shots of the run at t fire at
// t + 100 × (position + j) ms.
inline constexpr int front1_position = 13;

class TurretTest : public SeparatistTest {
 protected:
  void SetUp() override {
    SeparatistTest::SetUp();
    write_bmp(assets.path() + "/images/ships/1.png", flagship_side, flagship_side);
  }

  // Turret counts as documents ("craft_" + id), for the start-up to read.
  static std::map<std::string, std::string> holding(const std::map<int, std::string>& counts) {
    std::map<std::string, std::string> documents;
    for (const auto& [id, count] : counts) documents["craft_" + std::to_string(id)] = count;
    return documents;
  }

  // The first n aliens of the start-up wave of combo k, the meteors taken away.
  std::vector<rt::Obj> wave_aliens(int k, size_t n, std::map<std::string, std::string> documents) {
    start_wave(k, std::move(documents));
    while (live("alien").size() < n) advance(rt::frame_ms);
    clear_meteors();
    auto aliens = live("alien");
    aliens.resize(n);
    return aliens;
  }
  static void clear_meteors() {
    for (const rt::Obj& meteor : live("meteor")) meteor->removeSelf();
  }

  // The flagship's place and drawn size as the shots due at `ms` after start-up see them: taken
  // right after them, before the frame's tweens move it on.
  struct ShipSeen {
    rt::Point at;
    double w = 0, h = 0;
  };
  void see_ship_at(double ms) {
    rt::after(ms - rt::now_ms(), [this] {
      rt::Bounds drawn = rt::content_bounds(*main.player_ship);
      seen_ship = {ship(), drawn.width(), drawn.height()};
    });
  }
  ShipSeen seen_ship;

  static rt::Point ship() { return {main.player_ship->x, main.player_ship->y}; }
  // Held still at this offset from the flagship, as stored in the enemy layer.
  static void hold_at(const rt::Obj& enemy, double dx, double dy) {
    hold_still(enemy, ship().x + dx, ship().y + dy);
  }

  // Runs to `ms` after start-up.
  static void advance_to(double ms) { advance(ms - rt::now_ms()); }

  // The outer beams on the screen now.
  static std::vector<rt::Obj> beams(const std::string& name = "turret_beam") {
    std::vector<rt::Obj> out;
    for (const rt::Obj& child : rt::stage()->children())
      if (child->name == name) out.push_back(child);
    return out;
  }
  static rt::Point beam_start(const rt::Obj& line) { return {line->x, line->y}; }
  static rt::Point beam_end(const rt::Obj& line) {
    return {line->x + line->points.at(1).x, line->y + line->points.at(1).y};
  }

  // Reseeds the random numbers so that the next draw from 1 to `bound` gives `value`.
  static void next_draw_is(int value, int bound) {
    for (std::uint64_t seed = 1;; ++seed) {
      rt::seed_random(seed);
      if (rt::random_int(bound) == value) return rt::seed_random(seed);
    }
  }
};

}  // namespace vx::test
