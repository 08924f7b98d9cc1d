// Shared by the bomb tests: the enemy fixture (a small asset directory, the driver's commands
// in-process), a fleet that earns nothing by itself, so that every change of the energy is a
// bomb's, enemies held where a test wants them, hits counted at their handlers, and the floating
// texts the bombs show.
#pragma once

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../enemies/enemy_support.h"
#include "craft/craft.h"

namespace vx::test {

inline constexpr double flight_ms = 2000;

// A case of a table names its test.
template <class Case>
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

class BombTest : public EnemyTest {
 protected:
  // Start-up with these documents; the income tick still runs the acceleration down, but the
  // fleet's power is 0, so it adds no energy.
  // The start ends halfway between two income ticks, so that no tick falls on an arrival.
  void start_bombs(std::map<std::string, std::string> documents = {}) {
    start_with(std::move(documents));
    main.miltiply_army_power = 0;
    advance(100);
  }
  // A game in which a wave of combo k comes (and meteors, the EPS being high), the fleet idle.
  void start_bombs_with_wave(int k) {
    start_wave(k);
    main.miltiply_army_power = 0;
  }

  // What the Launch button does after taking one item.
  static void launch(CraftItem* bomb) { bomb->buyFunction(*bomb); }

  // The first `places.size()` enemies of the kind, each held at its place (y ≤ 0 is above the
  // screen); waits for them at most a minute.
  std::vector<rt::Obj> held_at(const std::string& kind, const std::vector<rt::Point>& places) {
    for (double end = rt::now_ms() + 60000; live(kind).size() < places.size() && rt::now_ms() < end;)
      advance(rt::frame_ms);
    std::vector<rt::Obj> out = live(kind);
    EXPECT_GE(out.size(), places.size()) << kind;
    out.resize(std::min(out.size(), places.size()));
    for (size_t i = 0; i < out.size(); ++i) hold_still(out[i], places[i].x, places[i].y);
    return out;
  }

  // From now on, the calls of the enemy's hit handler are counted in the number returned.
  int& count_hits(const rt::Obj& enemy) {
    auto hits = std::make_shared<int>(0);
    Enemy& target = record(enemy);
    target.hitFunct = [hits, handler = target.hitFunct](const rt::TouchEvent* touch, bool chained) {
      ++*hits;
      handler(touch, chained);
    };
    counters.push_back(hits);
    return *hits;
  }

  // The floating texts on the stage now, oldest first.
  static std::vector<std::string> floating_texts() {
    std::vector<std::string> out;
    for (const rt::Obj& child : rt::stage()->children())
      if (child->kind() == rt::Kind::text) out.push_back(child->text());
    return out;
  }

  static bool finite_energy() {
    return std::isfinite(main.energyNumber) && std::isfinite(main.energyNumberEver);
  }

  std::vector<std::shared_ptr<int>> counters;
};

}  // namespace vx::test
