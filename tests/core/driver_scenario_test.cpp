// Scenarios through the real `vexilon --headless`: a documents directory prepared on disk, a
// script of driver commands in, one JSON answer per command out.
#include <fstream>

#include <nlohmann/json.hpp>

#include "../support/driver_process.h"
#include "support.h"

namespace vx {
namespace {

using nlohmann::json;

// Passed to the game process as its wall clock and used again to build the stored times, so both
// sides agree exactly on what "now" is.
constexpr double wall = test::start_wall_clock;

class Driver : public ::testing::Test {
 protected:
  // Runs the game headless with the options and the commands; returns one answer per line.
  std::vector<json> run(const std::vector<std::string>& options, const std::string& commands) {
    // Each call is a new process on the same documents directory, so it starts from whatever the
    // test put there. The fixed arguments come first and the test's own options follow.
    std::vector<std::string> args = {VX_GAME_EXE, "--headless", "--data", docs.path(),
                                     "--wall-clock", test_number(wall)};
    args.insert(args.end(), options.begin(), options.end());
    return test::run_driver_process(args, commands, scratch.path());
  }

  static std::string test_number(double x) { return number_text(x); }

  // Has to come before run(), because the game reads these documents as it starts.
  void put(const std::string& key, const std::string& content) {
    std::ofstream(docs.path() + "/" + key) << content;
  }

  test::TempDir docs;
  // Holds the settings file and is handed to the process helper, so that nothing but saved
  // documents lies in docs.
  test::TempDir scratch;
};

TEST_F(Driver, WelcomeBackAlertForTwoHoursAway) {
  // Two hours are 7200 s; at 10 energy per second that makes the 72000 expected below, well under
  // the offline cap of 216000 s.
  put("ostime", number_text(wall - 7200));
  put("Energy per sec", "10");
  put("bonusseconds", "1000");
  auto a = run({}, "alerts\nget main.energyNumber\nget doc.ostime\npress-alert 1\nalerts\n");
  ASSERT_EQ(a.size(), 5u);
  ASSERT_EQ(a[0]["alerts"].size(), 1u);
  EXPECT_EQ(a[0]["alerts"][0]["title"], "Welcome back");
  EXPECT_EQ(a[0]["alerts"][0]["message"], "Welcome back! Your bonus: \n\n72 000    energy");
  EXPECT_EQ(a[0]["alerts"][0]["buttons"], json::array({"OK"}));
  EXPECT_EQ(a[1]["value"], 72000);
  // The stored time has already moved from two hours ago to now when the commands are answered.
  EXPECT_EQ(a[2]["value"], number_text(wall));
  // a[3] answers the button press; after it the list of alerts is empty.
  EXPECT_TRUE(a[4]["alerts"].empty());
}

TEST_F(Driver, ResumeBonusUnderTheConfiguredTitleAndSuspendSave) {
  std::string settings = scratch.path() + "/settings.json";
  std::ofstream(settings) << R"({"resumeBonusTitle": "Back again"})";
  put("Energy per sec", "2");
  put("bonusseconds", "100000");
  // The order matters: the suspend stores the time, the clock then jumps 7200 s, and the resume
  // pays for the gap, 7200 × 2 = 14400.
  auto a = run({"--settings", settings},
               "alerts\nsuspend\nget doc.ostime\nwall-clock " + number_text(wall + 7200) +
                   "\nresume\nalerts\nget main.energyNumber\n");
  ASSERT_EQ(a.size(), 7u);
  EXPECT_TRUE(a[0]["alerts"].empty());  // no "ostime" yet: no bonus at this start
  EXPECT_EQ(a[2]["value"], number_text(wall));
  ASSERT_EQ(a[5]["alerts"].size(), 1u);
  EXPECT_EQ(a[5]["alerts"][0]["title"], "Back again");
  EXPECT_EQ(a[6]["value"], 14400);
}

// The hour runs in the sub-universe mode, where no meteor or alien comes to steal from it.
TEST_F(Driver, FirstRunPathsAndAnHourOfIncome) {
  // Commands that set or advance answer too, so they take up places in the array: a[3] to a[5]
  // belong to the two sets and the advance, and the energy is read at a[6].
  auto a = run({}, "get doc.gamecycleid\nget main.timeoffline\nget main.musicOn\n"
                   "set global.switch_to_subuniverse true\n"
                   "set main.addEnergyOnSec 1000000\nadvance 3600000\nget main.energyNumber\n"
                   "get doc.energyNumber\nget main.seconds\nfind energy_caption\n"
                   "get main.t_ships_prices[2]\nset main.t_ships[4] 3\nget main.t_ships[4]\n"
                   "set doc.stars 12\nget doc.stars\nset doc.stars null\nget doc.stars\n");
  ASSERT_EQ(a.size(), 17u);
  double id = std::stod(a[0]["value"].get<std::string>());
  EXPECT_GE(id, 1000000001);
  EXPECT_LE(id, 2000000000);
  EXPECT_EQ(a[1]["value"], 216000);
  EXPECT_EQ(a[2]["value"], true);
  // 3600 s at 1000000 per second. The sum is built up over many ticks, so it is compared with a
  // tolerance for rounding.
  EXPECT_DOUBLE_EQ(a[6]["value"].get<double>(), 3.6e9);
  // The 60th autosave falls on the last moment, just before that moment's tick.
  EXPECT_EQ(a[7]["value"], "3599800000");
  EXPECT_NEAR(a[8]["value"].get<double>(), 3600, 1e-6);
  EXPECT_EQ(a[9]["text"], "3.6 bln");
  // The second ship's default price, 5 squared.
  EXPECT_EQ(a[10]["value"], 25);
  EXPECT_EQ(a[12]["value"], 3);
  EXPECT_EQ(a[14]["value"], "12");
  // Setting a document to null removes it, and reading it then gives null, not an empty text or 0.
  EXPECT_TRUE(a[16]["value"].is_null());
}

TEST_F(Driver, StoredOddValuesAndBadCommandsDoNotStopTheGame) {
  put("timeoffline", "500000");
  // A very long run of digits with letters behind it does not count as a number, so the energy
  // starts at 0.
  put("energyNumber", std::string(100000, '9') + "junk");
  put("start_power", "-5");
  auto a = run({}, "get main.timeoffline\nget main.energyNumber\nget main.start_power\n"
                   "get main.nosuchfield\nset main.energyNumber \"lots\"\nset main.player_ship 1\n"
                   "get main.t_ships[x]\nget main.energyNumber\n");
  ASSERT_EQ(a.size(), 8u);
  EXPECT_EQ(a[0]["value"], 216000);
  EXPECT_EQ(a[1]["value"], 0);
  EXPECT_EQ(a[2]["value"], -5);
  // In turn: an unknown field, a text for a number, a number for player_ship, and an index that is
  // not a number. Each gets an error in its own place, so the answers stay in step with the
  // commands.
  for (int i : {3, 4, 5, 6}) EXPECT_TRUE(a[i].contains("error")) << a[i];
  // The refused "lots" left the energy as it was.
  EXPECT_EQ(a[7]["value"], 0);
}

TEST_F(Driver, RussianLocaleAndNewYearDate) {
  auto a = run({"--locale", "ru_RU", "--date", "2023-12-31"},
               "get global.language\nget global.new_year\nfind energy_caption\n");
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0]["value"], "ru");
  EXPECT_EQ(a[1]["value"], true);
  // With no energy yet the caption shows a prompt where it would show an amount, so the chosen
  // language can be read from it.
  EXPECT_EQ(a[2]["text"], "Нажми на корабль");
}

}  // namespace
}  // namespace vx
