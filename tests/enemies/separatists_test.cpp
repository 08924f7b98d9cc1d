// Separatists: fleet sizes, kinds, hit points and pace by the tenth of the conquest, the share a
// ship takes when it gets through, the stars a kill gives by tier, the separatist's own rules of
// the hit table (its tick, its blast, its one-shot share), the fleets' conditions and first
// alert, and the rockets that slow time.
#include <cmath>

#include "separatists_support.h"

namespace vx {
namespace {

using test::advance;
using test::SeparatistTest;

class Separatists : public SeparatistTest {};

struct TierCase {
  const char* name;
  double conquest;
  int ships;               // in the fleet of start-up, one a second
  std::vector<int> kinds;  // of its first ships
};

class FleetTiers : public Separatists, public ::testing::WithParamInterface<TierCase> {};

// A fleet run at start-up and the next 180 s later, at the same conquest again.
TEST_P(FleetTiers, TenShipsPerTenthInKindsThatRunWithTheTier) {
  const TierCase& c = GetParam();
  start_at(c.conquest);
  watch(c.ships * 1000.0 + 2 * rt::frame_ms);
  ASSERT_EQ(static_cast<int>(seen.size()), c.ships);
  int i = 1;
  for (const auto& [id, s] : seen) {
    EXPECT_NEAR(s.at_ms, 1000.0 * i, rt::frame_ms) << i;
    if (i <= static_cast<int>(c.kinds.size())) {
      int k = c.kinds[i - 1];
      EXPECT_EQ(s.picture, "images/separatists/" + std::to_string(k) + ".png") << i;
      EXPECT_EQ(s.maxhp, k * k * 5000.0) << i;
    }
    EXPECT_FALSE(s.boss);
    ++i;
  }
  advance(170000 - rt::now_ms());
  set_conquest(c.conquest);  // what got through took its share
  seen.clear();
  watch(180000 + 1000 + 2 * rt::frame_ms - rt::now_ms());
  EXPECT_EQ(seen.size(), c.ships ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Conquest, FleetTiers,
    ::testing::Values(TierCase{"below_a_tenth", 0.0999, 0, {}},
                      TierCase{"a_tenth", 0.1, 10, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
                      TierCase{"85_percent", 0.85, 80, {2, 3, 4, 5, 6, 7, 8, 1, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Separatists, AShipComesDownFromAboveTheTopInTheTimeOfItsKind) {
  start_at(0.85);
  keep = [](const Enemy& e) { return e.maxhp == 64 * 5000.0; };  // the 7th ship, of kind 8
  while (live("separatist").empty()) watch(rt::frame_ms);
  rt::Obj ship = live("separatist").at(0);
  double made = rt::now_ms();
  double height = 0.2 * 23 / 15 * std::min(H(), W()) * size_coeff;
  EXPECT_DOUBLE_EQ(record(ship).height, height);
  EXPECT_DOUBLE_EQ(ship->y, -1.5 * height);
  EXPECT_DOUBLE_EQ(record(ship).picture->rotation, 180);
  while (rt::exists(ship)) watch(rt::frame_ms);
  EXPECT_NEAR(rt::now_ms() - made, 18000, 2 * rt::frame_ms);
}

struct EscapeCase {
  const char* name;
  double conquest;
  int kind;
  double left;  // the conquest after it got through
};

class Escapes : public Separatists, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(Escapes, AShipThatGetsThroughTakesItsShareOfTheConquest) {
  const EscapeCase& c = GetParam();
  start_at(c.conquest);
  keep = [&c](const Enemy& e) { return e.maxhp == c.kind * c.kind * 5000.0; };
  while (live("separatist").empty()) watch(rt::frame_ms);
  rt::Obj ship = live("separatist").at(0);
  run(hit_line(ship));  // hurt but alive, it still gets through
  while (rt::exists(ship)) watch(rt::frame_ms);
  EXPECT_NEAR(conquest(), c.left, 1e-15);
  EXPECT_TRUE(main.achievShinobiFlag);
  EXPECT_EQ(doc("achievShinobiFlag"), "1");
}

INSTANTIATE_TEST_SUITE_P(Kinds, Escapes,
                         ::testing::Values(EscapeCase{"kind_1_at_half", 0.5, 1, 0.49375},
                                           EscapeCase{"kind_8_at_85", 0.85, 8, 0.85 * 0.97}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StarCase {
  double conquest;
  double stars;
};

class StarsByTier : public Separatists, public ::testing::WithParamInterface<StarCase> {};

TEST_P(StarsByTier, AKillGivesTheCubeOfTheTierInHundredsOfStarsWithTwoFlights) {
  start_at(GetParam().conquest);
  rt::Obj ship = wait_for("separatist");
  ASSERT_TRUE(ship);
  record(ship).hp = 1;
  run(hit_line(ship));
  EXPECT_FALSE(rt::exists(ship));
  EXPECT_EQ(main.stars, GetParam().stars);
  EXPECT_EQ(count_named("star_flight"), 2);
  EXPECT_DOUBLE_EQ(conquest(), GetParam().conquest);  // a destroyed ship takes nothing
}

INSTANTIATE_TEST_SUITE_P(Tiers, StarsByTier,
                         ::testing::Values(StarCase{0.1, 100}, StarCase{0.35, 2700},
                                           StarCase{0.99, 51200}),
                         [](const auto& info) { return "tier_" + std::to_string(info.index); });

// One killed by a turret's call spreads its blast without chained hits: another left at exactly
// no hit points dies at its own next tick, as a separatist does at 0 (an alien only below).
TEST_F(Separatists, OneLeftAtNoHitPointsDiesAtItsNextTick) {
  start_at(0.1, {{"alienblast", "250"}});  // 5000, a kind-1 ship's hit points
  watch(2000 + rt::frame_ms);
  std::vector<rt::Obj> ships = live("separatist");
  ASSERT_EQ(ships.size(), 2u);
  hold_still(ships[0], 150, 300);
  hold_still(ships[1], 400, 300);
  record(ships[0]).hp = 1;
  hit_enemy(ships[0]);
  ASSERT_TRUE(rt::exists(ships[1]));
  EXPECT_EQ(record(ships[1]).hp, 0);
  advance(300 + rt::frame_ms);
  EXPECT_FALSE(rt::exists(ships[1]));
  EXPECT_EQ(main.stars, 200);
}

// The blast of a separatist's death reaches shielded ones too.
TEST_F(Separatists, ADeathsBlastHitsShieldedShips) {
  start_at(0.1, {{"alienblast", "1"}});
  watch(2000 + rt::frame_ms);
  std::vector<rt::Obj> ships = live("separatist");
  hold_still(ships[0], 150, 300);
  hold_still(ships[1], 400, 300);
  record(ships[1]).shieldactivated = true;
  record(ships[0]).hp = 1;
  run(hit_line(ships[0]));
  EXPECT_DOUBLE_EQ(record(ships[1]).hp, 5000 - 20);
}

// While aliendeath is −40 the draw always succeeds: (1 + 40) × 25 is above 1000.
TEST_F(Separatists, AShipKilledInOneShotThatReachesItsEndIsOnlyRemoved) {
  start_at(0.1, {{"aliendeath", "-40"}});
  rt::Obj ship = wait_for("separatist");
  while (rt::now_ms() < 11000) advance(rt::frame_ms);  // a second before its end at 12 s
  run(hit_line(ship));
  EXPECT_TRUE(record(ship).singdeath);
  EXPECT_TRUE(record(ship).hited);
  EXPECT_EQ(main.stars, 100);
  advance(1000 + rt::frame_ms);
  EXPECT_FALSE(rt::exists(ship));  // still shrinking at its end
  EXPECT_DOUBLE_EQ(conquest(), 0.1);
  EXPECT_FALSE(main.achievShinobiFlag);
}

TEST_F(Separatists, TheFirstFleetExplainsItself) {
  start_at(0.1, {{"everseparatist", "0"}});
  rt::Json alerts = run("alerts")["alerts"];
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]["title"], "Separatists");
  EXPECT_EQ(alerts[0]["message"],
            "Separatists want to overthrow you! Dont let them steal your conquer progress!");
  EXPECT_EQ(doc("everseparatist"), "1");
}

// Ships planned before the switch do not come, nor a fleet while it lasts; the generator keeps
// its pace, so the fleet after it comes at 180 s.
TEST_F(Separatists, NoShipsWhileTheSubUniverseModeIsOn) {
  start_at(0.1);
  run("set global.switch_to_subuniverse true");
  watch(179000);
  EXPECT_TRUE(seen.empty());
  run("set global.switch_to_subuniverse false");
  watch(2000 + rt::frame_ms);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_NEAR(seen.begin()->second.at_ms, 181000, rt::frame_ms);
}

struct SlowingCase {
  const char* name;
  double seconds, rate;  // of the acceleration when the rocket lands
  double seconds_after, rate_after;
};

class RocketSlowing : public Separatists, public ::testing::WithParamInterface<SlowingCase> {};

TEST_P(RocketSlowing, ARocketAtTheBottomAddsASecondAt85PercentOfTheRate) {
  const SlowingCase& c = GetParam();
  start_at(0);
  try_to_launch_separatist_rocket();
  rt::Obj rocket = live("separatist rocket").at(0);
  EXPECT_EQ(record(rocket).maxhp, 1100);
  EXPECT_DOUBLE_EQ(rocket->y, 0.15 * VH());
  EXPECT_DOUBLE_EQ(record(rocket).height, std::min(H(), W()) / 6 * size_coeff);
  while (rt::exists(rocket)) {
    main.secoftimeacs = c.seconds;
    main.timeacsrate = c.rate;
    advance(rt::frame_ms);
  }
  EXPECT_NEAR(main.secoftimeacs, c.seconds_after, 0.2 + 1e-9);  // a tick may have run since
  EXPECT_DOUBLE_EQ(main.timeacsrate, c.rate_after);
  EXPECT_EQ(doc("timeacsrate"), number_text(c.rate_after));
  if (c.seconds > 0) return;
  advance(600);
  EXPECT_DOUBLE_EQ(main.timeacsrate, 0.85);
  advance(800);
  EXPECT_DOUBLE_EQ(main.timeacsrate, 1);  // about a second at 85 %
}

INSTANTIATE_TEST_SUITE_P(Acceleration, RocketSlowing,
                         ::testing::Values(SlowingCase{"none_running", 0, 1, 1, 0.85},
                                           SlowingCase{"ten_times_for_a_minute", 60, 10, 61, 8.5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Separatists, ADestroyedRocketSlowsNothing) {
  start_at(0);
  try_to_launch_separatist_rocket();
  rt::Obj rocket = live("separatist rocket").at(0);
  run(hit_line(rocket));
  EXPECT_DOUBLE_EQ(record(rocket).hp, 1099);
  record(rocket).hp = 1;
  run(hit_line(rocket));
  EXPECT_FALSE(rt::exists(rocket));
  EXPECT_EQ(main.stars, 0);
  advance(4500);
  EXPECT_DOUBLE_EQ(main.timeacsrate, 1);
  EXPECT_EQ(doc("timeacsrate"), std::nullopt);
}

}  // namespace
}  // namespace vx
