// The planets' loops: mines that turn energy into raw materials, factories that assemble by the
// recipe up to the cap, items of instant use, the period and the cadence at a time speed, due
// times pulled in when the speed grows, a time speed of 0, a new building after a destroyed one, the alternating
// direction between buildings that compete for an ingredient, and the EPS caption after each run.
#include <cmath>

#include "craft/craft.h"
#include "planets_support.h"

namespace vx {
namespace {

using test::advance;
using test::PlanetTest;

class Production : public PlanetTest {
 protected:
  // One production run at `ms` of loop time, with no other timer firing.
  void run_production_at(double ms) {
    rt::set_loop_time_ms(ms);
    factory_planets();
  }
};

TEST_F(Production, AMineTakesItsCostInEnergyForEachItem) {
  own_planet(1, "1", "1");
  start_game();  // the run at start-up gives the mine its first due time, 5 s
  struct MineCase {
    double energy, eps, multiplier, count;
    double energy_after, count_after;
  };
  const MineCase cases[] = {
      {100, 100, 1, 0, 100, 0},        // not above its cost: nothing, and the due time moves on
      {100.5, 100, 1, 0, 0.5, 1},
      {1000, 100, 2, 1, 800, 2},       // the fleet multiplier raises the cost
      {1e6, 0, 1, 5000, 1e6, 5001},    // no upper limit
  };
  double at = 5000;
  for (const MineCase& c : cases) {
    SCOPED_TRACE(c.energy);
    main.energyNumber = c.energy;
    main.addEnergyOnSec = c.eps;
    main.miltiply_army_power = c.multiplier;
    P->count = c.count;
    run_production_at(at - 100);  // not due yet
    EXPECT_EQ(P->count, c.count);
    run_production_at(at);
    EXPECT_EQ(main.energyNumber, c.energy_after);
    EXPECT_EQ(P->count, c.count_after);
    EXPECT_EQ(doc("craft_1"), c.count_after == c.count ? std::nullopt
                                                        : std::optional(number_text(c.count_after)));
    at += 5000;
  }
}

TEST_F(Production, AFactoryAssemblesByTheRecipeUpToTheCap) {
  own_planet(1, "5", "1");   // Plasma cell: 4 Plasma wisp + 4 Micro-singularity
  own_planet(2, "17", "1");  // Plasma core: 4 Plasma wisp
  start_game();
  struct FactoryCase {
    const char* what;
    double p, s, cells, cores;
    double p_after, s_after, cells_after, cores_after;
  };
  const FactoryCase cases[] = {
      {"both recipes once, the cell first", 8, 8, 0, 0, 0, 4, 1, 1},
      {"the first ingredient short", 3, 8, 0, 0, 3, 8, 0, 0},
      {"the second ingredient short", 8, 3, 0, 5, 4, 3, 0, 6},
      {"at the cap", 4, 8, 100, 100, 4, 8, 100, 100},
      {"one below the cap", 4, 4, 99, 100, 0, 0, 100, 100},
  };
  double at = 5000;
  for (const FactoryCase& c : cases) {
    SCOPED_TRACE(c.what);
    P->count = c.p;
    S->count = c.s;
    PY->count = c.cells;
    PYA->count = c.cores;
    main.energyNumber = 1000;
    // Odd runs walk down: the core's planet would come first, so every case runs on an even one.
    run_production_at(at - 1000);
    run_production_at(at);
    EXPECT_EQ(P->count, c.p_after);
    EXPECT_EQ(S->count, c.s_after);
    EXPECT_EQ(PY->count, c.cells_after);
    EXPECT_EQ(PYA->count, c.cores_after);
    EXPECT_EQ(main.energyNumber, 1000);  // factories take no energy
    at += 5000;
  }
  // Every count a run changed is written at once.
  EXPECT_EQ(doc("craft_1"), "0");
  EXPECT_EQ(doc("craft_3"), "0");
  EXPECT_EQ(doc("craft_5"), "100");
  EXPECT_EQ(doc("craft_13"), "6");
}

// An item of instant use is used at once instead of counted: the factory calls its use (the
// bomb's launch) and the count stays 0.
TEST_F(Production, AnItemOfInstantUseIsUsedNotCounted) {
  own_planet(1, "9", "1");  // Plasma bomb 1: 2 Plasma cell + 6 Superactive matter
  start_game();
  PY->count = 4;
  SA->count = 12;
  run_production_at(5000);
  EXPECT_EQ(AB1->count, 0);
  EXPECT_EQ(PY->count, 2);
  EXPECT_EQ(SA->count, 6);

  int launches = 0;
  AB1->buyFunction = [&launches](CraftItem& item) {
    EXPECT_EQ(&item, AB1);
    ++launches;
  };
  run_production_at(10000);
  EXPECT_EQ(launches, 1);
  EXPECT_EQ(AB1->count, 0);
  EXPECT_EQ(PY->count, 0);
}

TEST_F(Production, AtTimeSpeedTwoTheRunsComeEvery500MsAndItemsEvery2500) {
  own_planet(1, "1", "1");
  put("timespeed", "2");
  put("energyNumber", "1e9");
  start_game();
  // A run at 1000 ms steps would give the first item at 3000 ms.
  const std::pair<double, double> counts[] = {{2400, 0}, {2500, 1}, {4900, 1}, {5000, 2}, {7500, 3}};
  for (auto [ms, count] : counts) {
    tick_to(ms);
    EXPECT_EQ(P->count, count) << ms;
  }
}

TEST_F(Production, AGrowingTimeSpeedPullsTheDueTimeIn) {
  own_planet(1, "1", "1");
  start_game();
  EXPECT_EQ(main.t_planets_when_to_craft[1], 5);
  tick_to(900);
  main.timespeed = 4;
  main.energyNumber = 1e9;
  tick_to(1000);  // this run was planned at time speed 1
  EXPECT_EQ(main.t_planets_when_to_craft[1], 2.25);
  // The runs come every 250 ms from now on: the one at 2250 ms makes the item.
  tick_to(2200);
  EXPECT_EQ(P->count, 0);
  tick_to(2300);
  EXPECT_EQ(P->count, 1);
}

// A time speed of 0 would make the next run wait for ever; the loop comes once a second instead,
// so production goes on as soon as the speed is back.
TEST_F(Production, ATimeSpeedOfZeroDoesNotStopTheLoopForGood) {
  own_planet(1, "1", "1");
  put("timespeed", "0");
  start_game();
  main.energyNumber = 1e9;
  tick_to(2000);
  main.timespeed = 1;
  tick_to(7900);  // the run at 3000 ms brings the due time to 8 s
  EXPECT_EQ(P->count, 0);
  tick_to(8000);
  EXPECT_EQ(P->count, 1);
}

// A destroyed working mine leaves its power flag: the factory built in its place works from the
// start, and it makes its first item one period after the first run that sees it, not when the
// mine's due time would have come.
TEST_F(Production, AFactoryInPlaceOfADestroyedWorkingMine) {
  own_planet(1, "1", "1");
  put("everfactory", "1");
  put("craft_1", "4");
  put("craft_3", "4");
  start_game();
  advance(1100);
  loadStaffPlanets(planets_total);
  advance(6000);
  // The mine has a due time a few seconds ahead.
  double mine_due = main.t_planets_when_to_craft[1];
  ASSERT_GT(mine_due, rt::process_seconds());
  ASSERT_LT(mine_due, rt::process_seconds() + 5);
  tap_part("planet/1", "cross");
  ASSERT_TRUE(rt::press_alert(1));
  main.energyNumber = 10000;
  tap_part("planet/1", "button");
  advance(1000);
  tap_part("factory/5", "build");
  EXPECT_EQ(planet_building(1), 5);
  EXPECT_TRUE(building_works(1));
  EXPECT_EQ(main.t_planets_when_to_craft.count(1), 0u);
  double seen = rt::now_ms() + 10;
  run_production_at(seen);
  EXPECT_DOUBLE_EQ(main.t_planets_when_to_craft[1], seen / 1000 + 5);
  run_production_at(seen + 4900);  // past the mine's old due time, not yet one period
  EXPECT_EQ(PY->count, 0);
  run_production_at(seen + 5000);
  EXPECT_EQ(PY->count, 1);
  advance(4000);
  EXPECT_NE(text_of("planet/1/text").find("Plasma cell  factory (working)"), std::string::npos)
      << text_of("planet/1/text");
}

// Two factories want the same four Plasma wisps: the run walking down serves planet 2 first,
// the next one due walks up and serves planet 1.
TEST_F(Production, TheDirectionAlternatesBetweenCompetingBuildings) {
  own_planet(1, "5", "1");  // Plasma cell: 4 Plasma wisp + 4 Micro-singularity
  own_planet(2, "6", "1");  // Superactive matter: 4 Plasma wisp + 4 Neutron matter
  put("craft_1", "4");
  put("craft_2", "4");
  put("craft_3", "4");
  start_game();  // the run at start-up walked up; the runs at 1, 3 and 5 s walk down
  tick_to(5000);
  EXPECT_EQ(SA->count, 1);
  EXPECT_EQ(PY->count, 0);
  P->count = 4;
  N->count = 4;
  tick_to(10000);  // the tenth run after start-up walks up
  EXPECT_EQ(PY->count, 1);
  EXPECT_EQ(SA->count, 1);
}

TEST_F(Production, EachRunRefreshesTheEpsCaption) {
  start_game();
  main.addEnergyOnSec = 5000;
  EXPECT_EQ(text_of("eps_caption").find("5 000"), std::string::npos);
  tick_to(300);  // a harvest with no planet changes nothing but the caption
  EXPECT_NE(text_of("eps_caption").find("5 000"), std::string::npos) << text_of("eps_caption");
  EXPECT_EQ(main.addEnergyOnSec, 5000);
  main.addEnergyOnSec = 7000;
  factory_planets();
  EXPECT_NE(text_of("eps_caption").find("7 000"), std::string::npos) << text_of("eps_caption");
}

}  // namespace
}  // namespace vx
