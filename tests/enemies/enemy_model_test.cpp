// The enemy model: how touches hit (every point of a slice, never claimed), the one-shot kill at
// its threshold, the damage-over-time tick and its health bar, and the area effects — a touched
// meteor's blast, the area damage of a death and the Shinobi splash — reaching each enemy on
// screen exactly once.
#include <cstdint>

#include "enemy_support.h"
#include "screen/flagship.h"

namespace vx {
namespace {

using test::advance;
using test::EnemyTest;

class Model : public EnemyTest {
 protected:
  // The first aliens of a wave of combo k, held at these places (y ≤ 0 is above the screen).
  std::vector<rt::Obj> aliens_at(int k, const std::vector<rt::Point>& places,
                                 std::map<std::string, std::string> documents = {}) {
    start_wave(k, std::move(documents));
    std::vector<rt::Obj> out;
    while (live("alien").size() < places.size()) advance(rt::frame_ms);
    for (size_t i = 0; i < places.size(); ++i) {
      out.push_back(live("alien")[i]);
      hold_still(out[i], places[i].x, places[i].y);
    }
    return out;
  }

  // Reseeds the random numbers so that the next draw from 1 to `bound` gives `value`.
  static void next_draw_is(int value, int bound) {
    for (std::uint64_t seed = 1;; ++seed) {
      rt::seed_random(seed);
      if (rt::random_int(bound) == value) return rt::seed_random(seed);
    }
  }

  void touch(const char* phase, double x, double y, int id = 1) {
    ASSERT_EQ(run(std::string("touch ") + phase + " " + std::to_string(x) + " " +
                  std::to_string(y) + " " + std::to_string(id)),
              (rt::Json{{"ok", true}}));
  }
};

// Level 35 (combo 64): 3675 hit points each.
constexpr double level_35_hp = 3675;

TEST_F(Model, ATouchedMeteorWithBlastTwoTakesTwentyFromEveryAlienOnScreenAndChainsEach) {
  auto aliens =
      aliens_at(64, {{100, 300}, {270, 300}, {440, 300}, {270, -60}}, {{"alienblast", "2"}});
  rt::Obj meteor = live("meteor").at(0);
  hold_still(meteor, 270, 700);
  run("hit " + std::to_string(record(meteor).id));
  EXPECT_FALSE(rt::exists(meteor));
  // 20 from the blast, then 1 (aliendamage) from the chained hit each takes.
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(record(aliens[i]).hp, level_35_hp - 21) << i;
  EXPECT_DOUBLE_EQ(record(aliens[3]).hp, level_35_hp);
  EXPECT_EQ(meteor_combo, 1);

  // A meteor destroyed by anything but a touch sets off no blast.
  rt::Obj second = wait_for("meteor", 15000);
  ASSERT_TRUE(second);
  hit_enemy(second);
  EXPECT_FALSE(rt::exists(second));
  EXPECT_DOUBLE_EQ(record(aliens[0]).hp, level_35_hp - 21);
}

struct OneShotCase {
  const char* aliendeath;
  int draw;  // the draw from 1 to 1000 the hit makes
  bool killed;
};

class OneShot : public Model, public ::testing::WithParamInterface<OneShotCase> {};

// Killed at once when the draw is below (1 − aliendeath) × 100.
TEST_P(OneShot, StrikesBelowTheThreshold) {
  const OneShotCase& c = GetParam();
  rt::Obj alien = aliens_at(64, {{270, 300}}, {{"aliendeath", c.aliendeath}})[0];
  double scale = record(alien).picture->xScale;
  next_draw_is(c.draw, 1000);
  run("hit " + std::to_string(record(alien).id));
  ASSERT_TRUE(rt::exists(alien));
  EXPECT_EQ(record(alien).singdeath, c.killed);
  if (!c.killed) {
    EXPECT_DOUBLE_EQ(record(alien).hp, level_35_hp - 1);
    return;
  }
  // A micro black hole: it shrinks to 1 % in 2 s and goes; the rewards came at once, once.
  EXPECT_EQ(record(alien).hp, 0);
  EXPECT_TRUE(record(alien).hited);
  EXPECT_EQ(main.stars, 35);
  EXPECT_EQ(alien_combo, 65);
  hit_enemy(alien);
  run("hit " + std::to_string(record(alien).id));
  EXPECT_EQ(main.stars, 35);
  advance(1000);
  ASSERT_TRUE(rt::exists(alien));
  EXPECT_LT(record(alien).picture->xScale, scale);
  advance(1000 + rt::frame_ms);
  EXPECT_FALSE(rt::exists(alien));
}

INSTANTIATE_TEST_SUITE_P(Draws, OneShot,
                         ::testing::Values(OneShotCase{"0.5", 49, true},
                                           OneShotCase{"0.5", 50, false},
                                           OneShotCase{"0.75", 24, true},
                                           OneShotCase{"0.75", 25, false},
                                           OneShotCase{"1", 1, false}),
                         [](const auto& info) {
                           std::string death = info.param.aliendeath;
                           std::replace(death.begin(), death.end(), '.', '_');
                           return "draw_" + std::to_string(info.param.draw) + "_at_" + death;
                         });

TEST_F(Model, DamageOverTimeKillsThroughTheAliensOwnHandler) {
  rt::Obj alien = aliens_at(0, {{270, 300}}, {{"alienpoison", "1"}})[0];
  advance(700);
  EXPECT_FALSE(record(alien).hp_line->isVisible);  // unhurt: no bar, no damage over time
  EXPECT_DOUBLE_EQ(record(alien).hp, 3);
  run("hit " + std::to_string(record(alien).id));
  EXPECT_DOUBLE_EQ(record(alien).hp, 2);

  // The next tick takes 5/3 and shows the bar for the ratio before it: a third is red.
  while (record(alien).hp == 2) advance(rt::frame_ms);
  EXPECT_NEAR(record(alien).hp, 2 - 5.0 / 3, 1e-12);
  EXPECT_TRUE(record(alien).hp_line->isVisible);
  EXPECT_DOUBLE_EQ(record(alien).hp_line->width, record(alien).width);
  EXPECT_NEAR(record(alien).dmg_line->width, record(alien).width / 3, 1e-9);
  EXPECT_DOUBLE_EQ(record(alien).hp_line->y, -record(alien).height / 2);
  EXPECT_DOUBLE_EQ(record(alien).dmg_line->height, 0.075 * record(alien).width);

  // The one after drives it below 0: its own handler kills it, with the kill's rewards.
  advance(300);
  EXPECT_FALSE(rt::exists(alien));
  EXPECT_EQ(main.stars, 1);
  EXPECT_EQ(alien_combo, 1);
  EXPECT_EQ(count_named("star_flight"), 1);
  advance(200 + 1000 + rt::frame_ms);  // it waits 200 ms, then flies to the star counter
  rt::Json star = run("find star_flight");
  EXPECT_NEAR(star["x"].get<double>(), 0.05 * W(), 1e-9);
  EXPECT_NEAR(star["y"].get<double>(), 0.45 * VH(), 1e-9);
}

TEST_F(Model, ASliceHitsEveryEnemyOnEveryPointAndLeavesTheTouchToTheRest) {
  auto aliens = aliens_at(64, {{100, 250}, {270, 250}, {440, 250}});
  // Each is about 110 px wide: the slice's points fall 3 on the first, 2 on each other.
  touch("began", 60, 250);
  touch("moved", 100, 250);
  touch("moved", 150, 250);
  touch("moved", 190, 250);
  EXPECT_EQ(run("get global.touches_down")["value"], 1);
  touch("moved", 240, 250);
  touch("moved", 300, 250);
  touch("moved", 400, 250);
  touch("ended", 480, 250);
  EXPECT_DOUBLE_EQ(record(aliens[0]).hp, level_35_hp - 3);
  EXPECT_DOUBLE_EQ(record(aliens[1]).hp, level_35_hp - 2);
  EXPECT_DOUBLE_EQ(record(aliens[2]).hp, level_35_hp - 2);
  EXPECT_EQ(run("get global.touches_down")["value"], 0);
}

TEST_F(Model, AHundredFingersSlicingAtOnceHitEachEnemyOncePerPoint) {
  auto aliens = aliens_at(64, {{100, 250}, {270, 250}, {440, 250}});
  for (int id = 1; id <= 100; ++id) touch("began", 100, 250, id);
  for (int id = 1; id <= 100; ++id) touch("moved", 270, 250, id);
  EXPECT_EQ(run("get global.touches_down")["value"], 100);
  for (int id = 1; id <= 100; ++id) touch("ended", 440, 250, id);
  for (const rt::Obj& alien : aliens) EXPECT_DOUBLE_EQ(record(alien).hp, level_35_hp - 100);
  EXPECT_EQ(run("get global.touches_down")["value"], 0);
}

// A touched alien dies; its area damage kills two others, whose chained hits remove them while
// the effect goes on: the two between are still reached, exactly once each, and the deaths of
// chained hits spread no damage of their own.
TEST_F(Model, AreaDamageReachesEachEnemyOnScreenOnceWhileChainedHitsRemoveSome) {
  auto a = aliens_at(64, {{100, 300}, {270, 300}, {440, 300}, {100, 500}, {270, 500}, {440, -80}},
                     {{"alienblast", "1"}});
  record(a[0]).hp = 1;
  record(a[1]).hp = 5;
  record(a[2]).hp = 100;
  record(a[3]).hp = 5;
  record(a[4]).hp = 100;
  double stars = main.stars;
  run("hit " + std::to_string(record(a[0]).id));
  EXPECT_FALSE(rt::exists(a[0]));
  EXPECT_FALSE(rt::exists(a[1]));
  EXPECT_FALSE(rt::exists(a[3]));
  EXPECT_DOUBLE_EQ(record(a[2]).hp, 80);
  EXPECT_DOUBLE_EQ(record(a[4]).hp, 80);
  EXPECT_DOUBLE_EQ(record(a[5]).hp, level_35_hp);  // above the screen
  EXPECT_EQ(main.stars, stars + 3 * 35);

  // Killed by a hit that is no touch (a bomb's or a turret's call) it still spreads its damage,
  // but chains nothing: the one driven below 0 dies at its own next tick.
  record(a[2]).hp = 10;
  record(a[4]).hp = 1;
  hit_enemy(a[4]);
  EXPECT_FALSE(rt::exists(a[4]));
  ASSERT_TRUE(rt::exists(a[2]));
  EXPECT_DOUBLE_EQ(record(a[2]).hp, -10);
  advance(300 + rt::frame_ms);
  EXPECT_FALSE(rt::exists(a[2]));
}

TEST_F(Model, TheShinobiSplashHitsEveryOtherUnshieldedAlienAndChainsTheKilled) {
  auto a = aliens_at(64, {{100, 300}, {270, 300}, {440, 300}, {270, 500}, {270, -80}},
                     {{"achievShinobi", "1"}});
  record(a[1]).hp = 1;
  record(a[2]).shieldactivated = true;
  run("hit " + std::to_string(record(a[0]).id));
  // The touched one takes the chained one's splash and its own damage; the chained hit on the
  // one splashed to 0 splashes everyone once more, chaining no further.
  EXPECT_FALSE(rt::exists(a[1]));
  EXPECT_DOUBLE_EQ(record(a[0]).hp, level_35_hp - 2);
  EXPECT_DOUBLE_EQ(record(a[2]).hp, level_35_hp);  // shielded
  EXPECT_DOUBLE_EQ(record(a[3]).hp, level_35_hp - 2);
  EXPECT_DOUBLE_EQ(record(a[4]).hp, level_35_hp);  // above the screen

  // A hit that is no touch splashes too, but chains nothing: the one it drives to 0 lives on.
  record(a[3]).hp = 1;
  hit_enemy(a[0]);
  ASSERT_TRUE(rt::exists(a[3]));
  EXPECT_DOUBLE_EQ(record(a[3]).hp, 0);
}

}  // namespace
}  // namespace vx
