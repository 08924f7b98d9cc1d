// Aliens: wave sizes, hit points, pictures and pace by level, the boss wave past level 125, what
// an escaped alien and an alien bomb steal, the bomb's healing, the boss's shield, retreat and
// death, the conditions of a wave, and a reset or a sub-universe switch in the middle of a fight.
#include <cmath>
#include <set>

#include "enemy_support.h"

namespace vx {
namespace {

using test::advance;
using test::EnemyTest;

class Aliens : public EnemyTest {
 protected:
  // Runs ms of play noting when each alien first showed, its maxhp, place and picture.
  struct Seen {
    double at_ms, maxhp, x;
    bool boss;
    std::string picture;
  };
  void watch(double ms) {
    for (double end = rt::now_ms() + ms; rt::now_ms() < end;) {
      advance(rt::frame_ms);
      for (const rt::Obj& alien : live("alien")) {
        const Enemy& e = record(alien);
        if (!seen.count(e.id))
          seen[e.id] = {rt::now_ms(), e.maxhp, alien->x, e.boss, e.picture->path()};
      }
    }
  }
  std::vector<Seen> seen_before(double ms) const {
    std::vector<Seen> out;
    for (const auto& [id, s] : seen)
      if (s.at_ms < ms) out.push_back(s);
    return out;
  }

  // The boss of a boss wave (combo 294), held where it would stop, its attack not started.
  rt::Obj held_boss(std::map<std::string, std::string> documents = {}) {
    start_wave(294, std::move(documents));
    rt::Obj boss = wait_for("alien", 2000, false);
    hold_still(boss, 0.5 * W(), 0.225 * VH());
    return boss;
  }
  // Income stopped, so that the energy changes only by what enemies steal.
  void stop_income() { run("set main.addEnergyOnSec 0"); }

  // Texts of the display tree that begin with `prefix`.
  static int count_texts_starting(const std::string& prefix, const rt::Obj& from = rt::stage()) {
    int n = from->kind() == rt::Kind::text && from->text().starts_with(prefix);
    for (const rt::Obj& child : from->children()) n += count_texts_starting(prefix, child);
    return n;
  }

  std::map<int, Seen> seen;
};

struct WaveCase {
  int combo;
  int level;
  int aliens;
  double hp;
  double next_run_ms;   // while alienfreez is 1
  const char* picture;  // the picture's path with N for the drawn 1..4
};

// The path with its one N standing for a digit from 1 to 4.
bool picture_matches(const std::string& path, const std::string& pattern) {
  size_t n = pattern.find('N');
  return path.size() == pattern.size() && path.compare(0, n, pattern, 0, n) == 0 &&
         path[n] >= '1' && path[n] <= '4' &&
         path.compare(n + 1, std::string::npos, pattern, n + 1) == 0;
}

class WaveSizes : public Aliens, public ::testing::WithParamInterface<WaveCase> {};

// The wave of start-up sends its aliens 500 × i^1.3 ms after it; the next run's first alien
// comes 500 ms after that run.
TEST_P(WaveSizes, AliensHitPointsPicturesAndPaceByLevel) {
  const WaveCase& c = GetParam();
  start_wave(c.combo);
  EXPECT_EQ(doc("comboaliens"), std::to_string(c.combo));
  EXPECT_EQ(alien_level(c.combo), c.level);
  watch(c.next_run_ms + 500 + 2 * rt::frame_ms);
  std::vector<Seen> wave = seen_before(c.next_run_ms);
  ASSERT_EQ(static_cast<int>(wave.size()), c.aliens);
  for (size_t i = 0; i < wave.size(); ++i) {
    EXPECT_EQ(wave[i].maxhp, c.hp);
    EXPECT_NEAR(wave[i].at_ms, 500 * std::pow(i + 1, 1.3), rt::frame_ms) << i;
    EXPECT_TRUE(picture_matches(wave[i].picture, c.picture)) << wave[i].picture;
    if (i % 2 == 1) {
      EXPECT_DOUBLE_EQ(wave[i].x, W() - wave[i - 1].x);  // mirrored pairs
    }
  }
  std::vector<Seen> next = seen_before(c.next_run_ms + 500 + 2 * rt::frame_ms);
  ASSERT_EQ(next.size(), wave.size() + 1);
  EXPECT_GE(next.back().at_ms, c.next_run_ms + 500);
}

constexpr const char* small = "images/enemy/alienN_small.png";
constexpr const char* adult = "images/enemy/alienN.png";
constexpr const char* black = "images/enemy/alienBlack_N.png";

INSTANTIATE_TEST_SUITE_P(Levels, WaveSizes,
                         ::testing::Values(WaveCase{0, 1, 1, 3, 70847.0, small},
                                           WaveCase{1, 2, 2, 12, 71231.1, small},
                                           WaveCase{14, 10, 6, 300, 75135.3, small},
                                           WaveCase{63, 34, 18, 3468, 91420.2, small},
                                           WaveCase{64, 35, 18, 3675, 92196.9, adult},
                                           WaveCase{158, 74, 38, 16428, 126583.4, adult},
                                           WaveCase{159, 75, 38, 16875, 127553.1, black},
                                           WaveCase{293, 125, 63, 46875, 180300.1, black}),
                         [](const auto& info) {
                           return "combo_" + std::to_string(info.param.combo);
                         });

TEST_F(Aliens, PastLevel125TheWaveIsTheBossAlone) {
  start_wave(294);
  EXPECT_EQ(alien_combo, 0);
  EXPECT_EQ(doc("comboaliens"), "294");  // written before the level is taken
  watch(20000);
  ASSERT_EQ(seen.size(), 1u);
  const Seen& boss = seen.begin()->second;
  EXPECT_TRUE(boss.boss);
  EXPECT_EQ(boss.maxhp, 1000000);
  EXPECT_EQ(boss.picture, "images/enemy/alienboss1.png");
  EXPECT_DOUBLE_EQ(boss.x, 0.5 * W());
  rt::Json listed = run("enemies")["enemies"];
  bool found = false;
  for (const rt::Json& e : listed)
    if (e["boss"] == true) {
      found = true;
      EXPECT_DOUBLE_EQ(e["y"].get<double>(), 0.225 * VH());  // it stopped below the top edge
    }
  EXPECT_TRUE(found);
}

TEST_F(Aliens, AnEscapedAlienStealsHalfAPercent) {
  start_wave(0, {{"energyNumber", "1000000"}});
  stop_income();
  rt::Obj alien = wait_for("alien");
  ASSERT_TRUE(alien);
  while (rt::exists(alien)) advance(rt::frame_ms);
  EXPECT_DOUBLE_EQ(main.energyNumber, 995000);
  EXPECT_EQ(count_texts("- " + format_number(5000.0)), 1);
  EXPECT_TRUE(main.achievShinobiFlag);
  EXPECT_EQ(doc("achievShinobiFlag"), "1");
  EXPECT_EQ(alien_combo, 0);
}

TEST_F(Aliens, TheFirstWaveExplainsItself) {
  put("comboaliens", "0");
  put("Energy per sec", "2000000");
  put("evermeteor", "1");
  start_game();
  rt::Json alerts = run("alerts")["alerts"];
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]["title"], "Aliens");
  EXPECT_EQ(alerts[0]["message"],
            "Aliens invaded into your Universe! Dont let them steal your energy!");
  EXPECT_EQ(doc("everalien"), "1");
}

struct QuietCase {
  const char* name;
  std::vector<std::string> hold;  // driver lines that set the condition (with the waves' EPS)
  const char* lift;               // the driver line that lifts it
};

class QuietWaves : public Aliens, public ::testing::WithParamInterface<QuietCase> {};

// Runs come at 0, 70847 and 141694 ms. No alien comes from the second while the condition
// holds; once it is lifted the third, on the generator's usual pace, brings one.
TEST_P(QuietWaves, NoAliensWhileTheConditionHolds) {
  start_with({{"Energy per sec", "0"}});
  watch(1000);
  for (const std::string& line : GetParam().hold) run(line);
  if (std::string(GetParam().name) == "subuniverse") reset_enemy_layer();  // as the switch does
  watch(71000 - 1000);
  run(GetParam().lift);
  watch(141694.1 + 500 - 71000);
  EXPECT_TRUE(seen.empty());
  watch(rt::frame_ms);
  EXPECT_EQ(seen.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, QuietWaves,
    ::testing::Values(
        QuietCase{"eps", {"set main.addEnergyOnSec 999999"}, "set main.addEnergyOnSec 1000000"},
        QuietCase{"conquest",
                  {"set main.addEnergyOnSec 1000000", "set main.energyNumberEver 5e24"},
                  "set main.energyNumberEver 4.9e24"},
        QuietCase{"reset",
                  {"set main.addEnergyOnSec 1000000", "set main.wasreset true"},
                  "set main.wasreset false"},
        QuietCase{"subuniverse",
                  {"set main.addEnergyOnSec 1000000", "set global.switch_to_subuniverse true"},
                  "set global.switch_to_subuniverse false"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Aliens, ABombStealsAPercentAndHealsItsBossByTwo) {
  rt::Obj boss = held_boss();
  stop_income();
  main.energyNumber = 200;
  record(boss).hp = 500000;
  launch_alien_bomb(boss);
  rt::Obj bomb = live("alien bomb").at(0);
  while (main.energyNumber == 200) advance(rt::frame_ms);
  EXPECT_DOUBLE_EQ(main.energyNumber, 198);
  EXPECT_EQ(count_texts("- " + format_number(2.0)), 1);
  EXPECT_TRUE(record(bomb).picture->children()[1]->isVisible);  // it returns full
  while (rt::exists(bomb)) advance(rt::frame_ms);
  EXPECT_DOUBLE_EQ(record(boss).hp, 520000);

  // Back to a boss near full health: capped at its maximum.
  record(boss).hp = 990000;
  launch_alien_bomb(boss);
  bomb = live("alien bomb").at(0);
  while (rt::exists(bomb)) advance(rt::frame_ms);
  EXPECT_DOUBLE_EQ(record(boss).hp, 1000000);
}

TEST_F(Aliens, NoBombIsThrownInTheMinuteAfterAReset) {
  rt::Obj boss = held_boss();
  main.wasreset = true;
  launch_alien_bomb(boss);
  launch_alien_bomb(nullptr);
  EXPECT_TRUE(live("alien bomb").empty());
  main.wasreset = false;
  launch_alien_bomb(boss);
  EXPECT_EQ(live("alien bomb").size(), 1u);
}

TEST_F(Aliens, ABombWhoseBossIsGoneLeavesOffTheTop) {
  rt::Obj boss = held_boss();
  stop_income();
  launch_alien_bomb(boss);
  rt::Obj bomb = live("alien bomb").at(0);
  boss->removeSelf();
  double energy = main.energyNumber;
  while (main.energyNumber == energy) advance(rt::frame_ms);
  double lowest = VH();
  while (rt::exists(bomb)) {
    lowest = std::min(lowest, bomb->y);
    advance(rt::frame_ms);
  }
  EXPECT_NEAR(lowest, -0.15 * VH(), 1);  // its last frame before it went
}

TEST_F(Aliens, TheBossRetreatsAtOnceWhenTheEnergyIsTwoMinutesOfIncomeOrLess) {
  start_wave(294);
  run("set main.addEnergyOnSec 1000");
  run("set main.energyNumber 100000");  // the income brings it to 103500 by the boss's arrival
  rt::Obj boss = wait_for("alien", 2000, false);
  while (boss->y < 0.225 * VH()) advance(rt::frame_ms);
  advance(rt::frame_ms);
  EXPECT_TRUE(record(boss).shieldactivated);
  EXPECT_TRUE(live("alien bomb").empty());
  double hp = record(boss).hp;
  run("hit " + std::to_string(record(boss).id));
  EXPECT_EQ(record(boss).hp, hp);  // shielded for good
  advance(5000);
  EXPECT_DOUBLE_EQ(record(boss).picture->rotation, 0);
  advance(5000 + rt::frame_ms);
  EXPECT_FALSE(rt::exists(boss));
  EXPECT_TRUE(live("alien bomb").empty());
  EXPECT_FALSE(main.achievShinobiFlag);
  EXPECT_EQ(count_texts_starting("- "), 0);  // it stole nothing
}

TEST_F(Aliens, TheBossAttacksFasterAsItWeakens) {
  start_wave(294);
  rt::Obj boss = wait_for("alien", 2000, false);
  while (live("alien bomb").empty()) advance(rt::frame_ms);
  double first = rt::now_ms();
  while (live("alien bomb").size() < 2) advance(rt::frame_ms);
  EXPECT_NEAR(rt::now_ms() - first, 600, rt::frame_ms);  // 100 + 500 at full health
  record(boss).hp = 100000;  // 10 % left: the step after the next comes 150 ms later
  while (live("alien bomb").size() < 3) advance(rt::frame_ms);
  double third = rt::now_ms();
  while (live("alien bomb").size() < 4) advance(rt::frame_ms);
  EXPECT_NEAR(rt::now_ms() - third, 150, rt::frame_ms);
}

TEST_F(Aliens, TheBossesShieldComesTenSecondsAfterItsLaunchAtAFifthOfItsHitPoints) {
  rt::Obj boss = held_boss();
  double launched = (record(boss).lastusedshield + 10) * 1000;
  EXPECT_NEAR(launched, 500, rt::frame_ms);
  record(boss).hp = 150000;
  run("hit " + std::to_string(record(boss).id));
  EXPECT_TRUE(live("alien bomb").empty());  // too soon
  while (rt::now_ms() < launched + 9700) advance(rt::frame_ms);
  run("hit " + std::to_string(record(boss).id));
  EXPECT_TRUE(live("alien bomb").empty());
  advance(400);
  run("hit " + std::to_string(record(boss).id));
  EXPECT_EQ(live("alien bomb").size(), 20u);
  EXPECT_FALSE(record(boss).shieldactivated);  // it grows for 300 ms first
  advance(300 + rt::frame_ms);
  EXPECT_TRUE(record(boss).shieldactivated);
  EXPECT_TRUE(record(boss).shield->isVisible);
  double hp = record(boss).hp;
  run("hit " + std::to_string(record(boss).id));
  EXPECT_EQ(record(boss).hp, hp);
  advance(5000);
  EXPECT_FALSE(record(boss).shieldactivated);
  record(boss).hp = hp = 150000;  // the bombs that came back have healed it
  size_t bombs = live("alien bomb").size();
  run("hit " + std::to_string(record(boss).id));
  EXPECT_EQ(record(boss).hp, hp - 1);
  EXPECT_EQ(live("alien bomb").size(), bombs);  // the next shield is 20 s away
  EXPECT_FALSE(record(boss).shieldactivated);
}

TEST_F(Aliens, TheBossesDeathThrowsTwentyBombsAndGivesAHundredThousandAndOneStars) {
  rt::Obj boss = held_boss();
  stop_income();
  record(boss).hp = 1;
  run("hit " + std::to_string(record(boss).id));
  EXPECT_FALSE(rt::exists(boss));
  EXPECT_EQ(main.stars, 100001);
  EXPECT_EQ(count_named("star_flight"), 30);
  EXPECT_EQ(alien_combo, 1);
  EXPECT_TRUE(live("alien bomb").empty());
  advance(50 + rt::frame_ms);
  std::vector<rt::Obj> bombs = live("alien bomb");
  ASSERT_EQ(bombs.size(), 20u);
  for (const rt::Obj& bomb : bombs) EXPECT_FALSE(record(bomb).thrower.lock());

  // One is destroyed on its way; each of the others steals a percent at the bottom.
  record(bombs[0]).hp = 1;
  hit_enemy(bombs[0]);
  double energy = main.energyNumber;
  advance(4000 + rt::frame_ms);
  EXPECT_NEAR(main.energyNumber, energy * std::pow(0.99, 19), energy * 1e-12);
  EXPECT_EQ(alien_combo, 0);  // a bomb got through
  advance(4200);
  EXPECT_TRUE(live("alien bomb").empty());
  advance(1500);
  EXPECT_EQ(count_named("star_flight"), 0);
}

// The layer goes in the middle of the fight: the boss and its bombs with it, nothing they
// planned comes back, and what they would have stolen stays.
TEST_F(Aliens, AResetOfTheLayerInTheMiddleOfABossFightEndsIt) {
  start_wave(294);
  rt::Obj boss = wait_for("alien", 2000, false);
  while (live("alien bomb").size() < 3) advance(rt::frame_ms);
  stop_income();
  double energy = main.energyNumber;
  reset_enemy_layer();
  EXPECT_TRUE(run("enemies")["enemies"].empty());
  EXPECT_FALSE(rt::exists(boss));
  advance(20000);
  EXPECT_TRUE(run("enemies")["enemies"].empty());
  EXPECT_DOUBLE_EQ(main.energyNumber, energy);
}

TEST_F(Aliens, AWavePlannedBeforeASwitchNeverComes) {
  start_wave(14);  // six aliens within 5.1 s
  advance(1300);
  ASSERT_EQ(live("alien").size(), 2u);
  reset_enemy_layer();
  advance(5000);
  EXPECT_TRUE(live("alien").empty());
}

TEST_F(Aliens, TheDeathsBombsPlannedBeforeASwitchNeverCome) {
  rt::Obj boss = held_boss();
  record(boss).hp = 1;
  hit_enemy(boss);
  EXPECT_FALSE(rt::exists(boss));
  reset_enemy_layer();
  advance(200);
  EXPECT_TRUE(live("alien bomb").empty());
}

}  // namespace
}  // namespace vx
