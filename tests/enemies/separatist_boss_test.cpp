// The separatist boss: its coming at 99.95 % with the conquest set back to 99.9 %, its 50
// rockets, 25 000 000 hit points and the lightning of its first hit; its shield with 20 rockets;
// its second life of 50 000 000; the win with its stars, the Universe Core 6.3 s later and the
// conquest's end; its attack and its retreat at 95 %, after which it can come again.
#include <cmath>
#include <set>

#include "craft/craft.h"
#include "separatists_support.h"

namespace vx {
namespace {

using test::advance;
using test::SeparatistTest;

class SeparatistBoss : public SeparatistTest {};

TEST_F(SeparatistBoss, ComesAt99_95WithFiftyRocketsAndAQuarterOfABillionHitPoints) {
  rt::Obj boss = boss_fleet();
  ASSERT_TRUE(boss);
  EXPECT_DOUBLE_EQ(conquest(), 0.999);
  EXPECT_TRUE(boss_active);
  EXPECT_EQ(run("get global.boss_active")["value"], true);
  EXPECT_EQ(seen_of("separatist"), 1);  // the escorts are taken away as they come
  EXPECT_EQ(record(boss).maxhp, 25000000);
  EXPECT_EQ(record(boss).hp, 25000000 - 1);  // its first hit, at its launch
  EXPECT_EQ(record(boss).picture->path(), "images/separatists/sepboss1.png");
  EXPECT_FALSE(record(boss).picture2->isVisible);
  EXPECT_DOUBLE_EQ(record(boss).height, 0.3 * VH());
  EXPECT_DOUBLE_EQ(boss->x, 0.5 * W());

  // The rockets come every 100 ms from the fleet's run on.
  watch(180000 + 5000 + rt::frame_ms - rt::now_ms());
  EXPECT_EQ(seen_of("separatist rocket"), 50);
  std::vector<double> times;
  for (const auto& [id, s] : seen)
    if (s.kind == "separatist rocket") times.push_back(s.at_ms);
  ASSERT_EQ(times.size(), 50u);
  EXPECT_NEAR(times[0], 180100, 2 * rt::frame_ms);
  for (size_t i = 1; i < times.size(); ++i)
    EXPECT_NEAR(times[i] - times[0], 100.0 * i, rt::frame_ms) << i;
  watch(5000);
  EXPECT_EQ(seen_of("separatist rocket"), 50);  // held, it does not attack
}

TEST_F(SeparatistBoss, TheFlashOfItsComingFadesFromOneToTwoSeconds) {
  start_at(0);
  advance(179000);
  set_conquest(0.9995);
  advance(1900);  // 0.9 s after the run
  rt::Json flash = run("find boss_flash");
  ASSERT_TRUE(flash["exists"]);
  EXPECT_DOUBLE_EQ(flash["alpha"].get<double>(), 1);
  EXPECT_DOUBLE_EQ(flash["width"].get<double>(), W());
  EXPECT_DOUBLE_EQ(flash["height"].get<double>(), H());
  advance(600);
  EXPECT_NEAR(run("find boss_flash")["alpha"].get<double>(), 0.5, 0.05);
  advance(500 + rt::frame_ms);
  EXPECT_FALSE(run("find boss_flash")["exists"]);
}

TEST_F(SeparatistBoss, ItsFirstHitStunsTheTurretsForTwoSecondsUnderALightningByTheFlagship) {
  rt::Obj boss = boss_fleet();
  ASSERT_TRUE(boss);
  EXPECT_TRUE(main.turrets_paralized);
  double struck = record(boss).lastusedlight;
  EXPECT_NEAR(struck, 181, rt::frame_ms / 1000);
  rt::Obj light = rt::find_named("boss_lightning");
  ASSERT_TRUE(light);
  std::set<double> rotations;
  while (rt::now_ms() + rt::frame_ms < struck * 1000 + 1990) {
    advance(rt::frame_ms);
    rotations.insert(light->rotation);
    EXPECT_GE(light->x, 0.41 * W());
    EXPECT_LE(light->x, 0.6 * W() + 1e-9);
    EXPECT_LE(std::abs(light->y - main.player_ship->y), 0.2 * W());
    EXPECT_TRUE(main.turrets_paralized);
  }
  EXPECT_GT(rotations.size(), 20u);  // it flickers
  advance(2 * rt::frame_ms);
  EXPECT_FALSE(main.turrets_paralized);
  EXPECT_FALSE(rt::exists(light));

  // Another hit within 5 s of it strikes none; one after them does.
  run(hit_line(boss));
  EXPECT_FALSE(main.turrets_paralized);
  while (rt::now_ms() < struck * 1000 + 5000 + rt::frame_ms) watch(rt::frame_ms);
  run(hit_line(boss));
  EXPECT_TRUE(main.turrets_paralized);
}

TEST_F(SeparatistBoss, BelowHalfItsHitPointsItShieldsItselfWithTwentyRocketsEveryFifteenSeconds) {
  rt::Obj boss = boss_fleet({{"alienpoison", "3"}});  // 5 every 300 ms
  watch(5000);                                        // the rockets of its coming are out
  int rockets = seen_of("separatist rocket");
  record(boss).hp = 12000000;
  run(hit_line(boss));
  watch(rt::frame_ms);
  EXPECT_EQ(seen_of("separatist rocket"), rockets + 20);
  EXPECT_FALSE(record(boss).shieldactivated);  // it grows for 300 ms first
  watch(300 + rt::frame_ms);
  EXPECT_TRUE(record(boss).shieldactivated);
  EXPECT_TRUE(record(boss).shield->isVisible);
  EXPECT_NEAR(record(boss).shield->xScale * test::boss_side, 1.25 * record(boss).height, 1e-9);

  // Hits do nothing, the damage over time goes on.
  double hp = record(boss).hp;
  run(hit_line(boss));
  EXPECT_EQ(record(boss).hp, hp);
  watch(600);
  EXPECT_LT(record(boss).hp, hp);
  watch(4500);
  EXPECT_FALSE(record(boss).shieldactivated);
  hp = record(boss).hp;
  run(hit_line(boss));
  EXPECT_EQ(record(boss).hp, hp - 1);
  watch(rt::frame_ms);
  EXPECT_EQ(seen_of("separatist rocket"), rockets + 20);  // the next is 15 s after the first
  watch(10000);
  run(hit_line(boss));
  watch(rt::frame_ms);
  EXPECT_EQ(seen_of("separatist rocket"), rockets + 40);
}

// While aliendeath is −40 an ordinary separatist dies at every hit.
TEST_F(SeparatistBoss, IsNeverKilledInOneShot) {
  rt::Obj boss = boss_fleet({{"aliendeath", "-40"}});
  run(hit_line(boss));
  EXPECT_FALSE(record(boss).singdeath);
  EXPECT_EQ(record(boss).hp, 25000000 - 2);
}

// Destroyed once, it comes back with 50 000 000 under a flash and 50 more rockets (and the 20 of
// its shield, which the hit below half its hit points raises); it gives nothing yet.
TEST_F(SeparatistBoss, DestroyedOnceItComesBackWithTwiceItsHitPoints) {
  rt::Obj boss = boss_fleet();
  watch(5000);
  int rockets = seen_of("separatist rocket");
  record(boss).hp = 1;
  run(hit_line(boss));
  ASSERT_TRUE(rt::exists(boss));
  EXPECT_TRUE(record(boss).oncekilled);
  EXPECT_EQ(record(boss).maxhp, 50000000);
  EXPECT_EQ(record(boss).hp, 50000000);
  EXPECT_FALSE(record(boss).hited);
  EXPECT_FALSE(record(boss).picture->isVisible);
  EXPECT_TRUE(record(boss).picture2->isVisible);
  EXPECT_EQ(main.stars, 0);
  EXPECT_FALSE(main.winboss);
  EXPECT_TRUE(boss_active);
  EXPECT_EQ(count_named("boss_flash"), 1);
  watch(5000 + rt::frame_ms);
  EXPECT_EQ(seen_of("separatist rocket"), rockets + 20 + 50);
  EXPECT_EQ(count_named("boss_flash"), 0);  // it faded from 0.5 s to 1.5 s
}

// Beaten the second time: `winboss` at once, ten million stars in a hundred flights, the
// boss-active flag down, and 6.3 s later one Universe Core, stored together with "winboss";
// then the conquest can reach its end, once.
TEST_F(SeparatistBoss, BeatenTwiceItLetsTheConquestEndAndGivesTheUniverseCore) {
  rt::Obj boss = boss_fleet();
  main.energyNumberEver = 6e25;
  watch(200 + rt::frame_ms);
  EXPECT_DOUBLE_EQ(main.energyNumberEver, 4.9999995e25);  // held below the end while it lives
  record(boss).hp = 1;
  run(hit_line(boss));
  watch(6000);  // its shield is down again
  record(boss).hp = 1;
  run(hit_line(boss));
  double beaten = rt::now_ms();
  EXPECT_FALSE(rt::exists(boss));
  EXPECT_TRUE(main.winboss);
  EXPECT_FALSE(boss_active);
  EXPECT_EQ(main.stars, 10000000);
  EXPECT_EQ(count_named("star_flight"), 100);

  // While the core flies, the documents hold neither the victory nor the core, so a game
  // killed now starts again with the boss to beat, not with a beaten boss and no core.
  const std::string core_doc = craft_key(UNIVERSECORE->id);
  while (rt::now_ms() < beaten + 6200) watch(rt::frame_ms);
  EXPECT_EQ(UNIVERSECORE->count, 0);
  EXPECT_EQ(count_named("drop_flight"), 1);
  EXPECT_NE(doc("winboss"), "1");
  EXPECT_NE(doc(core_doc), "1");
  watch(100 + rt::frame_ms);
  EXPECT_EQ(UNIVERSECORE->count, 1);
  EXPECT_EQ(doc(core_doc), "1");
  EXPECT_EQ(doc("winboss"), "1");
  EXPECT_EQ(count_named("drop_flight"), 0);

  main.energyNumberEver = 5e25;
  watch(200 + rt::frame_ms);
  rt::Json alerts = run("alerts")["alerts"];
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]["title"], "The end");
  EXPECT_EQ(doc("everwin"), "1");
  run("press-alert 1");
  main.energyNumberEver = 6e25;
  watch(1000);
  EXPECT_TRUE(run("alerts")["alerts"].empty());
  EXPECT_DOUBLE_EQ(main.energyNumberEver, 6e25);
}

// Once beaten, no boss comes again: the fleets at 99.95 % are ordinary ones.
TEST_F(SeparatistBoss, NoBossComesOnceItIsBeaten) {
  start_at(0.9995, {{"winboss", "1"}});
  watch(1000 + rt::frame_ms);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen.begin()->second.boss);
  EXPECT_FALSE(boss_active);
  EXPECT_DOUBLE_EQ(conquest(), 0.9995);
}

TEST_F(SeparatistBoss, FromItsPlaceItFiresARocketEveryHalfSecondAndRetreatsAt95Percent) {
  rt::Obj boss = boss_fleet({}, false);
  while (rt::now_ms() < 186000) watch(rt::frame_ms);  // it stopped at 184.6 s
  EXPECT_DOUBLE_EQ(boss->y, 0.225 * VH());
  int rockets = seen_of("separatist rocket", 185100);
  EXPECT_EQ(rockets, 2);  // at 185.1 and 185.6 s
  set_conquest(0.9501);
  watch(1000);
  EXPECT_EQ(seen_of("separatist rocket", 185100), rockets + 2);

  set_conquest(0.95);
  while (!record(boss).shieldactivated) watch(rt::frame_ms);  // at its next step
  double retreat = rt::now_ms();
  EXPECT_LE(retreat, 187000 + 500 + rt::frame_ms);
  rockets = seen_of("separatist rocket");
  double hp = record(boss).hp;
  run(hit_line(boss));
  EXPECT_EQ(record(boss).hp, hp);
  while (rt::now_ms() < retreat + 5000 + rt::frame_ms) watch(rt::frame_ms);
  EXPECT_DOUBLE_EQ(record(boss).picture->rotation, 0);
  EXPECT_DOUBLE_EQ(record(boss).picture2->rotation, 0);
  EXPECT_TRUE(boss_active);
  while (rt::now_ms() < retreat + 10000 + 2 * rt::frame_ms) watch(rt::frame_ms);
  EXPECT_FALSE(rt::exists(boss));
  EXPECT_FALSE(boss_active);
  EXPECT_EQ(seen_of("separatist rocket"), rockets);
  EXPECT_FALSE(main.winboss);

  // Past 99.9 % again, the next fleet brings it back.
  set_conquest(0.9995);
  seen.clear();
  while (rt::now_ms() < 361000 + rt::frame_ms) watch(rt::frame_ms);
  ASSERT_TRUE(the_boss());
  EXPECT_EQ(record(the_boss()).maxhp, 25000000);
}

}  // namespace
}  // namespace vx
