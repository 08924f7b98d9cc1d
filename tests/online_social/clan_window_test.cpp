// The clan window as each player sees it: its eight cards, one every 100 ms; the status lines
// through logged out, outside a clan, member and leader; the goods cards without buttons for a
// member; the achievements card; and the Assistant keeping autofire going after the release.
#include "social_support.h"

namespace vx::test {
namespace {

class ClanWindowTest : public SocialTest {
 protected:
  void SetUp() override {
    SocialTest::SetUp();
    start_with_ann_and_bob();
    found_on_server("Ann", "pw1", "Stars", 4);
    join_on_server("Bob", "pw2", "Stars");
  }
  void reopen() {
    empty_bottom_panel();
    open_clan_window();
  }
  std::vector<std::string> statuses() {
    std::vector<std::string> out;
    for (int k = 0; k <= 7; ++k) out.push_back(text_of("clan/" + std::to_string(k) + "/status"));
    return out;
  }
};

TEST_F(ClanWindowTest, TheCardsComeOneEveryTenthOfASecond) {
  run({"tap laboratory5", "advance 300"});  // the strip's slide out, then the opener
  std::vector<std::string> expected;
  for (int k = 0; k <= 7; ++k) {
    expected.push_back("clan/" + std::to_string(k));
    EXPECT_EQ(card_names(), expected) << "at card " << k;
    advance(100);
  }
  EXPECT_EQ(open_tab, tab_clan);
  for (int k = 0; k <= 7; ++k)
    EXPECT_LT(rt::find_named("clan/" + std::to_string(k))->y, VH() / 2) << "top edge";
}

TEST_F(ClanWindowTest, StatusLinesFollowTheClanStateEveryHalfSecond) {
  const std::string join_hint = "Join clan or create yourself for clan upgrades";
  open_clan_window();
  EXPECT_EQ(statuses(), (std::vector<std::string>{"You are not logged in", "You are not logged in",
                                                  "You are not logged in", "", "", join_hint,
                                                  join_hint, join_hint}));
  // Outside any clan the goods read answers no: level 0, not the hint.
  make_player("Cid", "pw3");
  play_as("Cid", "pw3");
  read_clan_state();
  advance(500);
  std::vector<std::string> outside = statuses();
  EXPECT_EQ(outside[0], "You are not in any clan");
  EXPECT_EQ(outside[5], "Level: 0\nUpgrade cost: 1of DE");

  play_as("Bob", "pw2");
  read_clan_state();
  advance(500);
  EXPECT_EQ(statuses()[1], "Part of clan 'Stars'");
  play_as("Ann", "pw1");
  read_clan_state();
  advance(500);
  EXPECT_EQ(statuses()[2], "Leader of clan 'Stars'");

  language = "ru";
  advance(500);
  EXPECT_EQ(statuses()[2], "Вы лидер клана 'Stars'");
  EXPECT_EQ(statuses()[7], "Уровень: 0\nЦена улучшения: 1 тёмной энергии");
}

TEST_F(ClanWindowTest, AMemberSeesTheGoodsWithoutButtons) {
  play_as("Bob", "pw2");
  read_clan_state();
  open_clan_window();
  for (int k : {5, 6, 7}) {
    std::string card = "clan/" + std::to_string(k);
    EXPECT_FALSE(shows(card + "/button")) << card;
    EXPECT_EQ(text_of(card + "/status"), "Level: 0\nUpgrade cost: 1of DE");
  }
  EXPECT_EQ(text_of("clan/2/label"), "Leave clan");
  EXPECT_EQ(text_of("clan/4/label"), " Pay");
  EXPECT_EQ(text_of("clan/4/help"), "Send dark energy to clan leader");
  EXPECT_EQ(text_of("clan/4/field"), "4");
  EXPECT_EQ(text_of("clan/3/field"), "empty");

  play_as("Ann", "pw1");
  read_clan_state();
  reopen();
  for (int k : {5, 6, 7}) EXPECT_EQ(text_of("clan/" + std::to_string(k) + "/label"), " Upgrade");
  EXPECT_EQ(text_of("clan/2/label"), "Disband clan");
  EXPECT_EQ(text_of("clan/4/label"), " Confirm");
  EXPECT_EQ(text_of("clan/4/help"), "Entry fee (Dark Energy)");
  EXPECT_EQ(text_of("clan/0/label"), " Watch");
  EXPECT_EQ(text_of("clan/1/label"), " Create");
  EXPECT_EQ(text_of("clan/3/label"), " Confirm");
}

TEST_F(ClanWindowTest, TheButtonsBarShowsTheTapWasTakenForTheCardsTime) {
  open_clan_window();
  for (auto [card, bar_ms] : {std::pair{1, 3000}, std::pair{2, 1000}}) {
    std::string bar = "clan/" + std::to_string(card) + "/bar";
    double full =
        rt::find_named("clan/" + std::to_string(card) + "/button")->children().front()->width;
    tap_card(card, "button");
    advance(bar_ms / 2);
    double half = rt::find_named(bar)->width;
    EXPECT_GT(half, 0.3 * full) << bar;
    EXPECT_LT(half, 0.7 * full) << bar;
    advance(bar_ms / 2 + 100);
    EXPECT_EQ(rt::find_named(bar)->width, 0) << bar << " snaps back";
  }
}

TEST_F(ClanWindowTest, TheAchievementsCardOpensTheAchievements) {
  open_clan_window();
  tap_card(0, "button");
  EXPECT_EQ(open_tab, tab_achievements);
  advance(100);
  EXPECT_TRUE(shows("achiev/1"));
}

// The Assistant keeps autofire going for 10^(level - 1) s after the release; without a level it
// stops at the release.
TEST_F(ClanWindowTest, TheAssistantKeepsAutofireGoingAfterTheRelease) {
  main.repiter_rate = 0.2;
  // Energy the flagship earns after a held press is released: the release's own shot is in
  // before the count starts; a step due within the perk's time fires within a frame of it.
  auto energy_after_release = [&] {
    run({"hold flagship 600"});
    double released = main.energyNumber;
    advance(1200);
    return main.energyNumber - released;
  };
  EXPECT_EQ(energy_after_release(), 0) << "no level read yet";

  play_as("Ann", "pw1");
  give_balance("Ann", "pw1", 1);
  read_clan_state();
  tryToUpgradeClanGood(3);
  deliver();
  press(1);
  read_clan_state();
  ASSERT_EQ(main.clanGoodLongTap, 1);
  EXPECT_GT(energy_after_release(), 0) << "within the second after the release";
  double later = main.energyNumber;
  advance(1500);
  EXPECT_EQ(main.energyNumber, later) << "and not beyond it";
}

}  // namespace
}  // namespace vx::test
