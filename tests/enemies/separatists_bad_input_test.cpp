// What can cut into a separatist fight: the sub-universe switch or a reset in the middle of it,
// either between a boss fleet's run and its boss's launch, a new game before the Universe Core
// arrives, stored combat values that are negative, zero or huge. Nothing touches what went with
// the layer, no boss is lost for the rest of the run, and no NaN reaches the hit points, the
// conquest or the time.
#include <cmath>

#include "craft/craft.h"
#include "separatists_support.h"

namespace vx {
namespace {

using test::advance;
using test::SeparatistTest;

class SeparatistsBadInput : public SeparatistTest {};

struct Cut {
  const char* name;
  void (*begin)();  // what cuts in
  void (*end)();    // and what ends it, before the next fleet
};

const Cut switch_cut{"sub_universe_switch", [] { set_subuniverse(true); },
                     [] { set_subuniverse(false); }};
const Cut layer_cut{"layer_replaced", reset_enemy_layer, [] {}};
const Cut pause_cut{"pause_of_a_reset", [] { main.wasreset = true; },
                    [] { main.wasreset = false; }};

class CutInTheFight : public SeparatistsBadInput, public ::testing::WithParamInterface<Cut> {};

// The boss goes with its layer; its rockets, its escorts and its stun end with it, and so does
// the fight: the next fleet at 99.95 % brings the boss again, so the conquest is not held for
// the rest of the run.
TEST_P(CutInTheFight, TakesTheBossAndAllItPlannedAway) {
  rt::Obj boss = boss_fleet();
  ASSERT_TRUE(boss);
  keep = nullptr;
  std::string hit = hit_line(boss);
  GetParam().begin();
  EXPECT_FALSE(rt::exists(boss));
  EXPECT_TRUE(run(hit).contains("error"));
  hit_enemy(boss);
  watch(6000);
  EXPECT_EQ(seen_of("separatist rocket", 181100), 0);
  EXPECT_EQ(seen_of("separatist", 181100), 0);
  EXPECT_FALSE(main.turrets_paralized);  // its picture went with the layer, the stun ends
  EXPECT_FALSE(boss_active);
  GetParam().end();
  set_conquest(0.9995);
  keep = only_the_boss;
  while (rt::now_ms() < 361000 + rt::frame_ms) watch(rt::frame_ms);
  EXPECT_TRUE(the_boss());
}

INSTANTIATE_TEST_SUITE_P(Cuts, CutInTheFight, ::testing::Values(switch_cut, layer_cut),
                         [](const auto& info) { return std::string(info.param.name); });

class CutBeforeTheBoss : public SeparatistsBadInput, public ::testing::WithParamInterface<Cut> {};

// Between the fleet's run and its boss's launch a second later: the boss never came, so the
// flag is down again and a later fleet brings it.
TEST_P(CutBeforeTheBoss, LetsALaterFleetBringIt) {
  start_at(0);
  advance(179000);
  set_conquest(0.9995);
  advance(1000 + rt::frame_ms);
  ASSERT_TRUE(boss_active);
  GetParam().begin();
  watch(6000);
  EXPECT_EQ(seen_of("separatist"), 0);
  EXPECT_EQ(seen_of("separatist rocket"), 0);
  EXPECT_FALSE(boss_active);
  GetParam().end();
  set_conquest(0.9995);
  keep = only_the_boss;
  while (rt::now_ms() < 361000 + rt::frame_ms) watch(rt::frame_ms);
  ASSERT_TRUE(the_boss());
  EXPECT_TRUE(boss_active);
}

INSTANTIATE_TEST_SUITE_P(Cuts, CutBeforeTheBoss, ::testing::Values(switch_cut, pause_cut),
                         [](const auto& info) { return std::string(info.param.name); });

// The Universe Core belongs to the game that beat the boss: when a new game cycle begins within
// its 6.3 s (a reset or a server load draws a new cycle id), the new game gets none.
TEST_F(SeparatistsBadInput, ANewGameBeforeTheUniverseCoreArrivesGetsNone) {
  rt::Obj boss = boss_fleet();
  record(boss).oncekilled = true;
  record(boss).hp = 1;
  run(hit_line(boss));
  ASSERT_TRUE(main.winboss);
  watch(3000);
  main.game_cycle_id = new_game_cycle_id();
  watch(4000);
  EXPECT_EQ(UNIVERSECORE->count, 0);
  EXPECT_NE(doc(craft_key(UNIVERSECORE->id)), "1");
}

struct StoredValues {
  const char* name;
  const char* value;  // given to all six combat values
};

class SeparatistCombatValues : public SeparatistsBadInput,
                               public ::testing::WithParamInterface<StoredValues> {};

// Forty seconds of a boss fight with its fleet, every enemy hit every third frame with the
// Shinobi splash and the blasts spreading: the hit points, the conquest, the time and the stars
// stay numbers.
TEST_P(SeparatistCombatValues, KeepEveryNumberANumber) {
  std::map<std::string, std::string> documents;
  for (const char* key :
       {"aliendamage", "alienfreez", "alienblast", "alienpoison", "aliendeath", "aliendrop"})
    documents[key] = GetParam().value;
  documents["achievShinobi"] = "1";
  boss_fleet(documents, false);
  keep = nullptr;
  for (int frame = 0; frame < 40 * 30; ++frame) {
    watch(rt::frame_ms);
    for (const char* kind : {"separatist", "separatist rocket"})
      for (const rt::Obj& enemy : live(kind)) {
        if (frame % 3 == 0) run(hit_line(enemy));
        if (const Enemy* e = enemy_of(enemy)) {
          ASSERT_TRUE(std::isfinite(e->hp)) << kind;
          ASSERT_TRUE(std::isfinite(e->maxhp)) << kind;
        }
      }
    ASSERT_TRUE(std::isfinite(main.energyNumberEver));
    ASSERT_TRUE(std::isfinite(main.timeacsrate));
    ASSERT_TRUE(std::isfinite(main.secoftimeacs));
    ASSERT_TRUE(std::isfinite(main.stars));
  }
  EXPECT_GT(seen.size(), 20u);
}

INSTANTIATE_TEST_SUITE_P(Values, SeparatistCombatValues,
                         ::testing::Values(StoredValues{"negative", "-5"},
                                           StoredValues{"zero", "0"}, StoredValues{"huge", "1e308"},
                                           StoredValues{"beyond_a_double", "1e999"},
                                           StoredValues{"below_minus_a_double", "-1e999"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vx
