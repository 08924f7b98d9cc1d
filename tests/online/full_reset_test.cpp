// The full reset on the whole game: every value of the ended cycle back where a fresh start has
// it and the player's own values kept, the documents it writes, the dark matter and subuniverse
// ships with their starting EPS, the clan start bonuses, the new cycle id, the pause of the
// generators, the white flash and the cards a reset leaves behind.
#include <cmath>
#include <set>

#include "core/driver_paths.h"
#include "craft/craft.h"
#include "enemies/enemies.h"
#include "online_support.h"
#include "runtime/random.h"
#include "runtime/tween.h"

namespace vx::test {
namespace {

using rt::Json;

// The helpers go through the same paths and commands as the test driver, and take the names of the
// fields from the game's own lists. A field added to those lists is therefore snapshotted and
// moved without a change here, and the reset is at once held to a rule for it.
class FullResetTest : public OnlineGameTest {
 protected:
  // Every main.FIELD and every global.NAME as the driver reads them.
  static Json paths() {
    Json s;
    // The prefix keeps main's fields and the globals apart in one object, and its full paths are
    // the keys used in the three sets below.
    for (const std::string& field : main_field_names())
      s["main." + field] = rt::get_path("main." + field);
    for (const std::string& global : global_path_names())
      s["global." + global] = rt::get_path("global." + global);
    return s;
  }

  // Every number and flag of the game state moved away from what it holds now: numbers by 7,
  // flags turned over. Read-only fields refuse and keep their value.
  static void move_every_field() {
    for (const std::string& field : main_field_names()) {
      // Rounding down first gives a whole number that differs from the old value: 0.5 becomes 7
      // and 100 becomes 107. Texts, lists and unset values are skipped, so a test that needs them
      // changed has to do so itself.
      Json value = rt::get_path("main." + field);
      Json moved;
      if (value.is_boolean())
        moved = !value.get<bool>();
      else if (value.is_number())
        moved = std::floor(value.get<double>()) + 7;
      else
        continue;
      // The answer is ignored on purpose, because a read-only field refuses the command.
      rt::run_command_line("set main." + field + " " + moved.dump());
    }
  }
};

// Values that are the player's, not the cycle's, or belong to the screen and the session.
const std::set<std::string> survivors = {"main.bonusseconds",
                                         "main.everflagman",
                                         "main.everdarkenergy",
                                         "main.everdarkmattery",
                                         "main.achievPirate",
                                         "main.achievTrader",
                                         "main.achievBomber",
                                         "main.achievDefencer",
                                         "main.achievShinobi",
                                         "main.musicOn",
                                         "main.soundOn",
                                         "main.lowgraphic",
                                         "main.login",
                                         "main.pass",
                                         "main.templogin",
                                         "main.temppass",
                                         "main.clan",
                                         "main.clanLider",
                                         "main.clanLosung",
                                         "main.clanTax",
                                         "main.clanGoodStartPower",
                                         "main.clanGoodStartSupply",
                                         "main.clanGoodLongTap",
                                         "main.turrets_paralized",
                                         "main.t_planets_when_to_craft",
                                         "main.clicks_count",
                                         "main.last_time_clicked",
                                         "main.clickId",
                                         "main.lasttimefired",
                                         "main.player_ship",
                                         "main.player_ship1",
                                         "main.bg",
                                         "main.bg2",
                                         "main.sounds",
                                         "main.pok_count",
                                         "main.but_count",
                                         "main.universSize",
                                         "global.switch_to_subuniverse",
                                         "global.language",
                                         "global.new_year",
                                         "global.size_coeff",
                                         "global.skipShow",
                                         "global.open_tab",
                                         "global.closed_tab",
                                         "global.panel_generation",
                                         "global.touches_down",
                                         "global.is_landscape",
                                         "global.meteor_combo",
                                         "global.current_ship"};
// Values a reset sets anew, checked on their own below.
const std::set<std::string> set_anew = {
    "main.game_cycle_id", "main.wasreset",       "main.timeoffline", "main.rateoffline",
    "main.bg_id",         "main.t_ships_prices", "main.crafttable"};
// The per-number lists that go to 0 for every number the game knows (a fresh start knows the
// numbers whose cards were made so far).
const std::set<std::string> zeroed_lists = {"main.t_ships",        "main.t_ups",
                                            "main.t_star_ups",     "main.t_planets",
                                            "main.t_planets_fact", "main.t_planets_fact_power"};

// Three snapshots are compared: fresh, played and reset. A path in set_anew is skipped, a survivor
// must equal its played value, a zeroed list must hold only zeros, and whatever is left must equal
// its fresh value. A new field that a reset should keep therefore has to be added to survivors, or
// this test fails.
TEST_F(FullResetTest, TheCycleStartsOverAndThePlayersOwnValuesStay) {
  start_game();
  // Taken before any play, since it is the measure for whatever starts over.
  Json fresh = paths();

  play_a_while();
  // Playing alone may leave a field at its starting value, and a reset that forgot the field would
  // then go unnoticed. Moving each number and flag closes that gap.
  move_every_field();
  // Has to follow move_every_field, which would otherwise leave a bonus level above 0, and the
  // reset would then hand out energy and supplies that a fresh start lacks.
  main.clanGoodStartPower = 0;  // the bonuses and the kept ships are tested on their own
  main.clanGoodStartSupply = 0;
  for (const auto& item : main.crafttable) item->count = 5;
  // Ships at these positions survive a reset and give EPS, so any left here would make
  // addEnergyOnSec differ from the fresh value.
  for (int pos = 52; pos <= 58; ++pos) craft_at(pos)->count = 0;
  // The move skips lists, so prices, ships, planets and upgrades get their leftovers by hand.
  for (int i = 1; i <= ships_total; ++i) main.t_ships_prices[i] = 99;
  for (int i : bonus_flagships) main.t_ships[i] = 1;
  main.t_planets[5] = main.t_planets_fact[5] = main.t_planets_fact_power[5] = 1;
  main.t_ups[3] = main.t_star_ups[8] = 2;
  Json played = paths();
  double ended_cycle = main.game_cycle_id;

  full_reset();
  Json reset = paths();

  // Guards the loop below, which would pass without checking anything if the snapshot came out
  // empty.
  EXPECT_GT(reset.size(), 80u);
  for (const auto& [path, value] : reset.items()) {
    if (set_anew.count(path)) continue;
    if (survivors.count(path)) {
      EXPECT_EQ(value, played[path]) << path << " is the player's: the reset keeps it";
    } else if (zeroed_lists.count(path)) {
      // These lists can hold more numbers after a reset than at a fresh start, so they are not
      // compared with the fresh ones. Each entry has to be 0, and no number seen during play may
      // have dropped out.
      for (const auto& [number, element] : value.items()) EXPECT_EQ(element, 0) << path << number;
      EXPECT_GE(value.size(), played[path].size()) << path;
    } else {
      EXPECT_EQ(value, fresh[path]) << path << " starts over as at a fresh start";
    }
  }
  EXPECT_EQ(reset["main.t_ships"].size(), 43u) << "ships 1 to 41 and both bonus flagships";
  // From here on come values of the set_anew group, which the loop passed over.
  EXPECT_NE(main.game_cycle_id, ended_cycle);
  EXPECT_TRUE(main.wasreset);
  EXPECT_EQ(main.timeoffline, 10800);
  EXPECT_EQ(main.rateoffline, 50);
  // Ship prices are removed, not set to 0, so that the cards can start from their base prices
  // again.
  for (int i = 1; i <= ships_total; ++i) EXPECT_FALSE(main.t_ships_prices.count(i)) << i;
  for (const auto& item : main.crafttable) EXPECT_EQ(item->count, 0) << item->id;
}

TEST_F(FullResetTest, TheStoreHoldsTheNewGame) {
  start_game();
  play_a_while();
  // These values give the reset something to clear, while achievPirate is set both in memory and
  // in its document to show that the reset leaves it alone in both.
  main.stars = 4;
  main.winboss = true;
  main.achievDefencerFlag = main.achievShinobiFlag = true;
  main.achievPirate = true;
  saveData("achievPirate", 1);
  main.t_ships[1001] = 1;
  main.t_planets[3] = 1;
  craft_at(13)->count = 2;
  // The 7 serves as a marker: a reset that wrote this document itself would replace it.
  saveData("secoftimeacs", 7);  // as the last autosave wrote it

  full_reset();
  const std::pair<const char*, const char*> documents[] = {{"winboss", "0"},
                                                           {"flagman", "0"},
                                                           {"stars", "0"},
                                                           {"energyNumber", "0"},
                                                           {"Energy per sec", "0"},
                                                           {"start_power", "100"},
                                                           {"maximum_power", "300"},
                                                           {"cost_acseleration", "50"},
                                                           {"repiter_rate", "5"},
                                                           {"timeoffline", "10800"},
                                                           {"rateoffline", "50"},
                                                           {"aliendamage", "1"},
                                                           {"price1", ""},
                                                           {"price41", ""},
                                                           {"how_many_me1", "0"},
                                                           {"how_many_me1001", "0"},
                                                           {"how_many_me1002", "0"},
                                                           {"how_many_me_upgrade8", "0"},
                                                           {"how_many_me_star_upgrade1", "0"},
                                                           {"how_many_me_planet3", "0"},
                                                           {"planet_fact_39", "0"},
                                                           {"planet_fact_power1", "0"},
                                                           {"craft_35", "0"},
                                                           {"craft_49", "0"},
                                                           {"achievDefencerFlag", "0"},
                                                           {"achievShinobiFlag", "0"},
                                                           {"achievPirate", "1"}};
  // The keys sample both ends of several numbered series, such as ships 1 and 41 and flagships
  // 1001 and 1002, to catch a loop that stops short.
  for (const auto& [key, content] : documents) EXPECT_EQ(doc(key), content) << key;
  // The document holds whole seconds, so the clock is rounded down before comparing.
  EXPECT_EQ(doc("ostime"), number_text(std::floor(rt::wall_clock())));
  EXPECT_EQ(doc("gamecycleid"), number_text(main.game_cycle_id));
  EXPECT_EQ(doc("secoftimeacs"), "7") << "left to the autosave";
  EXPECT_TRUE(main.achievPirate) << "the reset keeps the achievements";
  EXPECT_FALSE(main.achievDefencerFlag || main.achievShinobiFlag);

  // What the next start reads: the ship cards start from the base prices.
  reset_all_state();
  // Memory was just cleared, so what follows comes from the documents the reset wrote. Ship 2 is
  // back at 25, and the 4 stars are gone.
  load_game_state();
  load_parameters();
  EXPECT_EQ(main.t_ships_prices[2], 25);
  EXPECT_EQ(main.stars, 0);
}

// Each case has ships at one position only, so the EPS after the reset is theirs alone.
TEST_F(FullResetTest, KeptShipsGiveTheirStartingEps) {
  struct Case {
    int position;
    double count;
    double eps;
  };
  // Per ship this works out at 1 for position 52, 10000 for 53 and 1e8 for 54, a factor of 10000
  // per position, which also fits the 1e24 of position 58. The counts of 3 and 2 show that the EPS
  // grows with the number of ships.
  const Case cases[] = {{52, 3, 3}, {53, 2, 20000}, {54, 1, 1e8}, {58, 1, 1e24}};
  start_game();
  for (const Case& c : cases) {
    // A leftover from the ended game: the reset has to replace it, not add to it.
    main.addEnergyOnSec = 12345;
    craft_at(c.position)->count = c.count;
    full_reset();
    EXPECT_EQ(main.addEnergyOnSec, c.eps) << "position " << c.position;
    EXPECT_EQ(craft_at(c.position)->count, c.count);
    // The kept count must be in the store as well, or the ships would be lost at the next start.
    EXPECT_EQ(loadData(craft_key(craft_at(c.position)->id)), c.count);
    // Removes the ships before the next case, whose EPS would otherwise include them.
    craft_at(c.position)->count = 0;
  }
}

TEST_F(FullResetTest, ClanStartBonusesAreGivenButNotStored) {
  start_game();
  // Level 2 of the power bonus gives 1e8 energy, and level 3 of the supply bonus gives 1000 of
  // each item at positions 1 to 4. Position 5 is checked to show where the gift ends.
  main.clanGoodStartPower = 2;
  main.clanGoodStartSupply = 3;
  full_reset();
  EXPECT_EQ(main.energyNumber, 1e8);
  for (int pos = 1; pos <= 4; ++pos) EXPECT_EQ(craft_at(pos)->count, 1000) << pos;
  EXPECT_EQ(craft_at(5)->count, 0);
  // Memory holds the bonus while the documents say 0, so the two must not be expected to agree
  // right after a reset.
  EXPECT_EQ(doc("energyNumber"), "0");
  EXPECT_EQ(doc("craft_1"), "0");

  main.clanGoodStartPower = 0;
  // Zero and unset both mean no bonus, and one of each is tried. This second reset also has to
  // clear what the first one gave.
  main.clanGoodStartSupply.reset();
  full_reset();
  EXPECT_EQ(main.energyNumber, 0);
  EXPECT_EQ(craft_at(1)->count, 0);
}

// The draw is repeated while it gives the id before: the seed makes the first draw that id.
TEST_F(FullResetTest, TheNewCycleIdIsNeverTheOldOne) {
  start_game();
  rt::seed_random(99);
  double first_draw = new_game_cycle_id();
  // Drawing the id used up the start of the sequence, so the seed is set again to make the reset
  // meet the same number. This relies on full_reset making no other random draw before the one for
  // the id.
  rt::seed_random(99);
  main.game_cycle_id = first_draw;
  full_reset();
  EXPECT_NE(main.game_cycle_id, first_draw);
  // Both ends of the range are allowed, so a new id has ten digits.
  EXPECT_GE(main.game_cycle_id, 1000000001);
  EXPECT_LE(main.game_cycle_id, 2000000000);
}

TEST_F(FullResetTest, GeneratorsPauseForAMinuteAfterTheLatestReset) {
  start_game();
  full_reset();
  EXPECT_TRUE(main.wasreset);
  // Times are in milliseconds: the first check falls at 59900, just short of the minute, and the
  // second at 60100, just past it.
  advance(59900);
  EXPECT_TRUE(main.wasreset);
  advance(200);
  EXPECT_FALSE(main.wasreset);

  full_reset();
  advance(30000);
  // The first reset's minute would end 30000 ms from here. It must not clear the flag then,
  // because the second reset has started a minute of its own.
  full_reset();  // the minute starts again
  advance(40000);
  EXPECT_TRUE(main.wasreset) << "70 s after the first reset, 40 s after the second";
  // Brings the time since the second reset to 60100 ms.
  advance(20100);
  EXPECT_FALSE(main.wasreset);
}

TEST_F(FullResetTest, AWhiteFlashCoversTheScreenAndFadesAway) {
  start_game();
  advance(1500);
  full_reset();
  Json flash = rt::run_command_line("find reset_flash");
  ASSERT_TRUE(flash["exists"]);
  EXPECT_EQ(flash["width"], rt::screen_width());
  EXPECT_EQ(flash["height"], rt::screen_height());
  EXPECT_EQ(flash["fill"], Json({1.0, 1.0, 1.0}));
  // Still inside the 500 ms during which the flash stays fully white.
  advance(450);
  EXPECT_EQ(rt::run_command_line("find reset_flash")["alpha"], 1.0) << "held for 500 ms";
  // Reorders the layers during the fade, so the flash has to return to the front by itself. The
  // last child of the stage is the one drawn on top.
  bring_battle_to_front();
  advance(2550);
  EXPECT_EQ(rt::stage()->children().back()->name, "reset_flash") << "in front of every layer";
  // At 3000 ms the flash is 2500 ms into its fade and about half gone, which fits a fade of some
  // 5000 ms. The tolerance allows for the alpha moving in steps from frame to frame.
  EXPECT_NEAR(rt::run_command_line("find reset_flash")["alpha"].get<double>(), 0.5, 0.05);
  advance(2600);
  // By now 5600 ms have passed, just beyond the hold and the fade together, and the object must be
  // removed, not merely invisible.
  EXPECT_FALSE(rt::run_command_line("find reset_flash")["exists"]);
}

// The combo and the enemies live outside main, so the snapshot of its fields says nothing about
// the enemies on the field; they are asked for through the driver.
TEST_F(FullResetTest, AlienComboAndTheBattlefieldAreCleared) {
  start_game();
  alien_combo = 40;
  run({"advance 1000"});
  full_reset();
  EXPECT_EQ(alien_combo, 0);
  EXPECT_EQ(rt::run_command_line("enemies")["enemies"], Json::array());
  EXPECT_TRUE(ship_refresh_pending);
}

// A tab kept for a quick reopening held the old game's counts and prices; it is built anew.
TEST_F(FullResetTest, ShipCardsOfTheEndedGameAreNotSoldAgain) {
  start_game();
  advance(2000);
  // Opens the ship tab, buys ship 1 twice and closes the tab again with the same button.
  run({"set main.energyNumber 1000", "tap laboratory2", "advance 2500", "tap ship/1/buy",
       "tap ship/1/buy", "tap laboratory2", "advance 1000"});
  // These checks pin the situation the test is about: two ships sold, no tab open and the ship tab
  // kept as the closed one. Without it the reopening below would prove nothing.
  ASSERT_EQ(doc("how_many_me1"), "2");
  ASSERT_EQ(open_tab, 0);
  ASSERT_EQ(closed_tab, tab_ships);

  full_reset();
  // The reset took the energy away, so it is set again to afford one ship.
  run({"set main.energyNumber 1000", "tap laboratory2", "advance 2000"});
  EXPECT_EQ(rt::run_command_line("find ship/1/count")["text"], "x" + format_number(0));
  run({"tap ship/1/buy"});
  // A card left over from the ended game would count on from 2 and store 3. A card built anew
  // starts at 0, so one purchase gives 1 in the document and in memory alike.
  EXPECT_EQ(doc("how_many_me1"), "1");
  EXPECT_EQ(main.t_ships[1], 1);
}

}  // namespace
}  // namespace vx::test
