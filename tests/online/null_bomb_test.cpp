// The null-bomb against a real server: a run grants exactly one dark energy, records the ended
// cycle, resets the game and uploads it twice; a launch while a run is marked, or while logged
// out, only turns back into a Universe Core; a run refused for a finished cycle, or cut off by
// the network, grants nothing and lets the next launch try again.
#include "craft/craft.h"
#include "online_support.h"

namespace vx::test {
namespace {

const std::string saved_alert =
    "ok|You successfully saved progress. Now you can restore it on any device.";

class NullBombTest : public LoggedInTest {
 protected:
  // The Launch button: one Null-bomb taken, then the launch.
  static void launch() {
    NULLBOMB->count = 1;
    NULLBOMB->count -= 1;
    launchNullBomb(*NULLBOMB);
  }
  // Runs the clock on by ms, letting every answer in after each tenth of a second, as the
  // driver's frames do.
  void run_for(double ms) {
    for (double left = ms; left > 0; left -= 100) {
      advance(std::min(left, 100.0));
      deliver();
    }
  }
  std::vector<double> finished_cycles() {
    std::vector<double> ids;
    Json list = Json::parse(
        post("/vexilon/try_load_game_cycles.php", {{"login", "Ann42"}, {"pass", "pw1"}}));
    for (const Json& id : list) ids.push_back(*json_number(id));
    return ids;
  }
  // The server allows a player's own +1 once in a quarter of an hour.
  static void let_a_raise_through() { advance_server_clock(16 * 60 * 1000); }
};

TEST_F(NullBombTest, ARunGrantsOneDarkEnergyRecordsTheCycleResetsAndUploadsTwice) {
  raise_balance_to(2);
  let_a_raise_through();
  double ended = main.game_cycle_id;
  main.energyNumber = 5e30;
  main.stars = 40;

  launch();
  EXPECT_EQ(UNIVERSECORE->count, 1) << "the bomb is a Universe Core until the balance is read";
  deliver();
  EXPECT_EQ(UNIVERSECORE->count, 0);
  EXPECT_EQ(NULLBOMB->count, 0);
  EXPECT_TRUE(main.achievPirate && main.achievTrader) << "this cycle kept their restrictions";
  EXPECT_EQ(server_balance(), "2") << "nothing is written before 100 ms";

  run_for(100);
  EXPECT_EQ(server_balance(), "3");
  EXPECT_EQ(finished_cycles(), std::vector<double>{ended});
  EXPECT_EQ(main.energyNumber, 5e30) << "the reset waits for 500 ms";

  run_for(400);
  EXPECT_EQ(main.energyNumber, 0);
  EXPECT_EQ(main.stars, 0);
  EXPECT_NE(main.game_cycle_id, ended);
  EXPECT_EQ(DARKENERGY->count, 3);

  run_for(1500);
  Json upload = Json::parse(post("/vexilon/try_load.php", {{"login", "Ann42"}, {"pass", "pw1"}}));
  EXPECT_EQ(upload["game_cycle_id"], number_text(main.game_cycle_id)) << "the new game went up";
  EXPECT_EQ(upload["energyNumber"], "0.000000");
  EXPECT_EQ(upload["craft_49"], "3.000000");

  run_for(2000);
  EXPECT_EQ(take_alerts(), (std::vector<std::string>{saved_alert, saved_alert, saved_alert}))
      << "the cycle write and the two uploads";
  EXPECT_EQ(server_balance(), "3") << "exactly one dark energy";
  EXPECT_EQ(finished_cycles().size(), 1u);

  // The new cycle can be rewarded in its turn; the ended one cannot.
  let_a_raise_through();
  launch();
  run_for(5000);
  EXPECT_EQ(server_balance(), "4");
  EXPECT_EQ(finished_cycles().size(), 2u);
}

TEST_F(NullBombTest, ALaunchWhileARunIsMarkedOnlyTurnsBackIntoACore) {
  let_a_raise_through();
  launch();
  deliver();
  run_for(1000);  // after the reset, before the first upload clears the mark
  launch();
  EXPECT_EQ(UNIVERSECORE->count, 1);
  run_for(4000);
  EXPECT_EQ(UNIVERSECORE->count, 1) << "the second bomb stays a Universe Core";
  EXPECT_EQ(server_balance(), "1") << "one run, one dark energy";
  EXPECT_EQ(finished_cycles().size(), 1u);
}

TEST_F(NullBombTest, ALaunchWhileLoggedOutGrantsNothingAndResetsNothing) {
  let_a_raise_through();
  std::optional<std::string> login = main.login;
  main.login.reset();
  main.energyNumber = 77;
  double cycle = main.game_cycle_id;
  launch();
  run_for(5000);
  EXPECT_EQ(UNIVERSECORE->count, 1);
  EXPECT_EQ(main.energyNumber, 77);
  EXPECT_EQ(main.game_cycle_id, cycle);
  EXPECT_TRUE(take_alerts().empty());

  // Logged in again, the next bomb runs.
  main.login = login;
  EXPECT_EQ(server_balance(), "0");
  launch();
  run_for(5000);
  EXPECT_EQ(server_balance(), "1");
}

// A refused run used to leave its mark for the rest of the app's run, so no later launch could
// ever be rewarded; the mark now goes with the failure.
TEST_F(NullBombTest, ARefusedRunKeepsTheCoreAndTheNextLaunchTriesAgain) {
  let_a_raise_through();
  ASSERT_EQ(
      post("/vexilon/try_save_game_cycles.php",
           {{"login", "Ann42"},
            {"pass", "pw1"},
            {"game_cycles", Json::array({static_cast<long long>(main.game_cycle_id)}).dump()}}),
      "ok");
  main.energyNumber = 77;
  launch();
  run_for(5000);
  std::vector<std::string> alerts = take_alerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_TRUE(alerts[0].starts_with("Hack|This gamecycle already was finished.")) << alerts[0];
  EXPECT_EQ(UNIVERSECORE->count, 1) << "one Universe Core more, one Null-bomb less";
  EXPECT_EQ(main.energyNumber, 77) << "nothing was reset";
  EXPECT_EQ(server_balance(), "0");

  // A load or a reset starts a cycle that can be rewarded: the same run tries again.
  main.game_cycle_id += 1;
  launch();
  run_for(5000);
  EXPECT_EQ(server_balance(), "1");
}

TEST_F(NullBombTest, ARunCutOffByTheNetworkGrantsNothingAndTheNextLaunchTriesAgain) {
  let_a_raise_through();
  use_closed_port();
  launch();
  run_for(5000);
  EXPECT_EQ(UNIVERSECORE->count, 1);
  EXPECT_TRUE(take_alerts().empty()) << "a failed balance read is silent";

  use_port(server.port());
  launch();
  run_for(5000);
  EXPECT_EQ(server_balance(), "1");
}

}  // namespace
}  // namespace vx::test
