// The flagship: taps and the combo, the power caption, autofire and its folding, the clan perk,
// the shots of every tier, debris parts and the choice of the flagship's picture.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "screen_support.h"

namespace vx {
namespace {

using test::advance;
using test::ScreenTest;

class Flagship : public ScreenTest {
 protected:
  // A press and a release with no time between them, so no timer (income tick, refresh) runs
  // in between and the balance changes by the shot's gain alone.
  void instant_tap_ship() {
    rt::Point c = centre(main.player_ship);
    rt::dispatch_touch(rt::Phase::began, c.x, c.y, 1);
    rt::dispatch_touch(rt::Phase::ended, c.x, c.y, 1);
  }
  double gain_of_instant_tap() {
    double before = main.energyNumber;
    instant_tap_ship();
    return main.energyNumber - before;
  }
  // Advances to an absolute time of the run.
  void advance_to(double ms) { advance(ms - rt::now_ms()); }

  // Top-level objects showing the image at `path` (shot effects live on the stage).
  static int images_on_stage(const std::string& path) {
    int n = 0;
    for (const rt::Obj& obj : rt::stage()->children())
      if (obj->kind() == rt::Kind::image && obj->path() == path) ++n;
    return n;
  }
  static int lines_on_stage() {
    int n = 0;
    for (const rt::Obj& obj : rt::stage()->children()) n += obj->kind() == rt::Kind::line;
    return n;
  }

  // Every craft item as a plain record at its catalogue position, as the catalogue registers them.
  static void register_plain_catalogue() {
    for (int id = 1; id <= 58; ++id) main.crafttable.push_back(std::make_unique<CraftItem>(CraftItem{.id = id}));
  }
};

TEST_F(Flagship, QuickTapFiresOnceAndTheAutofireStepFindsNoTouch) {
  start_and_settle();
  main.addEnergyOnSec = 0;
  int press = main.clickId;
  EXPECT_DOUBLE_EQ(gain_of_instant_tap(), 1);  // floor(0 + 1) with every factor at 1
  EXPECT_EQ(main.clickId, press + 1);
  EXPECT_EQ(sounds(), std::vector<std::string>{"sounds/1.wav"});
  EXPECT_EQ(touches_down, 0);
  double after_tap = main.energyNumber;
  advance(1000);
  EXPECT_TRUE(sounds().empty());
  EXPECT_DOUBLE_EQ(main.energyNumber, after_tap);
}

TEST_F(Flagship, TapsOnceASecondRaiseThePowerAndTheRefreshCountsAsAStep) {
  start_and_settle();
  main.evermeteor = true;  // the meteors' first-time alert would take the taps
  main.addEnergyOnSec = 1000;  // a shot at power p earns floor(100 (100 + p) / 100 + 1) = 101 + p
  // The refresh steps the combo at about 10.2 s and 15.3 s; the first tap is more than 5 s after
  // the one at 5.1 s, so it starts a fresh combo.
  struct Step {
    double at_ms;
    const char* caption;
    double gain;
  };
  const Step steps[] = {
      {10150, " Power:\n100 %", 102}, {11150, " Power:\n102 %", 104}, {12150, " Power:\n103 %", 105},
      {13150, " Power:\n104 %", 106}, {14150, " Power:\n105 %", 107}, {15150, " Power:\n106 %", 108},
      {16150, " Power:\n108 %", 110},
  };
  for (const Step& step : steps) {
    advance_to(step.at_ms);
    EXPECT_DOUBLE_EQ(gain_of_instant_tap(), step.gain) << step.at_ms;
    EXPECT_EQ(power_caption->text(), step.caption) << step.at_ms;
    // A combo of 1 leaves the caption as faded as it was; every higher one shows it.
    if (step.at_ms > 10150) {
      EXPECT_DOUBLE_EQ(power_caption->alpha, 1) << step.at_ms;
    }
  }
}

TEST_F(Flagship, ATapNeverShowsMoreThanTheMaximumAndItsGainUsesTheCappedPower) {
  start_and_settle();
  main.addEnergyOnSec = 1000;
  main.clicks_count = 250;
  main.last_time_clicked = rt::process_seconds();
  EXPECT_DOUBLE_EQ(gain_of_instant_tap(), 301);  // floor(100 * (100 + 200) / 100 + 1)
  EXPECT_EQ(power_caption->text(), " Power:\n299 %");
  EXPECT_DOUBLE_EQ(main.clicks_count, 251);  // the combo itself goes on
  // The 5100 ms refresh reads the power uncapped.
  advance(5100);
  EXPECT_EQ(power_caption->text(), " Power:\n351 %");
}

TEST_F(Flagship, APauseOfFiveSecondsRestartsTheCombo) {
  struct Case {
    double second_tap_ms;
    double clicks;
  };
  // The refresh restarts the combo at about 5.1 s; the first tap follows it at 5.15 s.
  for (const Case& c : {Case{10100, 3}, Case{10175, 1}}) {
    TearDown();
    SetUp();
    start_game();
    advance_to(5150);
    instant_tap_ship();
    ASSERT_DOUBLE_EQ(main.clicks_count, 2);
    advance_to(c.second_tap_ms);
    instant_tap_ship();
    EXPECT_DOUBLE_EQ(main.clicks_count, c.clicks) << c.second_tap_ms;
  }
}

TEST_F(Flagship, OtherFingersDownIgnoreAPressOrARelease) {
  start_and_settle();
  rt::Point ship = centre(main.player_ship);
  // Two other fingers: the press is ignored.
  rt::dispatch_touch(rt::Phase::began, 100, 900, 2);
  rt::dispatch_touch(rt::Phase::began, 500, 900, 3);
  int press = main.clickId;
  rt::dispatch_touch(rt::Phase::began, ship.x, ship.y, 1);
  EXPECT_EQ(main.clickId, press);
  EXPECT_DOUBLE_EQ(main.player_ship->xScale, 1);
  rt::dispatch_touch(rt::Phase::ended, ship.x, ship.y, 1);
  rt::dispatch_touch(rt::Phase::ended, 500, 900, 3);
  EXPECT_EQ(touches_down, 1);
  // One other finger: the press counts, the release fires nothing.
  double energy = main.energyNumber;
  rt::dispatch_touch(rt::Phase::began, ship.x, ship.y, 1);
  EXPECT_EQ(main.clickId, press + 1);
  EXPECT_DOUBLE_EQ(main.player_ship->xScale, 0.975);
  rt::dispatch_touch(rt::Phase::ended, ship.x, ship.y, 1);
  EXPECT_DOUBLE_EQ(main.energyNumber, energy);
  EXPECT_TRUE(sounds().empty());
  rt::dispatch_touch(rt::Phase::ended, 100, 900, 2);
  EXPECT_EQ(touches_down, 0);
}

TEST_F(Flagship, AutofireAtTheFastestRateStepsEveryHundredMillisecondsWithDoubledEnergy) {
  start_and_settle();
  main.addEnergyOnSec = 0;  // no income: the balance moves by the steps alone, 1 per unit
  main.repiter_rate = 0.05;
  main.increase_power_var = 0;
  rt::Point ship = centre(main.player_ship);
  rt::dispatch_touch(rt::Phase::began, ship.x, ship.y, 1);
  double pressed_at = rt::now_ms();
  std::vector<double> step_times;
  std::vector<double> step_gains;
  double last = main.energyNumber;
  while (rt::now_ms() < pressed_at + 1520) {
    advance(rt::frame_ms);
    if (main.energyNumber != last) {
      step_times.push_back(rt::now_ms() - pressed_at);
      step_gains.push_back(main.energyNumber - last);
      last = main.energyNumber;
    }
  }
  rt::dispatch_touch(rt::Phase::ended, ship.x, ship.y, 1);
  ASSERT_EQ(step_times.size(), 11u);
  EXPECT_NEAR(step_times[0], 500, rt::frame_ms);
  EXPECT_DOUBLE_EQ(step_gains[0], 1);
  for (size_t i = 1; i < step_times.size(); ++i) {
    EXPECT_NEAR(step_times[i] - step_times[i - 1], 100, 1) << i;
    EXPECT_NEAR(step_gains[i], 2, 1e-5) << i;
  }
}

TEST_F(Flagship, TheClanPerkKeepsAutofireGoingAfterTheRelease) {
  struct Case {
    std::optional<double> level;
    int steps;  // autofire steps after a quick tap, one a second from 0.5 s
  };
  for (const Case& c : {Case{std::nullopt, 0}, Case{0, 0}, Case{1, 1}, Case{2, 10}}) {
    TearDown();
    SetUp();
    start_and_settle();
    main.addEnergyOnSec = 0;
    main.repiter_rate = 1;
    main.clanGoodLongTap = c.level;
    double before = main.energyNumber;
    instant_tap_ship();
    advance(20000);
    EXPECT_DOUBLE_EQ(main.energyNumber - before, 1 + c.steps) << (c.level ? *c.level : -1);
  }
}

TEST_F(Flagship, EachTierHasItsBeamsExtraEffectAndSound) {
  start_and_settle();
  struct Case {
    int ship;
    std::vector<std::string> sound;  // empty: silent; two: one of them
    bool beams_shown;
    std::optional<rt::Color> outer, inner;
    const char* extra;  // image of the extra effect, "lines" for lightning
  };
  rt::Color white{1, 1, 1}, cyan{0, 1, 1};
  const Case cases[] = {
      {1, {"sounds/1.wav"}, true, cyan, white, nullptr},
      {5, {"sounds/2.wav"}, true, cyan, white, nullptr},
      {9, {"sounds/3.wav"}, true, rt::Color{0, 0, 1}, white, nullptr},
      {12, {"sounds/4.wav"}, true, rt::Color{1, 1, 0}, white, nullptr},
      {15, {"sounds/5.wav", "sounds/6.wav"}, true, rt::Color{1, 0, 0}, white, nullptr},
      {18, {"sounds/5.wav", "sounds/6.wav"}, true, white, rt::Color{0, 0, 0}, nullptr},
      {22, {"sounds/5.wav", "sounds/6.wav"}, true, rt::Color{0, 125.0 / 255, 1}, rt::Color{1, 125.0 / 255, 0}, nullptr},
      // The pirate ships keep the colours the beams last had, and shoot without a sound.
      {37, {}, true, rt::Color{0, 125.0 / 255, 1}, rt::Color{1, 125.0 / 255, 0}, nullptr},
      {26, {"sounds/5.wav", "sounds/6.wav"}, false, white, white, "images/spark.png"},
      {30, {"sounds/5.wav", "sounds/6.wav"}, false, std::nullopt, std::nullopt, "images/shot.png"},
      {34, {"sounds/5.wav", "sounds/6.wav"}, false, std::nullopt, std::nullopt, "lines"},
      {1001, {"sounds/5.wav", "sounds/6.wav"}, false, std::nullopt, std::nullopt, "images/shot2.png"},
      {1002, {"sounds/5.wav", "sounds/6.wav"}, false, std::nullopt, std::nullopt, "images/shot3.png"},
  };
  for (const Case& c : cases) {
    advance(400);  // past the effects gate, and every earlier effect gone
    sounds();
    int lines = lines_on_stage();
    current_ship = c.ship;
    main_fire(1);
    std::vector<std::string> played = sounds();
    if (c.sound.empty()) {
      EXPECT_TRUE(played.empty()) << c.ship;
    } else {
      ASSERT_EQ(played.size(), 1u) << c.ship;
      EXPECT_NE(std::find(c.sound.begin(), c.sound.end(), played[0]), c.sound.end()) << c.ship;
    }
    rt::Obj outer = rt::find_named("laser_outer"), inner = rt::find_named("laser_inner");
    ASSERT_TRUE(outer && inner);
    EXPECT_EQ(outer->isVisible, c.beams_shown) << c.ship;
    EXPECT_EQ(inner->isVisible, c.beams_shown) << c.ship;
    EXPECT_DOUBLE_EQ(outer->alpha, 1);
    if (c.outer) {
      EXPECT_EQ(std::tie(outer->fill.r, outer->fill.g, outer->fill.b), std::tie(c.outer->r, c.outer->g, c.outer->b)) << c.ship;
    }
    if (c.inner) {
      EXPECT_EQ(std::tie(inner->fill.r, inner->fill.g, inner->fill.b), std::tie(c.inner->r, c.inner->g, c.inner->b)) << c.ship;
    }
    if (!c.extra) continue;
    if (std::string(c.extra) == "lines") {
      EXPECT_EQ(lines_on_stage() - lines, 10) << c.ship;
    } else {
      EXPECT_EQ(images_on_stage(c.extra), 1) << c.ship;
    }
  }
  // The beams fade out after every shot.
  advance(600);
  EXPECT_DOUBLE_EQ(rt::find_named("laser_outer")->alpha, 0);
}

TEST_F(Flagship, TheBeamsWidenWithTheIncomeAndFitTheScreen) {
  start_and_settle();
  struct Case {
    double eps;
    double f;
  };
  for (const Case& c : {Case{0, 1}, Case{8000000, 3}, Case{1e12, 5}}) {
    main.addEnergyOnSec = c.eps;
    main_fire(1);
    EXPECT_DOUBLE_EQ(rt::find_named("laser_outer")->width, 0.15 * 540 * c.f * 1.5) << c.eps;
    EXPECT_DOUBLE_EQ(rt::find_named("laser_inner")->width, 0.15 * 540 * c.f / 1.75) << c.eps;
    EXPECT_DOUBLE_EQ(rt::find_named("laser_outer")->height, 0.75 * 960) << c.eps;
  }
  // After a turn the beams are as long as the turned screen asks.
  rt::emit_orientation("landscapeLeft");
  main_fire(1);
  EXPECT_DOUBLE_EQ(rt::find_named("laser_outer")->height, 0.75 * 540);
  EXPECT_DOUBLE_EQ(rt::find_named("laser_inner")->width, 0.15 * 960 * 5 / 1.75);
}

TEST_F(Flagship, InTheSubuniverseATapEarnsButDrawsNoShot) {
  start_game();
  register_plain_catalogue();
  craft_at(53)->count = 1;  // DM_DRONE_1, so the flagship is there to tap
  switch_to_subuniverse = true;
  ship_refresh_pending = true;
  advance(2000);
  sounds();
  ASSERT_EQ(current_ship, 1);
  EXPECT_EQ(main.player_ship1->path(), "images/deships/1.png");
  main.addEnergyOnSec = 0;
  EXPECT_DOUBLE_EQ(gain_of_instant_tap(), 1);
  EXPECT_TRUE(sounds().empty());
  EXPECT_FALSE(rt::find_named("laser_outer"));
  EXPECT_FALSE(rt::find_named("debris"));
}

TEST_F(Flagship, TheFlagshipIsTheHighestOwnedShipOrTheChosenOne) {
  register_plain_catalogue();
  main.pok_count = 41;
  struct Case {
    std::vector<int> owned;       // ships with a count of 1
    double flagman;
    std::vector<int> subuniverse; // catalogue positions held; non-empty: sub-universe mode
    int choice;
  };
  const Case cases[] = {
      {{}, 0, {}, 1},
      {{5, 12}, 0, {}, 12},
      {{5, 12}, 5, {}, 5},
      {{5, 12}, 7, {}, 12},          // a flagman the player does not own
      {{5, 12, 1001}, 1001, {}, 1001},
      {{5, 12}, 2.5, {}, 12},        // an absurd stored flagman
      {{5, 12}, 0, {53, 56}, 4},     // DM_DRONE_1 and DM_STATION_2: the station wins
      {{5, 12}, 0, {0}, -1},         // sub-universe mode with no subuniverse ship
  };
  for (const Case& c : cases) {
    main.t_ships.clear();
    for (int ship : c.owned) main.t_ships[ship] = 1;
    main.flagman = c.flagman;
    for (auto& item : main.crafttable) item->count = 0;
    switch_to_subuniverse = !c.subuniverse.empty();
    for (int pos : c.subuniverse)
      if (pos > 0) craft_at(pos)->count = 1;
    EXPECT_EQ(choose_flagship(), c.choice) << c.owned.size() << " " << c.flagman;
  }
}

TEST_F(Flagship, ThePictureFollowsTheImageSetAndTheScaleRules) {
  struct Case {
    int ship;
    double dark_energy;
    bool festive;
    const char* path;
    double scale;  // with the 100 x 200 stand-in pictures on a 540 x 960 screen, before size_coeff
  };
  const Case cases[] = {
      {10, 0, false, "images/ships/10.png", 960.0 / 200 * 0.275},
      {10, 3, false, "images/ships2/10.png", 960.0 / 200 * 0.275},
      {10, 5, false, "images/ships3/10.png", 960.0 / 200 * 0.275},
      {10, 5, true, "images/ships_NY/10.png", 960.0 / 200 * 0.275},
      {30, 0, false, "images/ships/30.png", 960.0 / 200 * 0.26},
      {34, 0, false, "images/ships/34.png", 960.0 / 200 * 0.0155 * 14},
      {38, 0, false, "images/ships/38.png", 0},  // a pirate ship keeps its own size
      {1002, 0, false, "images/ships/1002.png", 960.0 / 200 * 0.4},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    // Through the store, which the ship cards read again when they are made.
    put("how_many_me" + std::to_string(c.ship), "1");
    put("flagman", std::to_string(c.ship));
    start_game();
    register_plain_catalogue();
    main.t_ships[c.ship] = 1;  // a bonus flagship enters the state only through its card
    craft_at(49)->count = c.dark_energy;
    new_year = c.festive;
    advance(2500);
    ASSERT_TRUE(rt::exists(main.player_ship1)) << c.ship;
    EXPECT_EQ(main.player_ship1->path(), c.path);
    double expected = c.scale == 0 ? 1 : c.scale * size_coeff;
    EXPECT_NEAR(main.player_ship1->xScale, expected, 1e-9) << c.ship;
    EXPECT_DOUBLE_EQ(main.player_ship1->alpha, 1) << c.ship;
    EXPECT_EQ(main.player_ship->numChildren(), 1) << c.ship;
  }
}

TEST_F(Flagship, ARefreshReloadsAnUnchangedChoiceAndAMissingPictureLeavesNone) {
  start_and_settle();
  rt::Obj first = main.player_ship1;
  ship_refresh_pending = true;
  advance(1400);
  EXPECT_NE(main.player_ship1, first);
  EXPECT_EQ(main.player_ship1->path(), "images/ships/1.png");
  std::filesystem::remove(asset("images/ships/41.png"));
  main.t_ships[41] = 1;
  advance(1400);
  EXPECT_EQ(current_ship, 41);
  EXPECT_EQ(main.player_ship->numChildren(), 0);
  instant_tap_ship();  // nothing to tap now, and nothing breaks
}

TEST_F(Flagship, DebrisPartsFallAndGoWithinSixSecondsOrAtATouch) {
  start_and_settle();
  current_ship = 30;
  for (int i = 0; i < 10; ++i) launch_debris_part();
  int parts = 0, bodies = rt::body_count();
  for (const rt::Obj& obj : rt::stage()->children())
    if (obj->name == "debris") {
      ++parts;
      EXPECT_NEAR(obj->width * obj->xScale, 540 * 0.075 * size_coeff, 1e-9);
      EXPECT_EQ(obj->path().rfind("images/ships/part-", 0), 0u);
    }
  EXPECT_EQ(parts, 10);
  EXPECT_GT(bodies, 0);   // some are thrown by the physics world,
  EXPECT_LT(bodies, 10);  // the others drift down
  // Behind everything but the two background images.
  EXPECT_EQ(rt::stage()->children()[0], main.bg);
  EXPECT_EQ(rt::stage()->children()[1], main.bg2);
  EXPECT_EQ(rt::stage()->children()[2]->name, "debris");

  // A touch makes a part go at once.
  launch_debris_part();
  rt::Obj touched = rt::stage()->children()[2];
  advance(1000);
  rt::Point at = centre(touched);
  rt::dispatch_touch(rt::Phase::began, at.x, at.y, 5);
  EXPECT_FALSE(touched->exists());
  EXPECT_EQ(touches_down, 1);  // a finger on a part is still a touch in progress
  rt::dispatch_touch(rt::Phase::ended, at.x, at.y, 5);

  advance(5100);
  for (const rt::Obj& obj : rt::stage()->children()) EXPECT_NE(obj->name, "debris");
  EXPECT_EQ(rt::body_count(), 0);
}

TEST_F(Flagship, TheFlagshipMakesRoomForTheStripAndComesBack) {
  start_and_settle();
  move_ship_up();
  advance(1100);
  EXPECT_DOUBLE_EQ(main.player_ship->y, 0.45 * 960);
  EXPECT_DOUBLE_EQ(laser_group->y, 0.1 * 960);
  move_ship_down();
  advance(500);
  move_ship_up();  // a new move starts from where the last one stopped
  advance(1100);
  EXPECT_DOUBLE_EQ(main.player_ship->y, 0.45 * 960);
  move_ship_down();
  advance(1100);
  EXPECT_DOUBLE_EQ(main.player_ship->y, 0.55 * 960);
  EXPECT_DOUBLE_EQ(laser_group->y, 0.2 * 960);
}

TEST_F(Flagship, StrangeTouchesKeepTheCounterRight) {
  start_and_settle();
  // A hundred fingers at once, some outside the screen, then all up.
  for (int id = 1; id <= 100; ++id) rt::dispatch_touch(rt::Phase::began, id * 13 - 300, id * 17 - 200, id);
  EXPECT_EQ(touches_down, 100);
  for (int id = 1; id <= 100; ++id) rt::dispatch_touch(rt::Phase::moved, id * 3, id * 5, id);
  for (int id = 1; id <= 100; ++id) rt::dispatch_touch(id % 2 ? rt::Phase::ended : rt::Phase::cancelled, 0, 0, id);
  EXPECT_EQ(touches_down, 0);
  // An end without a beginning, and an id that begins twice before it ends.
  rt::dispatch_touch(rt::Phase::ended, 270, 480, 7);
  EXPECT_EQ(touches_down, 0);
  rt::dispatch_touch(rt::Phase::began, 10, 100, 8);  // below the chat's input line
  rt::dispatch_touch(rt::Phase::began, 20, 110, 8);
  EXPECT_EQ(touches_down, 1);
  rt::dispatch_touch(rt::Phase::ended, 20, 110, 8);
  EXPECT_EQ(touches_down, 0);
  // Autofire is not left running by any of it.
  advance(1000);
  sounds();
  advance(6000);
  EXPECT_TRUE(sounds().empty());
}

// The driver lines a fuzzer found: a counter set to the top of its type, then a touch.
TEST_F(Flagship, TheDriverCannotPushTheTouchCounterPastItsRange) {
  start_and_settle();
  rt::register_builtin_commands();
  for (const char* bad : {"2147483647", "-2147483648", "1e300", "1000000001", "2.5", "\"3\"", "null"}) {
    rt::Json answer = rt::run_command_line(std::string("set global.touches_down ") + bad);
    EXPECT_TRUE(answer.contains("error")) << bad;
  }
  EXPECT_EQ(touches_down, 0);
  EXPECT_TRUE(rt::run_command_line("set main.clickId 2147483647").contains("error"));
  EXPECT_FALSE(rt::run_command_line("set global.touches_down 1000000000").contains("error"));
  EXPECT_FALSE(rt::run_command_line("touch began 270 480 1").contains("error"));
  EXPECT_EQ(touches_down, 1000000001);
  EXPECT_FALSE(rt::run_command_line("touch ended 270 480 1").contains("error"));
  EXPECT_EQ(rt::run_command_line("get global.touches_down")["value"], 1000000000);
}

}  // namespace
}  // namespace vx
