// The save table: its form, a save and a load through a real server, odd records and answers,
// and the silent achievement sync.
#include <cmath>

#include "online_support.h"

namespace vx::test {
namespace {

using SaveTableTest = OnlineTest;
using ordered = nlohmann::ordered_json;

// Listed in the order in which the table writes them, as table_order() appends this array as it
// stands. Moving a name here changes what the test demands.
const char* const scalar_names[] = {
    "energyNumber",        "energyNumberEver",      "addEnergyOnSec",    "seconds",
    "start_power",         "maximum_power",         "increase_power_var", "miltiply_army_power",
    "miltiply_science_cost", "cost_acseleration",   "miltiply_planet_cost", "repiter_rate",
    "timespeed",           "timeoffline",           "rateoffline",       "secoftimeacs",
    "timeacsrate",         "planetbombingenergy",   "aliendamage",       "alienfreez",
    "alienblast",          "alienpoison",           "aliendeath",        "aliendrop"};
// These close the table. Unlike the scalars above, they are written as the numbers 0 and 1.
const char* const achievement_names[] = {"achievPirate",   "achievTrader",       "achievBomber",
                                         "achievDefencer", "achievDefencerFlag", "achievShinobi",
                                         "achievShinobiFlag"};

// Builds the full list of keys the table must have, in order: stars and the "ever" flags, the
// scalars, the cycle id, the craft counts, the numbered families and the achievements.
std::vector<std::string> table_order() {
  std::vector<std::string> keys = {"stars",       "everwin",     "everalien",
                                   "everseparatist", "evermeteor", "evercraft",
                                   "everfactory", "everlaboratory", "everlongtap", "everstar"};
  keys.insert(keys.end(), std::begin(scalar_names), std::end(scalar_names));
  keys.push_back("game_cycle_id");
  // The craft keys come from the live catalogue, so the start-up must have registered it before
  // this is called. A key carries the item's id, not its place: the item at 13 is written as
  // craft_35.
  for (const auto& item : main.crafttable) keys.push_back("craft_" + std::to_string(item->id));
  // Each family is numbered from 1 to its count, and the number is joined straight to the prefix.
  // This gives planet_fact_39 with an underscore, but planet_fact_power39 without one.
  const std::pair<const char*, int> families[] = {
      {"price", 41},      {"how_many_me", 41}, {"how_many_me_upgrade", 8}, {"how_many_me_star_upgrade", 8},
      {"how_many_me_planet", 39}, {"planet_fact_", 39}, {"planet_fact_power", 39}};
  for (const auto& [prefix, count] : families)
    for (int i = 1; i <= count; ++i) keys.push_back(prefix + std::to_string(i));
  keys.insert(keys.end(), std::begin(achievement_names), std::end(achievement_names));
  return keys;
}

// Fills the game with values that each show one rule of the form, then checks the order of the
// keys and the text of the values separately.
TEST_F(SaveTableTest, TableCarriesEveryFieldInOrderAndInItsForm) {
  start_online_game();
  main.stars = 2.5;
  main.energyNumber = 1.0 / 3;
  main.secoftimeacs = 12.34567;
  main.everwin = true;
  main.t_ships[2] = 4;
  // With its price gone, ship 3 shows what the table writes for a missing entry.
  main.t_ships_prices.erase(3);
  main.t_ships[1001] = 1;  // bonus flagships stay off the table
  craft_at(13)->count = 7;
  main.achievPirate = true;
  main.achievShinobiFlag = true;
  main.game_cycle_id = 1234567890;

  // The ordered JSON type keeps the keys as they were written. The plain one sorts them, which
  // would hide a wrong order.
  ordered table = ordered::parse(makeSaveTable());
  std::vector<std::string> keys;
  for (const auto& [key, value] : table.items()) keys.push_back(key);
  EXPECT_EQ(keys, table_order());

  EXPECT_EQ(table["stars"], "2.500000");
  // Numbers are strings with six decimals, of which only four carry digits: a third becomes
  // 0.333300. The rest is cut off, not rounded, as 12.34567 gives 12.345600 and not 12.345700.
  EXPECT_EQ(table["energyNumber"], "0.333300");
  EXPECT_EQ(table["secoftimeacs"], "12.345600");
  EXPECT_EQ(table["start_power"], "100.000000");
  // The "ever" flags are JSON booleans, while the achievements below are numbers. The JSON library
  // does not hold true equal to 1, so these comparisons check the type as well.
  EXPECT_EQ(table["everwin"], true);
  EXPECT_EQ(table["everalien"], false);
  EXPECT_EQ(table["game_cycle_id"], "1234567890");
  EXPECT_EQ(table["craft_35"], "7.000000");
  EXPECT_EQ(table["how_many_me2"], "4.000000");
  EXPECT_EQ(table["price1"], "5.000000");
  // The type is checked apart from the value, because 0 and 0.0 compare equal. A missing price is
  // the bare integer 0, not the string "0.000000".
  EXPECT_TRUE(table["price3"].is_number_integer() && table["price3"] == 0) << table["price3"];
  EXPECT_EQ(table["achievPirate"], 1);
  EXPECT_EQ(table["achievTrader"], 0);
  EXPECT_EQ(table["achievShinobiFlag"], 1);
}

// A game worth saving: every kind of field away from its default.
void play_a_while() {
  main.stars = 17;
  // A fifth decimal, which the save drops, so the load can bring back only 123456.7891.
  main.energyNumber = 123456.78912;
  main.energyNumberEver = 5e20;
  main.addEnergyOnSec = 42.5;
  main.seconds = 3600;
  main.start_power = 150;
  main.cost_acseleration = 40;
  main.secoftimeacs = 30;
  main.timeacsrate = 2;
  main.aliendrop = 3;
  main.everwin = true;
  main.everstar = true;
  main.t_ships[7] = 3;
  main.t_ships_prices[7] = 123456;
  // A ship without a price, to see what a save and a load make of it.
  main.t_ships_prices.erase(9);
  main.t_ups[2] = 4;
  main.t_star_ups[8] = 1;
  // Planet 39 and star upgrade 8 are the last of their families, so a loop that ends one short
  // would lose them.
  main.t_planets[39] = 1;
  main.t_planets_fact[39] = 13;
  main.t_planets_fact_power[39] = 1;
  craft_at(13)->count = 5;
  // Differs from the new account's balance of 0, so the test can tell whether the record or the
  // server has the last word on this count.
  craft_at(49)->count = 6;
  craft_at(58)->count = 2;
  main.achievTrader = true;
  main.achievDefencerFlag = true;
  // Set in memory only. The store keeps its earlier id, which lets the test tell apart the
  // record's id, the stored one and the one drawn later.
  main.game_cycle_id = 1555555555;
  main.t_ships[1001] = 1;
  main.flagman = 1001;
}

TEST_F(SaveTableTest, ALoadBringsTheSavedGameBack) {
  start_server();
  start_online_game();
  log_in_as("Ann42", "pw1");
  // Read before anything changes, to show later that the load's reset has put a new id in the
  // store.
  std::optional<std::string> stored_cycle = doc("gamecycleid");
  play_a_while();
  saveSave(main.login, main.pass);
  deliver();
  EXPECT_EQ(take_alerts(),
            std::vector<std::string>{
                "ok|You successfully saved progress. Now you can restore it on any device."});

  // Empties the game between the save and the load, so that the values found afterwards come from
  // the record. Craft 58 outlives the reset and proves nothing about the load.
  full_reset();
  deliver();
  EXPECT_EQ(main.stars, 0);
  EXPECT_EQ(main.t_ships[7], 0);
  EXPECT_EQ(craft_at(58)->count, 2) << "subuniverse ships outlive a reset";
  loadSave(main.login, main.pass);
  // Lets in the record and also the answer to the balance read that the load sends in turn. The
  // last check of this test depends on both.
  deliver();
  EXPECT_EQ(take_alerts(), std::vector<std::string>{"ok|Progress successfully loaded."});

  EXPECT_EQ(main.stars, 17);
  EXPECT_EQ(main.energyNumber, 123456.7891);
  EXPECT_DOUBLE_EQ(main.energyNumberEver, 5e20);
  EXPECT_EQ(main.addEnergyOnSec, 42.5);
  EXPECT_EQ(main.seconds, 3600);
  EXPECT_EQ(main.start_power, 150);
  EXPECT_EQ(main.cost_acseleration, 40);
  EXPECT_EQ(main.secoftimeacs, 30);
  EXPECT_EQ(main.timeacsrate, 2);
  EXPECT_EQ(main.aliendrop, 3);
  EXPECT_TRUE(main.everwin && main.everstar);
  EXPECT_EQ(main.t_ships[7], 3);
  // The price is set apart from the count, and both must come back: 3 ships at 123456.
  EXPECT_EQ(main.t_ships_prices[7], 123456);
  EXPECT_EQ(main.t_ships_prices[9], 0) << "a ship without a price comes back as price 0";
  EXPECT_EQ(main.t_ups[2], 4);
  EXPECT_EQ(main.t_star_ups[8], 1);
  EXPECT_EQ(main.t_planets[39], 1);
  EXPECT_EQ(main.t_planets_fact[39], 13);
  EXPECT_EQ(main.t_planets_fact_power[39], 1);
  EXPECT_EQ(craft_at(13)->count, 5);
  EXPECT_EQ(craft_at(58)->count, 2);
  EXPECT_TRUE(main.achievTrader && main.achievDefencerFlag);
  EXPECT_EQ(main.game_cycle_id, 1555555555);
  // The record carries no bonus flagship and no flagship choice: the load's reset cleared them.
  EXPECT_EQ(main.t_ships[1001], 0);
  EXPECT_EQ(doc("how_many_me1001"), "0");
  EXPECT_EQ(main.flagman, 0);
  EXPECT_EQ(doc("flagman"), "0");

  // The store holds the loaded game, except the cycle id and the time acceleration left.
  const std::pair<const char*, std::string> documents[] = {
      {"stars", "17"},           {"energyNumber", "123456.7891"}, {"Energy per sec", "42.5"},
      {"start_power", "150"},    {"how_many_me7", "3"},           {"price7", "123456"},
      {"price9", "0"},           {"how_many_me_upgrade2", "4"},   {"planet_fact_39", "13"},
      {"craft_35", "5"},         {"craft_58", "2"},               {"achievTrader", "1"},
      {"achievDefencerFlag", "1"}, {"winboss", "0"},
      {"ostime", number_text(std::floor(rt::wall_clock()))}};
  // The documents are checked apart from the fields in memory, since a load has to update both and
  // the next start reads the store.
  for (const auto& [key, content] : documents) EXPECT_EQ(doc(key), content) << key;
  // These two came back in memory, as 30 and true, but the load leaves no document for them.
  EXPECT_FALSE(doc("secoftimeacs"));
  EXPECT_FALSE(doc("everwin"));
  // The record's id is in force for this run; the store keeps the one the load's reset drew.
  std::optional<double> stored_now = loadData("gamecycleid");
  // Must stop the test when nothing is stored, as the lines below read the value.
  ASSERT_TRUE(stored_now);
  EXPECT_NE(*stored_now, 1555555555);
  EXPECT_NE(doc("gamecycleid"), stored_cycle);
  EXPECT_GE(*stored_now, 1000000001);
  EXPECT_LE(*stored_now, 2000000000);

  // The load asked the server for the balance at once: the count is the server's, not the
  // record's.
  EXPECT_EQ(craft_at(49)->count, 0);
}

TEST_F(SaveTableTest, ARecordWithoutACycleIdGetsAFreshOne) {
  start_server();
  start_online_game();
  log_in_as("Ann42", "pw1");
  // Set in memory and in the store, because the test checks that the load leaves both alone.
  main.achievPirate = true;
  saveData("achievPirate", 1);
  // Posted past the game, because the game's own table has a cycle id and this case needs a record
  // without one. Stars alone is enough to count as a record.
  ASSERT_EQ(post("/vexilon/try_save.php",
                 {{"login", "Ann42"}, {"pass", "pw1"}, {"save", R"({"stars":"3.000000"})"}}),
            "ok");
  // Kept to show that the load draws a new id and does not carry on with the running cycle.
  double before = main.game_cycle_id;

  loadSave(main.login, main.pass);
  deliver();
  EXPECT_EQ(take_alerts(), std::vector<std::string>{"ok|Progress successfully loaded."});
  EXPECT_EQ(main.stars, 3);
  EXPECT_NE(main.game_cycle_id, before);
  EXPECT_GE(main.game_cycle_id, 1000000001);
  EXPECT_LE(main.game_cycle_id, 2000000000);
  // The drawn id is both in force and stored here, while an id given by the record is in force
  // only.
  EXPECT_EQ(doc("gamecycleid"), number_text(main.game_cycle_id));
  // No achievement fields: the device's achievements stay as they were.
  EXPECT_TRUE(main.achievPirate);
  EXPECT_EQ(doc("achievPirate"), "1");
}

TEST_F(SaveTableTest, OddFieldsFollowTheirRulesAndNothingBecomesNaN) {
  start_online_game();
  // The starting values differ from one another and from zero, so a field that was kept can be
  // told from one that was cleared or mixed up with another.
  main.stars = 11;
  main.energyNumber = 22;
  main.addEnergyOnSec = 33;
  main.seconds = 44;
  main.timespeed = 3;
  main.aliendrop = 4;
  main.everwin = true;
  double cycle_before = main.game_cycle_id;
  // Each field gets a value of the wrong type, out of range or oddly written, next to a few good
  // ones, so one bad field must not stop the others from being taken.
  Json record = {
      {"stars", Json::array({1})},    {"energyNumber", {{"a", 1}}}, {"addEnergyOnSec", "1e400"},
      {"seconds", "12abc"},           {"start_power", " 150 "},     {"maximum_power", 400},
      {"repiter_rate", "-2.5"},       {"timespeed", nullptr},       {"secoftimeacs", "5.000000"},
      {"aliendrop", true},            {"everwin", "yes"},           {"everalien", 1},
      {"evermeteor", true},           {"craft_1", "-5"},            {"craft_2", true},
      {"craft_4", "1e400"},           {"price1", nullptr},          {"price2", "abc"},
      {"price3", "0"},                {"how_many_me1", "-3"},       {"how_many_me2", Json::array()},
      {"game_cycle_id", {{"x", 1}}},  {"achievPirate", "1"},        {"achievTrader", 1},
      {"achievBomber", 2}};
  // Called directly, without a server, as only the reading of the fields is tested.
  applySaveTable(record);

  // Unreadable scalars keep their value; readable ones, negative too, are taken.
  EXPECT_EQ(main.stars, 11);
  EXPECT_EQ(main.energyNumber, 22);
  EXPECT_EQ(main.addEnergyOnSec, 33);
  // "12abc" is refused as a whole and not read as 12, whereas the blanks in " 150 " below do no
  // harm.
  EXPECT_EQ(main.seconds, 44);
  EXPECT_EQ(main.timespeed, 3);
  EXPECT_EQ(main.aliendrop, 4);
  EXPECT_EQ(main.start_power, 150);
  EXPECT_EQ(main.maximum_power, 400);
  EXPECT_EQ(main.repiter_rate, -2.5);
  EXPECT_EQ(main.secoftimeacs, 5);
  // "yes" is no boolean, so the flag stays on, and the number 1 does not switch everalien on. Only
  // evermeteor, given as true, is taken.
  EXPECT_TRUE(main.everwin);
  EXPECT_FALSE(main.everalien);
  EXPECT_TRUE(main.evermeteor);
  // Counts and levels the record does not give in numbers are 0.
  EXPECT_EQ(craft_at(1)->count, -5);
  // Three ways to give no number end alike: craft_2 is true, craft_3 is absent and craft_4
  // overflows. Unlike the scalars, which keep their value, counts fall to 0, and that 0 is stored
  // too. A negative count is taken as it is.
  EXPECT_EQ(craft_at(2)->count, 0);
  EXPECT_EQ(craft_at(3)->count, 0);
  EXPECT_EQ(craft_at(4)->count, 0);
  EXPECT_EQ(doc("craft_4"), "0");
  EXPECT_EQ(main.t_ships[1], -3);
  EXPECT_EQ(main.t_ships[2], 0);
  // A price the record does not give is left as it was, and not written.
  EXPECT_EQ(main.t_ships_prices[1], 5);
  // Prices 1 and 2 are null and "abc", so 5 and 25 stay. Price 3 is a readable "0", which counts
  // as given and is written.
  EXPECT_EQ(main.t_ships_prices[2], 25);
  EXPECT_FALSE(doc("price1"));
  EXPECT_EQ(doc("price3"), "0");
  // An id that is an object is treated like a missing one: a fresh id is drawn and stored.
  EXPECT_NE(main.game_cycle_id, cycle_before);
  EXPECT_EQ(doc("gamecycleid"), number_text(main.game_cycle_id));
  // An achievement is earned only by the number 1.
  EXPECT_FALSE(main.achievPirate);
  EXPECT_TRUE(main.achievTrader);
  EXPECT_FALSE(main.achievBomber);
  // The store takes the record's number even where nothing is earned: 2 is kept as "2", while the
  // string "1" is stored as 0. An achievement absent from a record that has others is stored as 0
  // as well.
  EXPECT_EQ(doc("achievPirate"), "0");
  EXPECT_EQ(doc("achievTrader"), "1");
  EXPECT_EQ(doc("achievBomber"), "2");
  EXPECT_EQ(doc("achievDefencer"), "0");

  // 1e400 would turn into infinity if it were let through, and the check for finite values catches
  // that along with NaN.
  for (double value : {main.stars, main.energyNumber, main.energyNumberEver, main.addEnergyOnSec,
                       main.seconds, main.start_power, main.maximum_power, main.increase_power_var,
                       main.repiter_rate, main.timespeed, main.secoftimeacs, main.timeacsrate,
                       main.planetbombingenergy, main.aliendrop, main.game_cycle_id})
    EXPECT_TRUE(std::isfinite(value));
}

TEST_F(SaveTableTest, AnAnswerThatIsNoRecordChangesNothing) {
  std::string binary;
  // Every byte value once, including zero and bytes that are not valid UTF-8.
  for (int b = 0; b < 256; ++b) binary += static_cast<char>(b);
  // These fall into three groups: text that is not JSON, valid JSON that is not an object, such as
  // [1,2] and 5, and objects spoilt by an overflow, a bad byte or a missing end. Each must end in
  // the same alert.
  const std::string answers[] = {
      "no", "", std::string(10 * 1024 * 1024, 'x'), binary, "[1,2]", "\"text\"", "5",
      std::string(100000, '[') + std::string(100000, ']'), R"({"stars":1e400})",
      "{\"stars\":\"\xc3\x28\"}", "{\"stars\":\"3.000000\""};
  start_online_game();
  main.login = "Ann42";
  main.pass = "pw1";
  main.stars = 9;
  // The same 9 goes into memory and the store, so a change to either one shows.
  saveData("stars", 9);
  for (const std::string& answer : answers) {
    ScriptedPeer peer([answer](const ScriptedPeer::Request&) { return answer; });
    use_port(peer.port());
    loadSave(main.login, main.pass);
    deliver();
    // The comparison is with the whole list, so a second alert for one answer would fail as well.
    EXPECT_EQ(take_alerts(), std::vector<std::string>{"error|Saves not exist or corrupted."})
        << answer.substr(0, 40);
    EXPECT_EQ(main.stars, 9);
    EXPECT_EQ(doc("stars"), "9");
  }
}

// ---- Achievement sync --------------------------------------------------------------------------

Json server_achievements(int pirate, int trader, int defencer_flag) {
  // Gives a value to all seven achievements, of which only the three that the sync test looks at
  // can vary.
  return {{"achievPirate", pirate}, {"achievTrader", trader}, {"achievBomber", 0},
          {"achievDefencer", 0},    {"achievDefencerFlag", defencer_flag},
          {"achievShinobi", 0},     {"achievShinobiFlag", 0}};
}

TEST_F(SaveTableTest, SyncKeepsWhatWasEarnedHereButStoresTheServersValues) {
  start_server();
  start_online_game();
  log_in_as("Ann42", "pw1");
  // Earned here while the server's record says 0, which is the conflict this test is about.
  main.achievPirate = true;
  saveData("achievPirate", 1);
  ASSERT_EQ(post("/vexilon/try_save.php", {{"login", "Ann42"},
                                           {"pass", "pw1"},
                                           {"save", server_achievements(0, 1, 1).dump()}}),
            "ok");

  loadAchievState(main.login, main.pass);
  deliver();
  // The sync uses the same stored record as a full load but must stay silent, since the refresh
  // repeats it every minute.
  EXPECT_TRUE(take_alerts().empty());
  EXPECT_TRUE(main.achievPirate) << "earned on this device: kept for this run";
  EXPECT_TRUE(main.achievTrader);
  EXPECT_FALSE(main.achievDefencerFlag) << "the per-cycle flags are stored only";
  // Memory and store part here: the server's 0 is stored although the achievement stays on in
  // memory. The reverse holds for achievDefencerFlag, whose 1 is stored while memory stays off.
  EXPECT_EQ(doc("achievPirate"), "0");
  EXPECT_EQ(doc("achievTrader"), "1");
  EXPECT_EQ(doc("achievDefencerFlag"), "1");
  EXPECT_EQ(doc("achievShinobiFlag"), "0");
}

TEST_F(SaveTableTest, SyncWithoutAchievementsInTheRecordDoesNothing) {
  start_online_game();
  main.achievPirate = true;
  saveData("achievPirate", 1);
  // The first record lacks achievPirate, and without it even the trader's 1 is ignored. The other
  // two are no objects, and the string equals the key's name, so finding that text in a record
  // must not be enough.
  for (const Json& record : {Json{{"achievTrader", 1}}, Json::array({1}), Json("achievPirate")}) {
    applyAchievStateTable(record);
    EXPECT_TRUE(main.achievPirate);
    EXPECT_FALSE(main.achievTrader) << record.dump();
    EXPECT_EQ(doc("achievPirate"), "1");
    // Nothing may be written at all: the document has to be absent, not "0".
    EXPECT_FALSE(doc("achievTrader"));
  }
}

}  // namespace
}  // namespace vx::test
