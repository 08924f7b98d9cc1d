// What a player, a stored document or a driver line can throw at the enemies: hits on enemies
// that are gone, two area effects in one frame, stored combat values and combos that are
// negative, zero or huge. Nothing touches a removed enemy, nothing is hit twice by one effect,
// and no NaN reaches the hit points or the energy.
#include <cmath>

#include "enemy_support.h"

namespace vx {
namespace {

using test::advance;
using test::EnemyTest;

class BadInput : public EnemyTest {
 protected:
  // The highest enemy id so far: how many enemies came.
  static int record_count() {
    int top = 0;
    for (const rt::Obj& child : enemy_layer->children())
      if (const Enemy* e = enemy_of(child)) top = std::max(top, e->id);
    return top;
  }
};

TEST_F(BadInput, HitsOnEnemiesThatAreGoneDoNothing) {
  start_with({{"Energy per sec", "1000"}});
  rt::Obj meteor = live("meteor").at(0);
  int id = record(meteor).id;
  ASSERT_EQ(run("hit " + std::to_string(id)), (rt::Json{{"ok", true}}));
  EXPECT_EQ(meteor_combo, 1);
  EXPECT_TRUE(run("hit " + std::to_string(id)).contains("error"));
  hit_enemy(meteor);
  hit_enemy(meteor, nullptr, true);
  hit_enemy(nullptr);
  EXPECT_EQ(meteor_combo, 1);
  for (const char* bad : {"hit", "hit x", "hit 1x", "hit -1", "hit 99999999999"})
    EXPECT_TRUE(run(bad).contains("error")) << bad;
}

// Both blasts reach every alien on screen, each once: 10 and a chained hit of 1, twice.
TEST_F(BadInput, TwoMeteorBlastsInOneFrameEachReachEveryAlienOnce) {
  start_wave(64, {{"alienblast", "1"}});
  while (live("alien").size() < 3) advance(rt::frame_ms);
  std::vector<rt::Obj> aliens = live("alien");
  for (int i = 0; i < 3; ++i) hold_still(aliens[i], 100 + 170 * i, 300);
  while (live("meteor").size() < 2) advance(rt::frame_ms);
  for (const rt::Obj& meteor : live("meteor")) run("hit " + std::to_string(record(meteor).id));
  for (const rt::Obj& alien : aliens) EXPECT_DOUBLE_EQ(record(alien).hp, 3675 - 22);
}

struct StoredValues {
  const char* name;
  const char* value;  // given to all six combat values
};

class StoredCombatValues : public BadInput, public ::testing::WithParamInterface<StoredValues> {};

// A minute of a wave with meteors, every enemy hit every third frame, the Shinobi splash and the
// area damage spreading: whatever the research values, hit points and the energy stay numbers.
TEST_P(StoredCombatValues, KeepHitPointsAndEnergyNumbers) {
  std::map<std::string, std::string> documents;
  for (const char* key :
       {"aliendamage", "alienfreez", "alienblast", "alienpoison", "aliendeath", "aliendrop"})
    documents[key] = GetParam().value;
  documents["achievShinobi"] = "1";
  start_wave(159, documents);
  int came = 0;
  for (int frame = 0; frame < 60 * 30; ++frame) {
    advance(rt::frame_ms);
    came = std::max(came, record_count());
    for (const char* kind : {"alien", "alien bomb", "meteor"})
      for (const rt::Obj& enemy : live(kind)) {
        if (frame % 3 == 0) run("hit " + std::to_string(record(enemy).id));
        if (rt::exists(enemy) && enemy_of(enemy)) {
          ASSERT_FALSE(std::isnan(record(enemy).hp)) << kind;
          ASSERT_TRUE(std::isfinite(record(enemy).hp)) << kind;
        }
      }
    ASSERT_TRUE(std::isfinite(main.energyNumber));
    ASSERT_TRUE(std::isfinite(main.stars));
  }
  EXPECT_GT(came, 10);
}

INSTANTIATE_TEST_SUITE_P(Values, StoredCombatValues,
                         ::testing::Values(StoredValues{"negative", "-5"},
                                           StoredValues{"minus_a_tenth", "-0.1"},
                                           StoredValues{"zero", "0"}, StoredValues{"huge", "1e308"},
                                           StoredValues{"beyond_a_double", "1e999"},
                                           StoredValues{"below_minus_a_double", "-1e999"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StoredCombo {
  const char* stored;
  int combo;  // the combo start-up takes
};

class StoredCombos : public BadInput, public ::testing::WithParamInterface<StoredCombo> {};

TEST_P(StoredCombos, StartFromAWholeNumberOfAliens) {
  start_wave(0, {{"comboaliens", GetParam().stored}});
  int expected_level = GetParam().combo < 294 ? alien_level(GetParam().combo) : 1;
  while (live("alien").empty()) advance(rt::frame_ms);
  const Enemy& first = record(live("alien")[0]);
  EXPECT_EQ(first.level, expected_level);
  EXPECT_FALSE(std::isnan(first.hp));
}

INSTANTIATE_TEST_SUITE_P(Documents, StoredCombos,
                         ::testing::Values(StoredCombo{"-5", 0}, StoredCombo{"garbage", 0},
                                           StoredCombo{"1e999", 0}, StoredCombo{"1e12", 0},
                                           StoredCombo{"12.7", 12},
                                           StoredCombo{"1000000", 1000000}),
                         [](const auto& info) { return "combo_" + std::to_string(info.index); });

}  // namespace
}  // namespace vx
