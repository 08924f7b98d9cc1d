// The dark-matter confirmation against a real server: a craft is undone at once and made good
// when the server has taken one unit of dark energy; crafts while a confirmation waits stay
// undone; a failed read leaves the next craft free to ask again, and so does a craft made while
// logged out.
#include "../online/online_support.h"

namespace vx::test {
namespace {

class DarkMatter : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    start_online_game();
    DM->buyFunction = craftDarkMatter;
  }
  // One craft of dark matter as its card makes it.
  void craft() { ASSERT_TRUE(craft_one(*DM)) << "Dark Energy " << DARKENERGY->count; }
  // The counts as the device shows them and as its documents hold them.
  void expect_counts(double dark_matter, double dark_energy) {
    EXPECT_EQ(DM->count, dark_matter);
    EXPECT_EQ(DARKENERGY->count, dark_energy);
    EXPECT_EQ(doc("craft_52"), number_text(dark_matter));
    EXPECT_EQ(doc("craft_49"), number_text(dark_energy));
  }
};

TEST_F(DarkMatter, TwoCraftsBeforeTheAnswerLeaveOneDarkMatterAndTheServersBalanceLessOne) {
  start_server();
  log_in_as("Ann42", "pw1");
  raise_balance_to(3);
  DARKENERGY->count = 3;
  craft();
  expect_counts(0, 3);  // undone at once, stored so
  craft();              // while the first waits: undone and nothing sent
  expect_counts(0, 3);
  deliver();
  expect_counts(1, 2);
  EXPECT_EQ(server_balance(), "2");
  EXPECT_EQ(take_alerts(), (std::vector<std::string>{
                               "rating|You can build subuniverse ships there. It will give you "
                               "great bonus to start EPS when restart game"}));

  craft();  // the mark is clear again: the next craft is confirmed too
  deliver();
  expect_counts(2, 1);
  EXPECT_EQ(server_balance(), "1");
}

TEST_F(DarkMatter, TheServersBalanceDecidesNotTheDevicesCopy) {
  start_server();
  log_in_as("Ann42", "pw1");
  DARKENERGY->count = 5;  // the device believes in five; the server holds none
  craft();
  deliver();
  expect_counts(0, 0);
  EXPECT_EQ(server_balance(), "0");
}

TEST_F(DarkMatter, AFailedReadLeavesTheCraftUndoneAndTheNextCraftAsksAgain) {
  use_closed_port();
  main.login = "Ann42";
  main.pass = "pw1";
  DARKENERGY->count = 2;
  craft();
  deliver();
  expect_counts(0, 2);

  start_server();
  log_in_as("Ann42", "pw1");
  raise_balance_to(2);
  craft();
  deliver();
  expect_counts(1, 1);
  EXPECT_EQ(server_balance(), "1");
}

TEST_F(DarkMatter, LoggedOutTheCraftStaysUndoneAndLeavesNoMarkBehind) {
  start_server();
  DARKENERGY->count = 2;
  craft();
  deliver();
  expect_counts(0, 2);
  main.login = "Ann42";
  main.pass = "pw1";
  ASSERT_EQ(post("/vexilon/try_register.php", {{"login", "Ann42"}, {"pass", "pw1"}}), "ok");
  raise_balance_to(1);
  craft();  // logging in later finds no mark left over from the logged-out craft
  deliver();
  expect_counts(1, 0);
}

}  // namespace
}  // namespace vx::test
