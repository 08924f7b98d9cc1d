// The save-key table's answers to the code that writes keys, and the one-time explanations
// guarded by the "ever" flags.
#include <stdexcept>

#include "support.h"

namespace vx {
namespace {

using test::GameTest;

// Checks the lookups that turn a member pointer of Main into its document key, then saveFlag and
// first_time_alert, which take such a pointer to save a flag.
class SaveKeys : public GameTest {};

TEST_F(SaveKeys, EveryFieldOfTheTableAnswersItsOwnKey) {
  for (const NumberKey& row : number_keys()) {
    // Rows without a field have no member to look up.
    if (row.field) {
      EXPECT_STREQ(save_field(row.field), row.key);
    }
  }
  for (const FlagKey& row : flag_keys()) EXPECT_STREQ(save_flag(row.field), row.key);
  // Compares addresses: save_family must return the table's own row, not a copy.
  for (const FamilyKey& family : family_keys()) EXPECT_EQ(&save_family(family.list), &family);
  // The loops compare the table with itself; these literals pin key texts that differ from the
  // member names.
  EXPECT_STREQ(save_field(&Main::addEnergyOnSec), "Energy per sec");
  EXPECT_STREQ(save_field(&Main::increase_power_var), "increase_power");
  EXPECT_EQ(family_key(save_family(&Main::t_ships_prices), 7), "price7");
}

// All three lookups throw for a member their table lacks, so it cannot be saved under a wrong key.
TEST_F(SaveKeys, AFieldWithoutAKeyIsAProgrammingError) {
  EXPECT_THROW(save_field(&Main::universSize), std::logic_error);
  EXPECT_THROW(save_field(&Main::clicks_count), std::logic_error);
  EXPECT_THROW(save_flag(&Main::wasreset), std::logic_error);
  EXPECT_THROW(save_family(&Main::t_planets_when_to_craft), std::logic_error);
}

TEST_F(SaveKeys, SaveFlagWritesTheLiveValueAsOneOrZero) {
  main.soundOn = true;
  saveFlag(&Main::soundOn);
  EXPECT_EQ(doc("soundOn"), "1");
  main.soundOn = false;
  saveFlag(&Main::soundOn);
  EXPECT_EQ(doc("soundOn"), "0");
}

TEST_F(SaveKeys, AFirstTimeAlertShowsOnceEverAndSavesItsFlag) {
  language = "ru";
  // The pair holds the Russian text first, the English second.
  EXPECT_TRUE(first_time_alert(&Main::everstar, "star", {"Звёзды", "Stars"}));
  EXPECT_TRUE(main.everstar);
  EXPECT_EQ(doc("everstar"), "1");
  std::vector<rt::AlertInfo> alerts = rt::open_alerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title, "star");
  EXPECT_EQ(alerts[0].message, "Звёзды");
  EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"OK"});

  EXPECT_FALSE(first_time_alert(&Main::everstar, "star", {"Звёзды", "Stars"}));
  EXPECT_EQ(rt::open_alerts().size(), 1u);

  // A flag read as set at start-up keeps the alert away for good.
  put("evermeteor", "1");
  start_game();
  // Drops the alerts opened so far, so that the final check concerns the meteor call alone.
  rt::clear_alerts();
  EXPECT_FALSE(first_time_alert(&Main::evermeteor, "meteor", {"М", "M"}));
  EXPECT_TRUE(rt::open_alerts().empty());
}

}  // namespace
}  // namespace vx
