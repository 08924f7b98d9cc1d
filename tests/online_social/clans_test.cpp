// Clans end to end through the clan window against a real server: founding, joining with the
// entry fee credited to the leader, a refused join that costs nothing, leaving and disbanding,
// the leader's slogan and fee, the goods with their prices and their effect on the next game,
// and a member's donation.
#include "craft/craft.h"
#include "social_support.h"

namespace vx::test {
namespace {

// Every test begins with Ann and Bob on the server. The helpers ending in _on_server change the
// server alone, so the device's copy in `main` lags behind until read_clan_state() or an action in
// the window updates it. That gap is what several tests use.
class ClansTest : public SocialTest {
 protected:
  void SetUp() override {
    SocialTest::SetUp();
    start_with_ann_and_bob();
  }
  // Bob joins Ann's clan Stars on the server; the game plays as `who` with the clan state read.
  void stars_with_bob_as_member(const std::string& who, int fee = 0) {
    // The clan has to exist before Bob can join it, and the state is read last, for the player who
    // has just logged in. Any `who` other than "Ann" plays as Bob.
    found_on_server("Ann", "pw1", "Stars", fee);
    join_on_server("Bob", "pw2", "Stars");
    if (who == "Ann")
      play_as("Ann", "pw1");
    else
      play_as("Bob", "pw2");
    read_clan_state();
  }
  std::string clan_of_bob() {
    // The raw answer of the server: "no" when Bob is in no clan, otherwise a record that starts
    // with VAR_NAME= and the clan's name.
    return post("/vexilon/try_load_clan_stats.php", {{"login", "Bob"}, {"pass", "pw2"}});
  }
};

TEST_F(ClansTest, TheFounderJoinsTheNewClanAtItsFeeAndLeadsIt) {
  play_as("Ann", "pw1");
  open_clan_window();
  EXPECT_EQ(text_of("clan/1/field"), "name");
  type_into_card(1, "Stars");
  tap_card(1, "button");
  EXPECT_EQ(alerts(), std::vector<std::string>{
                          "ok|You created account successfully. Now you can invite your friends."});
  EXPECT_EQ(main.clan, ClanName(std::string("Stars"))) << "the name is taken at once";

  press(1);  // the founder joins like anyone, paying the new clan's fee of 0
  EXPECT_EQ(alerts(),
            std::vector<std::string>{
                "Realy?|Entry fee of 'Stars' clan is 0 of Dark Energy. Would you like to pay?"});
  EXPECT_EQ(alert_buttons(), (std::vector<std::string>{"Pay", "Cancel"}));
  press(1);
  EXPECT_EQ(alerts(), std::vector<std::string>{"ok|You have joined clan successfully."});
  rt::clear_alerts();

  // Joining set the name on the device; the leader's flag is checked after a fresh read of the
  // state.
  read_clan_state();
  EXPECT_EQ(main.clanLider, true);
  // The status lines are refreshed every half second, so 600 ms are sure to include one refresh.
  advance(600);
  EXPECT_EQ(text_of("clan/0/status"), "Leader of clan 'Stars'");
  EXPECT_EQ(post("/vexilon/try_load_am_i_cl.php", {{"login", "Ann"}, {"pass", "pw1"}}), "yes");

  // A second clan: refused on the device while in one, by the server for a taken name.
  tap_card(1, "button");
  EXPECT_EQ(alerts(), std::vector<std::string>{
                          "ok|You can not create the clan until you are part of another one."});
  rt::clear_alerts();
  play_as("Bob", "pw2");
  // With the clan absent on the device, its own check lets the request through and the server has
  // to refuse it. The card's field still holds "Stars" from Ann's turn, so Bob asks for the taken
  // name.
  main.clan = std::monostate{};
  tap_card(1, "button");
  EXPECT_EQ(alerts(), std::vector<std::string>{"error|This clan already exist."});
}

TEST_F(ClansTest, JoiningPaysTheEntryFeeToTheLeader) {
  found_on_server("Ann", "pw1", "Stars", 3);
  give_balance("Bob", "pw2", 5);
  play_as("Bob", "pw2");
  read_clan_state();
  // The offer to pay depends on the device's count, so the 5 must have arrived before the join is
  // tried.
  ASSERT_EQ(dark_energy_count(), 5);
  open_clan_window();
  EXPECT_EQ(text_of("clan/2/label"), "Join clan");
  type_into_card(2, "Stars");
  tap_card(2, "button");
  EXPECT_EQ(alerts(),
            std::vector<std::string>{
                "Realy?|Entry fee of 'Stars' clan is 3 of Dark Energy. Would you like to pay?"});
  press(1);
  EXPECT_EQ(alerts(), std::vector<std::string>{"ok|You have joined clan successfully."});
  EXPECT_EQ(main.clan, ClanName(std::string("Stars")));
  EXPECT_EQ(text_of("clan/2/label"), "Leave clan");
  // The fee of 3 moves from one balance to the other: Bob goes from 5 to 2 and Ann from 0 to 3.
  // The device's count follows without another read_clan_state().
  EXPECT_EQ(balance_of("Bob", "pw2"), "2");
  EXPECT_EQ(balance_of("Ann", "pw1"), "3");
  EXPECT_EQ(dark_energy_count(), 2);
}

TEST_F(ClansTest, ARefusedJoinCostsNothing) {
  found_on_server("Ann", "pw1", "Stars", 3);
  make_player("Cid", "pw3");
  found_on_server("Cid", "pw3", "Moons");
  join_on_server("Bob", "pw2", "Moons");
  give_balance("Bob", "pw2", 5);
  play_as("Bob", "pw2");
  read_clan_state();
  main.clan = std::monostate{};  // the device has not heard of Moons yet: it offers the join
  tryToJoinClan(std::string("Stars"));
  deliver();
  press(1);
  // The refusal comes after the player has agreed to pay, so the balances below show that the fee
  // was not taken first.
  EXPECT_EQ(alerts(), std::vector<std::string>{"error|Wrong clan name."}) << "Bob is in Moons";
  EXPECT_EQ(balance_of("Bob", "pw2"), "5");
  EXPECT_EQ(balance_of("Ann", "pw1"), "0");
  EXPECT_EQ(dark_energy_count(), 5);
}

TEST_F(ClansTest, AJoinIsOfferedOnlyForAFeeTheBalanceCovers) {
  found_on_server("Ann", "pw1", "Stars", 10);
  give_balance("Bob", "pw2", 2);
  play_as("Bob", "pw2");
  read_clan_state();
  // Bob's 2 do not cover the fee of 10, so the alert has a single Ok button and no way to pay.
  tryToJoinClan(std::string("Stars"));
  deliver();
  EXPECT_EQ(
      alerts(),
      std::vector<std::string>{
          "Realy?|Entry fee of 'Stars' clan if 10 of Dark Energy. Sorry, but you have not enough"});
  EXPECT_EQ(alert_buttons(), std::vector<std::string>{"Ok"});
  press(1);

  // A count that promises more than the server holds: the fresh balance decides, silently.
  craft_at(49)->count = 50;
  // The device now believes in 50, enough for the fee of 10, so paying is offered. After the press
  // the server's balance of 2 stops the join without an alert.
  tryToJoinClan(std::string("Stars"));
  deliver();
  press(1);
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(clan_of_bob(), "no");
  EXPECT_EQ(balance_of("Bob", "pw2"), "2");
  // The failed attempt also corrects the device, whose count falls from 50 back to the server's 2.
  EXPECT_EQ(dark_energy_count(), 2);

  // Cancel ends it; an unknown clan is named so.
  craft_at(49)->count = 50;
  // The count is raised again because the last attempt put it back to 2, and with 2 there would be
  // no Cancel button to press.
  tryToJoinClan(std::string("Stars"));
  deliver();
  press(2);
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(clan_of_bob(), "no");
  tryToJoinClan(std::string("Nope"));
  deliver();
  EXPECT_EQ(alerts(), std::vector<std::string>{"error|Wrong clan name."});
}

TEST_F(ClansTest, AMemberLeavesAndTheLeaderDisbands) {
  stars_with_bob_as_member("Bob");
  open_clan_window();
  EXPECT_EQ(text_of("clan/2/label"), "Leave clan");
  tap_card(2, "button");
  EXPECT_EQ(alerts(),
            std::vector<std::string>{"Realy?|You are about to leave your clan. Continue?"});
  EXPECT_EQ(alert_buttons(), (std::vector<std::string>{"Leave the clan", "No!"}));
  press(2);
  // The first 14 characters are VAR_NAME= (9) and Stars (5); the rest of the record does not
  // matter here.
  EXPECT_EQ(clan_of_bob().substr(0, 14), "VAR_NAME=Stars") << "No! keeps him in";
  tap_card(2, "button");
  press(1);
  EXPECT_EQ(alerts(), std::vector<std::string>{"ok|You have leaved your clan."});
  rt::clear_alerts();
  EXPECT_EQ(main.clan, ClanName()) << "absent after leaving";
  EXPECT_EQ(text_of("clan/2/label"), "Join clan");
  EXPECT_EQ(clan_of_bob(), "no");

  // Bob goes back in so that the clan has a member besides its leader when it is disbanded.
  join_on_server("Bob", "pw2", "Stars");
  play_as("Ann", "pw1");
  read_clan_state();
  empty_bottom_panel();  // the next opening builds the window for the leader
  open_clan_window();
  EXPECT_EQ(text_of("clan/2/label"), "Disband clan");
  tap_card(2, "button");
  EXPECT_EQ(alerts(),
            std::vector<std::string>{"Realy?|You are about to disband your clan. Continue?"});
  EXPECT_EQ(alert_buttons(), (std::vector<std::string>{"Disband the clan", "No!"}));
  press(1);
  // Disbanding ends in the same alert as leaving, so the two checks below ask the server what
  // became of the clan and of Bob.
  EXPECT_EQ(alerts(), std::vector<std::string>{"ok|You have leaved your clan."});
  EXPECT_EQ(clan_record("Stars"), "no");
  EXPECT_EQ(clan_of_bob(), "no") << "the members are out with it";
}

TEST_F(ClansTest, TheLeadersSloganKeepsItsFirstHundredBytes) {
  stars_with_bob_as_member("Ann");
  struct Case {
    std::string typed, kept;
  };
  const std::string hundred(100, 's');
  // The first row cuts 150 bytes to 100. In the second the first ж would take bytes 100 and 101,
  // so 99 remain. The third is short and must survive encoding unchanged; it has to stay last,
  // because the end of the test expects its slogan to be still in place.
  const Case cases[] = {
      {hundred + std::string(50, 't'), hundred},
      // A character the cut breaks in two is dropped, not sent in half.
      {std::string(99, 'a') + "жжж", std::string(99, 'a')},
      {"Мы вместе + = & %", "Мы вместе + = & %"},
  };
  open_clan_window();
  for (const Case& c : cases) {
    type_into_card(3, c.typed);
    tap_card(3, "button");
    EXPECT_EQ(alerts(), std::vector<std::string>{"Error|You have shanged clan's slogan."});
    rt::clear_alerts();
    EXPECT_EQ(main.clanLosung, c.kept);
    // The record's fields follow one another without a separator, so the whole string is compared,
    // and a slogan cut wrongly would show up before VAR_TAX.
    EXPECT_EQ(clan_record("Stars"), "VAR_NAME=StarsVAR_SLOGAN=" + c.kept + "VAR_TAX=0VAR_LID=Ann");
  }

  // The window was built for the leader and is not reopened, so Bob still has the slogan's button
  // to tap and the refusal can be tested.
  play_as("Bob", "pw2");
  read_clan_state();
  type_into_card(3, "mine now");
  tap_card(3, "button");
  EXPECT_EQ(alerts(), std::vector<std::string>{"Error|You are not clan leader."});
  EXPECT_EQ(main.clanLosung, "Мы вместе + = & %");
}

TEST_F(ClansTest, TheEntryFeeIsSentAsItsWholeAbsoluteValue) {
  stars_with_bob_as_member("Ann", 7);
  open_clan_window();
  EXPECT_EQ(text_of("clan/4/field"), "7");
  EXPECT_EQ(text_of("clan/4/label"), " Confirm");
  // The fraction is cut off, not rounded: 12.7 is sent as 12, and -3.5 loses its sign and becomes
  // 3. The pair -3.5 has to come last, as the check of clanTax after the loop expects it.
  for (auto [typed, sent] : {std::pair{"12.7", "12"}, std::pair{"-3.5", "3"}}) {
    type_into_card(4, typed);
    tap_card(4, "button");
    EXPECT_EQ(alerts(), std::vector<std::string>{"Error|You have shanged clan's entry fee."});
    rt::clear_alerts();
    // `sent` is a plain character pointer here, so the first piece must be a std::string for the +
    // to compile.
    EXPECT_EQ(clan_record("Stars"),
              std::string("VAR_NAME=StarsVAR_SLOGAN=VAR_TAX=") + sent + "VAR_LID=Ann");
  }
  EXPECT_EQ(main.clanTax, -3.5) << "the device keeps the number typed until the next read";

  type_into_card(4, "lots");
  tap_card(4, "button");
  EXPECT_TRUE(alerts().empty()) << "a text that is not a number sends nothing";
  EXPECT_EQ(clan_record("Stars"), "VAR_NAME=StarsVAR_SLOGAN=VAR_TAX=3VAR_LID=Ann");
}

TEST_F(ClansTest, TheLeaderBuysGoodsAtTenToTheLevelAndTheyStartEveryMembersNextGame) {
  stars_with_bob_as_member("Ann");
  // The 12 are just what the test spends: 1 and 10 for two levels of card 5, then 1 for the first
  // level of card 6. That leaves 0, so card 7 is too dear even at 1.
  give_balance("Ann", "pw1", 12);
  // The helper read the state before the balance was given, so it is read again to bring the 12 to
  // the device.
  read_clan_state();
  ASSERT_EQ(main.clanGoodStartPower, 0);
  open_clan_window();
  EXPECT_EQ(text_of("clan/5/status"), "Level: 0\nUpgrade cost: 1of DE");

  tap_card(5, "button");
  EXPECT_EQ(alerts(), std::vector<std::string>{
                          "Realy?|Upgrade cost is 1 of Dark Energy. Would you like to pay?"});
  press(1);
  EXPECT_EQ(main.clanGoodStartPower, 1);
  tap_card(5, "button");
  EXPECT_EQ(alerts(), std::vector<std::string>{
                          "Realy?|Upgrade cost is 10 of Dark Energy. Would you like to pay?"});
  press(1);
  tap_card(6, "button");
  press(1);
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(balance_of("Ann", "pw1"), "0");
  advance(600);
  // The price is ten to the power of the level: 1 at level 0, 10 at level 1 and 100 at level 2.
  EXPECT_EQ(text_of("clan/5/status"), "Level: 2\nUpgrade cost: 100of DE");
  EXPECT_EQ(text_of("clan/6/status"), "Level: 1\nUpgrade cost: 10of DE");

  tap_card(7, "button");
  EXPECT_EQ(alerts(),
            std::vector<std::string>{
                "Realy?|Upgrade cost is 1 of Dark Energy.Sorry, but you have not enough"});
  press(1);

  // A member reads the clan's levels, and his next game starts with them.
  play_as("Bob", "pw2");
  read_clan_state();
  EXPECT_EQ(main.clanGoodStartPower, 2);
  EXPECT_EQ(main.clanGoodStartSupply, 1);
  EXPECT_EQ(main.clanGoodLongTap, 0);
  // A start of 5 shows that the bonus replaces the energy instead of adding to it: the result must
  // be exactly 1e8, not 5 more.
  main.energyNumber = 5;
  apply_clan_start_bonuses();  // the full reset's clan step
  EXPECT_EQ(main.energyNumber, 1e8);
  // Supply level 1 puts 10 of each of these four items into the new game.
  for (CraftItem* raw : {P, N, S, Q}) EXPECT_EQ(raw->count, 10) << raw->name;
}

TEST_F(ClansTest, AMemberSendsDarkEnergyToTheLeader) {
  stars_with_bob_as_member("Bob");
  give_balance("Bob", "pw2", 5);
  // The balance was given after the helper's read, so without this second one the device would not
  // know of the 5.
  read_clan_state();
  open_clan_window();
  EXPECT_EQ(text_of("clan/4/label"), " Pay");
  type_into_card(4, "2");
  tap_card(4, "button");
  EXPECT_EQ(alerts(),
            std::vector<std::string>{
                "Realy?|You want to give 2 of Dark Energy to leader of 'Stars' clan. Continue?"});
  press(1);
  EXPECT_EQ(alerts(),
            std::vector<std::string>{"ok|You have transfered energy to clan successfully."});
  rt::clear_alerts();
  // The gift of 2 leaves Bob 3 of his 5 and brings Ann from 0 to 2.
  EXPECT_EQ(balance_of("Bob", "pw2"), "3");
  EXPECT_EQ(balance_of("Ann", "pw1"), "2");

  // A field that holds no number gives 0; more than the count is not offered.
  type_into_card(4, "all of it");
  tap_card(4, "button");
  EXPECT_EQ(alerts(),
            std::vector<std::string>{
                "Realy?|You want to give 0 of Dark Energy to leader of 'Stars' clan. Continue?"});
  press(1);
  rt::clear_alerts();
  EXPECT_EQ(balance_of("Ann", "pw1"), "2");
  // The sign is dropped as with the fee, so -9 asks for 9. Bob has 3 left, which is too little,
  // and the transfer is not offered.
  type_into_card(4, "-9");
  tap_card(4, "button");
  EXPECT_EQ(alerts(), std::vector<std::string>{"Realy?|You want to give 9 of Dark Energy to leader "
                                               "of 'Stars' clan. Sorry, but you have not enoug"});
}

}  // namespace
}  // namespace vx::test
