// The turrets: the shots of a run and their times, the power above ten units, the damage and beam
// of each level, the side each kind fires at and from, the oldest live enemy on screen first, the
// positions compared without the parallax shift, the meteors' reach, a shielded boss that absorbs
// its side's shots, the boss's lightning, the tenth shot's missing beam and the layers put back
// on top after a shot.
#include <cmath>
#include <limits>

#include "turret_support.h"

namespace vx {
namespace {

using test::advance;
using test::TurretTest;

class Turrets : public TurretTest {};

constexpr rt::Color white{1, 1, 1};

TEST_F(Turrets, OneFrontTurretOfLevelOneKillsALevelOneAlienAtTheSecondShot) {
  rt::Obj alien = wave_aliens(0, 1, holding({{35, "1"}}))[0];
  hold_at(alien, 0, -0.3 * VH());
  ASSERT_EQ(record(alien).maxhp, 3);
  see_ship_at(1400);
  advance_to(1399);
  EXPECT_EQ(record(alien).hp, 3);
  EXPECT_TRUE(beams().empty());

  // 1 × 1.01 from the turret, then 1 from the alien's own handler.
  advance_to(1401);
  EXPECT_NEAR(record(alien).hp, 3 - 1.01 - 1, 1e-12);
  auto outer = beams();
  auto core = beams("turret_beam_core");
  ASSERT_EQ(outer.size(), 1u);
  ASSERT_EQ(core.size(), 1u);
  EXPECT_EQ(outer[0]->stroke, (rt::Color{0, 1, 0.5}));
  EXPECT_DOUBLE_EQ(outer[0]->strokeWidth, W() / 100);
  EXPECT_EQ(core[0]->stroke, white);
  EXPECT_DOUBLE_EQ(core[0]->strokeWidth, W() / 300);
  for (const rt::Obj& line : {outer[0], core[0]}) {
    EXPECT_NEAR(beam_start(line).x, seen_ship.at.x, 1e-9);
    EXPECT_NEAR(beam_start(line).y, seen_ship.at.y - seen_ship.h / 3, 1e-9);
    EXPECT_NEAR(beam_end(line).x, alien->x, 1e-9);
    EXPECT_NEAR(beam_end(line).y, alien->y, 1e-9);
  }
  advance_to(1501);
  EXPECT_TRUE(beams().empty());
  EXPECT_TRUE(beams("turret_beam_core").empty());

  // The second shot kills it, and its beam goes to where it was.
  rt::Point was{alien->x, alien->y};
  advance_to(2401);
  EXPECT_FALSE(rt::exists(alien));
  ASSERT_EQ(beams().size(), 1u);
  EXPECT_NEAR(beam_end(beams()[0]).x, was.x, 1e-9);
  EXPECT_NEAR(beam_end(beams()[0]).y, was.y, 1e-9);
}

struct PowerCase {
  const char* count;
  int shots;     // of one run
  double power;  // damage factor of each
  double hp;     // of the target
};

class ShotsOfARun : public Turrets, public ::testing::WithParamInterface<PowerCase> {};

// Shot j of the run at start-up fires at 100 × (13 + j) ms and takes 1.01 × power from the alien,
// then 1 more from its own handler.
TEST_P(ShotsOfARun, FireAtTheirTimesWithThePowerAboveTenUnits) {
  const PowerCase& c = GetParam();
  rt::Obj alien = wave_aliens(0, 1, holding({{35, c.count}}))[0];
  hold_at(alien, 0, -0.3 * VH());
  record(alien).hp = record(alien).maxhp = c.hp;
  double per_shot = 1.01 * c.power + 1;
  for (int j = 1; j <= 10; ++j) {
    advance_to(100.0 * (test::front1_position + j) + 50);
    int fired = std::min(j, c.shots);
    EXPECT_NEAR(record(alien).hp, c.hp - fired * per_shot, c.hp * 1e-12) << "after shot " << j;
    EXPECT_TRUE(std::isfinite(record(alien).hp));
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, ShotsOfARun,
                         ::testing::Values(PowerCase{"1", 1, 1, 1e6}, PowerCase{"9", 9, 1, 1e6},
                                           PowerCase{"10", 10, 1, 1e6},
                                           PowerCase{"25", 10, 2.5, 1e6},
                                           PowerCase{"1e300", 10, 1e299, 1e308}),
                         [](const auto& info) { return std::string("count_") + info.param.count; });

TEST_F(Turrets, TheTenthShotOfARunHitsButDrawsNoBeam) {
  rt::Obj alien = wave_aliens(0, 1, holding({{35, "10"}}))[0];
  hold_at(alien, 0, -0.3 * VH());
  record(alien).hp = record(alien).maxhp = 1e6;
  advance_to(2250);
  EXPECT_EQ(beams().size(), 1u);  // the ninth's
  EXPECT_NEAR(record(alien).hp, 1e6 - 9 * 2.01, 1e-6);
  advance_to(2350);
  EXPECT_TRUE(beams().empty());
  EXPECT_TRUE(beams("turret_beam_core").empty());
  EXPECT_NEAR(record(alien).hp, 1e6 - 10 * 2.01, 1e-6);
}

// Slowed to a tenth, the reach is 1 and every shot misses the meteor: nine beams past it.
TEST_F(Turrets, TheTenthShotOfARunDrawsNoBeamOnAMiss) {
  auto documents = holding({{35, "10"}});
  documents["Energy per sec"] = "2000";
  documents["secoftimeacs"] = "100";
  documents["timeacsrate"] = "0.1";
  start_with(std::move(documents));
  rt::Obj meteor = wait_for("meteor", 100, false);
  ASSERT_TRUE(meteor);
  hold_at(meteor, 0, -0.3 * VH());
  meteor_combo = 5;
  advance_to(2250);
  EXPECT_EQ(beams().size(), 1u);
  advance_to(2350);
  EXPECT_TRUE(beams().empty());
  EXPECT_TRUE(rt::exists(meteor));
  EXPECT_EQ(meteor_combo, 5);
}

// A shot puts the flagship, the enemy layer, the HUD and the bottom panel back on top, in this
// order, over whatever was drawn since.
TEST_F(Turrets, AShotBringsTheBattleToTheFront) {
  rt::Obj alien = wave_aliens(0, 1, holding({{35, "1"}}))[0];
  hold_at(alien, 0, -0.3 * VH());
  advance_to(1399);
  for (const rt::Obj& layer : {bottom_panel, overlay_layer, enemy_layer, main.player_ship})
    layer->toBack();
  advance_to(1401);
  const auto& top = rt::stage()->children();
  ASSERT_GE(top.size(), 4u);
  std::vector<rt::Obj> last(top.end() - 4, top.end());
  EXPECT_EQ(last, (std::vector<rt::Obj>{main.player_ship, enemy_layer, overlay_layer, bottom_panel}));
}

struct SideCase {
  int id;
  double dx, dy;       // the alien's place from the flagship, in widths of the screen
  bool hit;
  double mx, my;       // the muzzle from the flagship, in thirds of its drawn width and height
  double damage;       // the turret's share of a hit (the alien's handler takes 1 more)
  rt::Color colour;
  int width_factor;    // 0: 1..5 at random
};

class Sides : public Turrets, public ::testing::WithParamInterface<SideCase> {};

TEST_P(Sides, EachKindFiresFromItsMuzzleAtItsSideOnly) {
  const SideCase& c = GetParam();
  rt::Obj alien = wave_aliens(0, 1, holding({{c.id, "1"}}))[0];
  hold_at(alien, c.dx * W(), c.dy * W());
  record(alien).hp = record(alien).maxhp = 1e6;
  double shot_at = 100.0 * (*craftId2index(c.id) + 1);
  see_ship_at(shot_at);
  advance_to(shot_at + 1);
  auto outer = beams();
  if (!c.hit) {
    EXPECT_EQ(record(alien).hp, 1e6);
    EXPECT_TRUE(outer.empty());
    return;
  }
  EXPECT_NEAR(record(alien).hp, 1e6 - c.damage * 1.01 - 1, 1e-6);
  ASSERT_EQ(outer.size(), 1u);
  EXPECT_NEAR(beam_start(outer[0]).x, seen_ship.at.x + c.mx * seen_ship.w / 3, 1e-9);
  EXPECT_NEAR(beam_start(outer[0]).y, seen_ship.at.y + c.my * seen_ship.h / 3, 1e-9);
  EXPECT_NEAR(beam_end(outer[0]).x, alien->x, 1e-9);
  EXPECT_EQ(outer[0]->stroke, c.colour);
  double factor = outer[0]->strokeWidth / (W() / 100);
  if (c.width_factor) {
    EXPECT_NEAR(factor, c.width_factor, 1e-9);
  } else {
    EXPECT_NEAR(factor, std::round(factor), 1e-9);
    EXPECT_GE(factor, 1);
    EXPECT_LE(factor, 5);
  }
  EXPECT_NEAR(beams("turret_beam_core").at(0)->strokeWidth, outer[0]->strokeWidth / 3, 1e-9);
}

constexpr rt::Color green{0, 1, 0.5}, red{1, 0, 0}, black{0, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Kinds, Sides,
    ::testing::Values(SideCase{35, 0, -0.3, true, 0, -1, 1, green, 1},
                      SideCase{35, 0, 0.2, false, 0, 0, 0, green, 1},
                      SideCase{36, 0.3, -0.2, true, 1, 0, 1, green, 1},
                      SideCase{36, -0.3, -0.2, false, 0, 0, 0, green, 1},
                      SideCase{37, -0.3, -0.2, true, -1, 0, 1, green, 1},
                      SideCase{37, 0.3, -0.2, false, 0, 0, 0, green, 1},
                      SideCase{38, 0.1, 0.2, true, 0, 1, 1, green, 1},
                      SideCase{38, 0, -0.3, false, 0, 0, 0, green, 1},
                      SideCase{39, 0, -0.3, true, 0, -1, 50, red, 2},
                      SideCase{44, 0.3, 0.2, true, 1, 0, 1000, black, 3},
                      SideCase{50, -0.2, -0.3, true, 0, 1, 2000, white, 0},
                      SideCase{50, 0.2, 0.2, true, 0, 1, 2000, white, 0}),
    [](const auto& info) {
      return "id" + std::to_string(info.param.id) + (info.param.hit ? "_hits_" : "_passes_") +
             std::to_string(info.index);
    });

// With the layer shifted right by the tilt, an alien stored left of the flagship but drawn right
// of it is the left turret's; the beam ends where it is drawn.
TEST_F(Turrets, SidesAreTakenWithoutTheParallaxShiftAndBeamsEndWithIt) {
  rt::Obj alien = wave_aliens(0, 1, holding({{36, "1"}, {37, "1"}}))[0];
  enemy_layer->x = 0.2 * W();
  hold_at(alien, -0.1 * W(), -0.2 * W());
  ASSERT_GT(screen_place(alien).x, ship().x);
  record(alien).hp = record(alien).maxhp = 1e6;
  advance_to(1551);  // the right turret's shot at 1500
  EXPECT_EQ(record(alien).hp, 1e6);
  EXPECT_TRUE(beams().empty());
  advance_to(1601);  // the left turret's
  EXPECT_LT(record(alien).hp, 1e6);
  ASSERT_EQ(beams().size(), 1u);
  EXPECT_NEAR(beam_end(beams()[0]).x, alien->x + 0.2 * W(), 1e-9);
  EXPECT_NEAR(beam_end(beams()[0]).y, alien->y, 1e-9);
}

// Killed at once (aliendeath −40), a shrinking alien stays in the layer marked hited; the shots
// pass over it and over the oldest one, still above the top edge.
TEST_F(Turrets, TheOldestLiveEnemyOnScreenOnTheSideIsTakenFirst) {
  auto aliens = wave_aliens(6, 3, holding({{35, "0"}}));
  hold_at(aliens[0], 0, -0.05 * VH() - ship().y);  // above the screen
  hold_at(aliens[1], 0, -0.2 * W());
  hold_at(aliens[2], 0.1 * W(), -0.3 * W());
  main.aliendeath = -40;
  ASSERT_LT(rt::now_ms(), 3000);
  FT1->count = 3;  // the run at 3000 fires at 4400, 4500 and 4600
  advance_to(4450);
  EXPECT_TRUE(record(aliens[1]).hited);
  EXPECT_FALSE(record(aliens[2]).hited);
  advance_to(4550);
  EXPECT_TRUE(rt::exists(aliens[1]));  // still shrinking, passed over
  EXPECT_TRUE(record(aliens[2]).hited);
  advance_to(4650);
  EXPECT_EQ(record(aliens[0]).hp, record(aliens[0]).maxhp);
  EXPECT_TRUE(beams().empty());
}

struct MeteorCase {
  int level;
  int combo;
  double acceleration;
  int draw;  // the draw from 1 to the combo; 0 when none is made
  bool hit;
};

class MeteorReach : public Turrets, public ::testing::WithParamInterface<MeteorCase> {};

// A meteor held in front of the flagship and the turret of the level's front kind; its one shot
// at 100 × (position + 1) ms.
TEST_P(MeteorReach, BelowTheReachAlwaysAboveItByTheDraw) {
  const MeteorCase& c = GetParam();
  int id[] = {35, 39, 43};
  auto documents = holding({{id[c.level - 1], "1"}});
  documents["Energy per sec"] = "2000";  // meteors, no aliens
  documents["secoftimeacs"] = "100";
  documents["timeacsrate"] = number_text(c.acceleration);
  start_with(std::move(documents));
  rt::Obj meteor = wait_for("meteor", 100, false);
  ASSERT_TRUE(meteor);
  hold_at(meteor, 0, -0.3 * VH());
  double shot_at = 100.0 * (*craftId2index(id[c.level - 1]) + 1);
  advance_to(shot_at - 1);
  meteor_combo = c.combo;
  if (c.draw) next_draw_is(c.draw, c.combo);
  rt::Point at = screen_place(meteor);
  see_ship_at(shot_at);
  advance_to(shot_at + 1);
  rt::Point from{seen_ship.at.x, seen_ship.at.y - seen_ship.h / 3};
  EXPECT_EQ(rt::exists(meteor), !c.hit);
  EXPECT_EQ(meteor_combo, c.combo + (c.hit ? 1 : 0));
  ASSERT_EQ(beams().size(), 1u);
  rt::Point end = c.hit ? at : rt::Point{4 * at.x - 3 * from.x, 4 * at.y - 3 * from.y};
  EXPECT_NEAR(beam_end(beams()[0]).x, end.x, 1e-9);
  EXPECT_NEAR(beam_end(beams()[0]).y, end.y, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Draws, MeteorReach,
    ::testing::Values(MeteorCase{1, 9, 1, 0, true}, MeteorCase{1, 15, 1, 1, true},
                      MeteorCase{1, 15, 1, 9, true}, MeteorCase{1, 15, 1, 10, false},
                      MeteorCase{1, 15, 1, 15, false}, MeteorCase{2, 60, 1, 49, true},
                      MeteorCase{2, 60, 1, 50, false}, MeteorCase{3, 150, 1, 99, true},
                      MeteorCase{3, 150, 1, 100, false},
                      // Under a 100 times acceleration every meteor below a combo of 1000.
                      MeteorCase{1, 999, 100, 0, true}, MeteorCase{1, 1000, 100, 999, true},
                      MeteorCase{1, 1000, 100, 1000, false},
                      // Slowed to a tenth, the reach is 1: no draw falls below it.
                      MeteorCase{1, 5, 0.1, 1, false}),
    [](const auto& info) {
      const MeteorCase& c = info.param;
      return "level" + std::to_string(c.level) + "_combo" + std::to_string(c.combo) + "_draw" +
             std::to_string(c.draw) + (c.hit ? "_hits_" : "_misses_") + std::to_string(info.index);
    });

// The boss is the first enemy in front; under its shield it takes the front turrets' shots and
// nothing else in front is hit, though its rockets fly there.
TEST_F(Turrets, AShieldedBossAbsorbsItsSidesShots) {
  rt::Obj boss = boss_fleet(holding({{35, "10"}, {43, "10"}}));
  ASSERT_TRUE(boss);
  watch(9000);  // the rockets of its coming are gone
  main.timeacsrate = 1;
  main.secoftimeacs = 0;
  record(boss).hp = 12000000;
  run(hit_line(boss));  // below half: 20 rockets and the shield
  watch(2100);          // and the lightning of that hit is over
  ASSERT_TRUE(record(boss).shieldactivated);
  ASSERT_FALSE(main.turrets_paralized);
  auto rockets = live("separatist rocket");
  ASSERT_FALSE(rockets.empty());
  hold_at(rockets[0], 0, -0.25 * VH());
  double boss_hp = record(boss).hp, rocket_hp = record(rockets[0]).hp;
  for (int i = 0; i < 60 && record(boss).shieldactivated; ++i) {
    watch(rt::frame_ms);
    EXPECT_TRUE(beams().empty());
  }
  EXPECT_EQ(record(boss).hp, boss_hp);
  EXPECT_EQ(record(rockets[0]).hp, rocket_hp);

  // Its shield down, the same turrets hit it.
  while (record(boss).shieldactivated) watch(rt::frame_ms);
  watch(1000);
  EXPECT_LT(record(boss).hp, boss_hp);
  EXPECT_EQ(record(rockets[0]).hp, rocket_hp);
}

// Every kind held ten times: nothing is hit and no beam drawn for the two seconds of the
// lightning of the boss's first hit; then they fire again.
TEST_F(Turrets, TheBossLightningStopsEveryShot) {
  std::map<int, std::string> every_kind;
  for (int id : {35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 50}) every_kind[id] = "10";
  rt::Obj boss = boss_fleet(holding(every_kind));
  ASSERT_TRUE(boss);
  ASSERT_TRUE(main.turrets_paralized);
  double boss_hp = record(boss).hp;
  while (main.turrets_paralized) {
    watch(rt::frame_ms);
    EXPECT_TRUE(beams().empty());
    EXPECT_EQ(record(boss).hp, boss_hp);
    for (const rt::Obj& rocket : live("separatist rocket")) EXPECT_EQ(record(rocket).hp, 1100);
  }
  bool fired = false;
  for (int i = 0; i < 30 && !fired; ++i) {
    watch(rt::frame_ms);
    fired = !beams().empty();
  }
  EXPECT_TRUE(fired);
}

}  // namespace
}  // namespace vx
