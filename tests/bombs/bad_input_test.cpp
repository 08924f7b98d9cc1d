// Bombs on bad ground: one arriving after the sub-universe switch or a full reset has emptied
// the enemy layer, and accelerations that are not numbers or below zero, which count as none.
#include <limits>

#include "bomb_support.h"
#include "enemies/enemies.h"
#include "online/online.h"

namespace vx {
namespace {

using test::advance;
using test::BombTest;
using test::case_name;
using test::flight_ms;

struct EmptiedCase {
  const char* name;
  void (*empty_the_layer)();
};

class EmptiedLayer : public BombTest, public ::testing::WithParamInterface<EmptiedCase> {};

// The meteors it would have hit are gone with their layer; the burst still comes, at the EPS of
// its arrival, and the new layer is left as it is.
TEST_P(EmptiedLayer, TheBurstStillComesAndHitsNothing) {
  start_bombs({{"Energy per sec", "2000"}});
  meteor_combo = 100;
  std::vector<rt::Obj> meteors = held_at("meteor", {{100, 300}, {300, 500}});
  ASSERT_EQ(meteors.size(), 2u);
  launch(AB3);
  advance(flight_ms / 2);
  GetParam().empty_the_layer();
  for (const rt::Obj& meteor : meteors) EXPECT_FALSE(rt::exists(meteor));
  main.miltiply_army_power = 0;  // the full reset starts the fleet's power over
  main.addEnergyOnSec = 3;
  double energy = main.energyNumber;
  advance(flight_ms / 2 + 50);
  EXPECT_EQ(main.energyNumber, energy + 300000);
  EXPECT_EQ(count_texts("+ " + format_number(300000)), 1);
  EXPECT_TRUE(live("meteor").empty());
  EXPECT_TRUE(finite_energy());
}

INSTANTIATE_TEST_SUITE_P(
    Bombs, EmptiedLayer,
    ::testing::Values(EmptiedCase{"subuniverse", [] { set_subuniverse(true); }},
                      EmptiedCase{"full_reset", full_reset}),
    case_name<EmptiedCase>);

struct AccelerationCase {
  const char* name;
  double seconds, rate;  // left by a stored document, a server load or a run of rockets
  double rate_after;     // of a level-1 gluon bomb
};

class BadAcceleration : public BombTest, public ::testing::WithParamInterface<AccelerationCase> {};

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The values are put in place just before the arrival, after the last income tick, so that the
// bomb is the first to read them; then the fleet earns again at the new rate.
TEST_P(BadAcceleration, CountsAsNone) {
  const AccelerationCase& c = GetParam();
  start_bombs();
  advance(2000);  // still halfway between two income ticks
  launch(GB1);
  advance(flight_ms - 50);
  main.secoftimeacs = c.seconds;
  main.timeacsrate = c.rate;
  advance(100);
  EXPECT_DOUBLE_EQ(main.timeacsrate, c.rate_after);
  EXPECT_EQ(main.secoftimeacs, 60);
  EXPECT_EQ(doc("timeacsrate"), number_text(c.rate_after));
  main.miltiply_army_power = 1;
  main.addEnergyOnSec = 10;
  double energy = main.energyNumber;
  advance(1000);
  EXPECT_TRUE(finite_energy());
  EXPECT_NEAR(main.energyNumber, energy + 10 * c.rate_after, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Bombs, BadAcceleration,
    ::testing::Values(AccelerationCase{"negative_seconds", -30, 2, 2},
                      AccelerationCase{"negative_rate", 30, -2, 2.5},
                      AccelerationCase{"both_not_numbers", nan, nan, 2},
                      AccelerationCase{"rate_not_a_number", 30, nan, 2.5},
                      AccelerationCase{"endless_seconds", inf, 2, 2},
                      AccelerationCase{"endless_rate", 30, inf, 2.5}),
    case_name<AccelerationCase>);

}  // namespace
}  // namespace vx
