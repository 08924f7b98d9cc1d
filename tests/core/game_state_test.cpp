// Reading the saved game at start-up: defaults of a first run, the stored values of every key,
// the fixed offline fields, the game cycle id, the indexed families, size_coeff and new year.
#include <cmath>

#include "runtime/system.h"
#include "support.h"

namespace vx {
namespace {

using test::GameTest;

class GameState : public GameTest {};

TEST_F(GameState, FirstRunOnAnEmptyDirectoryStartsWithEveryDefault) {
  start_game();
  EXPECT_EQ(main.energyNumber, 0);
  EXPECT_EQ(main.energyNumberEver, 0);
  EXPECT_EQ(main.addEnergyOnSec, 0);
  EXPECT_EQ(main.start_power, 100);
  EXPECT_EQ(main.maximum_power, 300);
  EXPECT_EQ(main.increase_power_var, 1);
  EXPECT_EQ(main.repiter_rate, 5);
  EXPECT_EQ(main.miltiply_army_power, 1);
  EXPECT_EQ(main.cost_acseleration, 50);
  EXPECT_EQ(main.miltiply_planet_cost, 1);
  EXPECT_EQ(main.miltiply_science_cost, 1);
  EXPECT_EQ(main.timespeed, 1);
  EXPECT_EQ(main.timeacsrate, 1);
  EXPECT_EQ(main.secoftimeacs, 0);
  EXPECT_EQ(main.timeoffline, 216000);
  EXPECT_EQ(main.rateoffline, 100);
  EXPECT_EQ(main.aliendamage, 1);
  EXPECT_EQ(main.alienfreez, 1);
  EXPECT_EQ(main.alienblast, 0);
  EXPECT_EQ(main.alienpoison, 0);
  EXPECT_EQ(main.aliendeath, 1);
  EXPECT_EQ(main.aliendrop, 1);
  EXPECT_EQ(main.flagman, 0);
  EXPECT_TRUE(main.musicOn);
  EXPECT_TRUE(main.soundOn);
  EXPECT_FALSE(main.lowgraphic);
  EXPECT_FALSE(main.winboss);
  EXPECT_FALSE(main.everwin);
  EXPECT_FALSE(main.achievShinobi);
  // An absent login or password is no value at all, which differs from an empty text.
  EXPECT_EQ(main.login, std::nullopt);
  EXPECT_EQ(main.pass, std::nullopt);

  EXPECT_GE(main.game_cycle_id, 1000000001);
  EXPECT_LE(main.game_cycle_id, 2000000000);
  // Equal to its own floor, so the id is a whole number.
  EXPECT_EQ(main.game_cycle_id, std::floor(main.game_cycle_id));
  // A new id is written during the start-up itself, without waiting for a later save.
  EXPECT_EQ(doc("gamecycleid"), number_text(main.game_cycle_id));
  // No offline bonus without "ostime", and nothing else written at once.
  EXPECT_EQ(doc("ostime"), std::nullopt);
  // An alert here would mean that the start had announced a bonus.
  EXPECT_TRUE(rt::open_alerts().empty());
}

// Each table pairs a document's key with a pointer to the member it must fill, so one loop can
// write the documents and another can check the fields. A new stored number or flag needs only a
// new row.
TEST_F(GameState, EveryStoredKeyReachesItsField) {
  struct NumberField {
    const char* key;
    double Main::*field;
  };
  const NumberField numbers[] = {
      {"energyNumber", &Main::energyNumber},
      {"energyNumberEver", &Main::energyNumberEver},
      {"Energy per sec", &Main::addEnergyOnSec},
      {"seconds", &Main::seconds},
      {"bonusseconds", &Main::bonusseconds},
      {"stars", &Main::stars},
      {"start_power", &Main::start_power},
      {"maximum_power", &Main::maximum_power},
      {"increase_power", &Main::increase_power_var},
      {"miltiply_army_power", &Main::miltiply_army_power},
      {"cost_acseleration", &Main::cost_acseleration},
      {"miltiply_planet_cost", &Main::miltiply_planet_cost},
      {"miltiply_science_cost", &Main::miltiply_science_cost},
      {"repiter_rate", &Main::repiter_rate},
      {"timespeed", &Main::timespeed},
      {"secoftimeacs", &Main::secoftimeacs},
      {"timeacsrate", &Main::timeacsrate},
      {"planetbombingenergy", &Main::planetbombingenergy},
      {"aliendamage", &Main::aliendamage},
      {"alienfreez", &Main::alienfreez},
      {"alienblast", &Main::alienblast},
      {"alienpoison", &Main::alienpoison},
      {"aliendeath", &Main::aliendeath},
      {"aliendrop", &Main::aliendrop},
      {"flagman", &Main::flagman},
      {"gamecycleid", &Main::game_cycle_id},
  };
  struct FlagField {
    const char* key;
    bool Main::*field;
  };
  // These flags get "1", which shows only if the flag would otherwise be false. musicOn and
  // soundOn start as true, so they are left out here and stored as "0" below.
  const FlagField flags[] = {
      {"winboss", &Main::winboss},           {"everwin", &Main::everwin},
      {"everalien", &Main::everalien},       {"everseparatist", &Main::everseparatist},
      {"evermeteor", &Main::evermeteor},     {"evercraft", &Main::evercraft},
      {"everfactory", &Main::everfactory},   {"everlaboratory", &Main::everlaboratory},
      {"everlongtap", &Main::everlongtap},   {"everflagman", &Main::everflagman},
      {"everdarkenergy", &Main::everdarkenergy}, {"everdarkmattery", &Main::everdarkmattery},
      {"everstar", &Main::everstar},         {"achievPirate", &Main::achievPirate},
      {"achievTrader", &Main::achievTrader}, {"achievBomber", &Main::achievBomber},
      {"achievDefencer", &Main::achievDefencer}, {"achievDefencerFlag", &Main::achievDefencerFlag},
      {"achievShinobi", &Main::achievShinobi}, {"achievShinobiFlag", &Main::achievShinobiFlag},
      {"lowgraphic", &Main::lowgraphic},
  };
  // Distinct values, so a key wired to the wrong field shows.
  double value = 11;
  // The 26 keys get 11 to 36 in table order; start_power, the seventh, gets 17. None of these
  // equals a default such as 100, 300, 50 or 5, so a key that is not read shows as well. No
  // "ostime" is stored, so no offline bonus is added to the energy.
  for (const NumberField& n : numbers) put(n.key, number_text(value++));
  for (const FlagField& f : flags) put(f.key, "1");
  put("musicOn", "0");
  put("soundOn", "0");
  // The leading zeros show that the login is kept as text; read as a number it would become 42.
  put("login", "0042");

  start_game();
  // The count starts again at 11 and must walk the table in the same order as the loop that wrote
  // it.
  value = 11;
  for (const NumberField& n : numbers) EXPECT_EQ(main.*n.field, value++) << n.key;
  for (const FlagField& f : flags) EXPECT_TRUE(main.*f.field) << f.key;
  EXPECT_FALSE(main.musicOn);
  EXPECT_FALSE(main.soundOn);
  EXPECT_EQ(main.login, "0042");
  // The stored id is 36, far below the range new ids are drawn from, and it is still kept: a
  // readable id is not replaced.
  EXPECT_EQ(doc("gamecycleid"), number_text(main.game_cycle_id));
}

// Both stored values are valid numbers that differ from the fixed ones, so the test fails if
// either document is read into its field.
TEST_F(GameState, OfflineCapAndRateAreFixedWhateverTheStoreHolds) {
  put("timeoffline", "500000");
  put("rateoffline", "5");
  start_game();
  EXPECT_EQ(main.timeoffline, 216000);
  EXPECT_EQ(main.rateoffline, 100);
}

TEST_F(GameState, BadDocumentsGiveDefaultsAndAbsurdValuesAreUsedUnchanged) {
  put("energyNumber", "lots");
  // A negative number is still a number: it is taken as it stands and not clamped, as is the 1e300
  // below.
  put("start_power", "-50");
  put("maximum_power", std::string("\x01\x02", 2));
  put("timespeed", "1e300");
  // A flag document that cannot be read leaves the flag's own default, which is why "off" still
  // gives music on while "yes" gives everwin off.
  put("musicOn", "off");
  put("everwin", "yes");
  put("gamecycleid", "soon");
  start_game();
  EXPECT_EQ(main.energyNumber, 0);
  EXPECT_EQ(main.start_power, -50);
  EXPECT_EQ(main.maximum_power, 300);
  EXPECT_EQ(main.timespeed, 1e300);
  EXPECT_TRUE(main.musicOn);
  EXPECT_FALSE(main.everwin);
  // A store whose id is unreadable gets a new one, written over the bad document.
  EXPECT_GE(main.game_cycle_id, 1000000001);
  EXPECT_EQ(doc("gamecycleid"), number_text(main.game_cycle_id));
}

// An old plain "pass" document moves into the store before the credentials are read, replacing
// what the store held, and is gone afterwards.
TEST_F(GameState, PasswordComesFromTheCredentialStoreNotADocument) {
  put("pass", "plain");
  // The store and the document hold different passwords, so the result tells which of the two won.
  ASSERT_TRUE(rt::credential_set("pass", "secret"));
  start_game();
  EXPECT_EQ(main.pass, "plain");
  EXPECT_EQ(rt::credential_get("pass"), "plain");
  // doc() gives an optional, so this checks that the document no longer exists, not that it is
  // empty.
  EXPECT_FALSE(doc("pass"));
}

TEST_F(GameState, IndexedFamiliesLoadWithTheirDefaults) {
  put("price5", "");      // as a reset leaves it
  put("price7", "100");
  put("how_many_me3", "2");
  put("how_many_me_upgrade8", "4");
  put("how_many_me_star_upgrade1", "6");
  put("how_many_me_planet39", "1");
  put("planet_fact_2", "17");
  put("planet_fact_power2", "1");
  // Only the loading step is run here, not the whole start-up. The documents must be in place
  // before it.
  load_parameters();

  // The families are counted from 1: with 41 entries the last index is 41, not 40.
  EXPECT_EQ(main.t_ships_prices.size(), 41u);
  EXPECT_EQ(main.t_ships_prices[1], 5);
  // The empty document counts as no price, so the default for ship n, 5 to the power n, comes
  // back: 5 × 5 × 5 × 5 × 5 = 3125. Ship 7 has a stored price and keeps its 100.
  EXPECT_EQ(main.t_ships_prices[5], 3125);
  EXPECT_EQ(main.t_ships_prices[7], 100);
  EXPECT_EQ(main.t_ships_prices[41], std::pow(5.0, 41));
  EXPECT_EQ(main.t_ships.size(), 41u);
  EXPECT_EQ(main.t_ships[3], 2);
  // A member of a family without a document starts at 0, even when its neighbour has one.
  EXPECT_EQ(main.t_ships[4], 0);
  EXPECT_EQ(main.t_ups.size(), 8u);
  EXPECT_EQ(main.t_ups[8], 4);
  EXPECT_EQ(main.t_star_ups.size(), 8u);
  EXPECT_EQ(main.t_star_ups[1], 6);
  EXPECT_EQ(main.t_planets.size(), 39u);
  EXPECT_EQ(main.t_planets[39], 1);
  EXPECT_EQ(main.t_planets_fact[2], 17);
  EXPECT_EQ(main.t_planets_fact_power[2], 1);
  // Planet 3 has no stored power, so it is off, while planet 2 beside it is on.
  EXPECT_EQ(main.t_planets_fact_power[3], 0);
}

// The coefficient is 3 divided by the shorter side in inches, but at most 1: a side of 6 gives
// 0.5, while 2.5 would give 1.2 and is held at 1. Turning the display does not change it. A
// missing or zero size gives 1, and the simulator gives 0.75 whatever the size.
TEST(SizeCoeff, FromTheShorterSideOfTheDisplay) {
  struct SizeCase {
    std::optional<double> width, height;
    bool simulator;
    double coeff;
  };
  const SizeCase cases[] = {
      {5.4, 8.6, false, 3 / 5.4}, {8.6, 5.4, false, 3 / 5.4}, {2.5, 4.5, false, 1},
      {6, 10, false, 0.5},        {std::nullopt, std::nullopt, false, 1},
      {0, 0, false, 1},           {std::nullopt, std::nullopt, true, 0.75},
      {5.4, 8.6, true, 0.75},
  };
  for (const SizeCase& c : cases)
    EXPECT_DOUBLE_EQ(compute_size_coeff(c.width, c.height, c.simulator), c.coeff)
        << c.width.value_or(-1) << " x " << c.height.value_or(-1);
}

TEST_F(GameState, StartUpLogsTheSizeCoeffOfTheReportedDisplay) {
  // The size has to be reported before the start, which is when the coefficient is computed.
  rt::set_display_inches({5.4, 8.6});
  // Captures only what the start-up prints; the capture must be ended before the checks, so that
  // the text can be searched.
  testing::internal::CaptureStderr();
  start_game();
  std::string console = testing::internal::GetCapturedStderr();
  EXPECT_DOUBLE_EQ(size_coeff, 3 / 5.4);
  // The log shows the value rounded to 14 digits, so it is looked for as text, apart from the
  // comparison of the full value above.
  EXPECT_NE(console.find("size_loeff = 0.55555555555556\n"), std::string::npos) << console;
}

TEST(NewYear, LastSixAndFirstSixDaysOfTheYear) {
  // 361 and 6 are the inner edges of the period, and 366 occurs only in a leap year.
  for (int day : {361, 365, 366, 1, 6}) EXPECT_TRUE(is_new_year(day)) << day;
  // 360 and 7 lie one day outside those edges.
  for (int day : {360, 7, 8, 180, 318}) EXPECT_FALSE(is_new_year(day)) << day;
}

TEST_F(GameState, NewYearIsJudgedOnceAtStartUp) {
  // Day 365 must be set before the start, because the flag is worked out there from the clock's
  // day of the year.
  rt::use_simulated_clock(test::start_wall_clock, 365);
  start_game();
  EXPECT_TRUE(new_year);
}

}  // namespace
}  // namespace vx
