// Turrets on bad input: a target gone or the enemy layer replaced between a shot's planning and
// its firing, and a stored acceleration that is negative or not a number.
#include <cmath>
#include <limits>

#include "turret_support.h"

namespace vx {
namespace {

using test::advance;
using test::TurretTest;

class TurretBadInput : public TurretTest {};

// The run at start-up plans ten shots at the alien; it is gone after the first.
TEST_F(TurretBadInput, ATargetRemovedBeforeTheShotIsPassedOver) {
  auto aliens = wave_aliens(3, 2, holding({{35, "10"}}));
  hold_at(aliens[0], 0, -0.3 * VH());
  hold_at(aliens[1], 0, 0.2 * W());  // behind the flagship: no front turret's
  record(aliens[0]).hp = record(aliens[0]).maxhp = 1e6;
  advance_to(1450);
  EXPECT_NEAR(record(aliens[0]).hp, 1e6 - 2.01, 1e-6);
  aliens[0]->removeSelf();
  double behind = record(aliens[1]).hp;
  advance_to(2350);
  EXPECT_TRUE(beams().empty());
  EXPECT_EQ(record(aliens[1]).hp, behind);
}

// The layer replaced (a reset, the sub-universe switch) in the middle of a run: the rest of the
// run finds nothing, and the next meteor of the new layer is shot.
TEST_F(TurretBadInput, TheEnemyLayerReplacedInTheMiddleOfARun) {
  auto documents = holding({{35, "10"}});
  documents["Energy per sec"] = "2000";
  start_with(std::move(documents));
  rt::Obj meteor = wait_for("meteor", 100, false);
  ASSERT_TRUE(meteor);
  meteor_combo = 1000;  // out of reach: the turrets miss it and it stays
  hold_at(meteor, 0, -0.3 * VH());
  advance_to(1450);
  ASSERT_EQ(beams().size(), 1u);  // the miss, drawn past it
  reset_enemy_layer();
  EXPECT_FALSE(rt::exists(meteor));
  advance_to(2350);
  EXPECT_TRUE(beams().empty());

  meteor_combo = 0;
  rt::Obj next = wait_for("meteor", 10000, false);
  ASSERT_TRUE(next);
  hold_at(next, 0, -0.3 * VH());
  advance(1000);
  EXPECT_FALSE(rt::exists(next));
  EXPECT_EQ(meteor_combo, 1);
}

class BadAcceleration : public TurretBadInput, public ::testing::WithParamInterface<double> {};

// A stored acceleration below zero or not a finite number counts as none: 1.01 a shot, and the meteors
// within the level's own reach.
TEST_P(BadAcceleration, CountsAsNone) {
  start_wave(0, holding({{35, "1"}, {38, "1"}}));
  rt::Obj meteor = wait_for("meteor", 100, false);  // the start-up's, older than the alien
  rt::Obj alien = wait_for("alien", 1000, false);
  ASSERT_TRUE(meteor && alien);
  hold_at(alien, 0, -0.3 * VH());
  hold_at(meteor, 0, 0.2 * W());
  record(alien).hp = record(alien).maxhp = 1e6;
  main.secoftimeacs = 1000;
  main.timeacsrate = GetParam();
  meteor_combo = 9;  // below the reach of 10: the back turret's shot must destroy it
  advance_to(1701);  // the front turret's shot at 1400, the back one's at 1700
  EXPECT_NEAR(record(alien).hp, 1e6 - 2.01, 1e-6);
  EXPECT_FALSE(rt::exists(meteor));
  EXPECT_EQ(meteor_combo, 10);
}

const char* const stored_names[] = {"negative", "minus_infinity", "infinity",
                                    "not_a_number"};

INSTANTIATE_TEST_SUITE_P(Stored, BadAcceleration,
                         ::testing::Values(-5.0, -std::numeric_limits<double>::infinity(),
                                           std::numeric_limits<double>::infinity(),
                                           std::numeric_limits<double>::quiet_NaN()),
                         [](const auto& info) { return std::string(stored_names[info.index]); });

}  // namespace
}  // namespace vx
