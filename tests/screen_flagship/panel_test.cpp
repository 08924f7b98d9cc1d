// The bottom panel: opening, closing and reopening tabs, the stale-build guard, the creation
// schedules, the strip's drag with its clamps, the watchdog, the collapse button and the
// first-visit explanations.
#include "screen_support.h"

namespace vx {
namespace {

using test::advance;
using test::ScreenTest;

class Panel : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    start_and_settle();
    use_test_cards();
  }
  static double panel_height() { return rt::content_bounds(*bottom_panel).height(); }
  static double card_width() { return 540 / 2.1; }
  // A finger on the strip: down at (x, y), then moves to each x in turn, then up.
  static void drag(double x, double y, const std::vector<double>& moves, rt::Phase end = rt::Phase::ended) {
    rt::dispatch_touch(rt::Phase::began, x, y, 4);
    for (double to : moves) rt::dispatch_touch(rt::Phase::moved, to, y, 4);
    rt::dispatch_touch(end, moves.empty() ? x : moves.back(), y, 4);
  }
};

TEST_F(Panel, TheShipsButtonClosesTheOpenTabAndAThirdTapSlidesTheSameCardsBack) {
  tap(laboratory2);
  advance(5000);
  ASSERT_EQ(open_tab, tab_ships);
  std::vector<std::string> expected;
  for (int i = 1; i <= 41; ++i) {
    expected.push_back("ship/" + std::to_string(i));
    if (i == 20) expected.push_back("ship/1001");  // due with ship 20 and scheduled after it
  }
  expected.push_back("ship/1002");
  EXPECT_EQ(card_names(), expected);
  EXPECT_DOUBLE_EQ(bottom_panel->y, 0);
  EXPECT_DOUBLE_EQ(main.player_ship->y, 0.45 * 960);
  rt::Obj cards = bottom_panel;
  int generation = panel_generation;

  tap(laboratory2);
  advance(1500);  // the slide, then the flagship's move of 1 s
  EXPECT_EQ(open_tab, 0);
  EXPECT_EQ(closed_tab, tab_ships);
  EXPECT_DOUBLE_EQ(bottom_panel->y, panel_height());  // slid down and left there
  EXPECT_DOUBLE_EQ(main.player_ship->y, 0.55 * 960);

  tap(laboratory2);
  advance(1500);
  EXPECT_EQ(open_tab, tab_ships);
  EXPECT_EQ(bottom_panel, cards);
  EXPECT_EQ(panel_generation, generation);
  EXPECT_EQ(card_names(), expected);
  EXPECT_DOUBLE_EQ(bottom_panel->y, 0);
  EXPECT_DOUBLE_EQ(main.player_ship->y, 0.45 * 960);
}

TEST_F(Panel, NoPlanetCardReachesTheLaboratoryOpenedRightAfterIt) {
  tap(laboratory3);
  tap(laboratory1);
  advance(6000);
  EXPECT_EQ(open_tab, tab_laboratory);
  std::vector<std::string> expected;
  for (int i = 1; i <= 8; ++i) expected.push_back("lab/" + std::to_string(i));
  for (int j = 1; j <= 8; ++j) expected.push_back("star/" + std::to_string(j));
  EXPECT_EQ(card_names(), expected);
  // The laboratory explains itself on its first visit only.
  auto alerts = rt::open_alerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title, "Laboratory");
  EXPECT_EQ(alerts[0].message, "There is laboratory. You can increase your army parameters here.");
  EXPECT_EQ(doc("everlaboratory"), "1");
  rt::press_alert(1);
  tap(laboratory1);
  advance(400);
  tap(laboratory1);
  advance(400);
  EXPECT_TRUE(rt::open_alerts().empty());
}

TEST_F(Panel, TheClanButtonWhileShipsAreOpenSwapsTheStripForTheTopWindow) {
  tap(laboratory2);
  advance(3000);
  rt::Obj ships = bottom_panel;
  double ships_height = panel_height();
  tap(laboratory5);
  advance(150);
  EXPECT_GT(ships->y, 0);  // the strip slides down
  EXPECT_LT(ships->y, ships_height);
  advance(1500);
  EXPECT_FALSE(ships->exists());
  EXPECT_EQ(open_tab, tab_clan);
  EXPECT_DOUBLE_EQ(bottom_panel->y, 0);
  ASSERT_EQ(card_names().size(), 8u);
  EXPECT_LT(centre(rt::find_named("clan/0")).y, 0.25 * 960);  // at the top edge
  EXPECT_DOUBLE_EQ(main.player_ship->y, 0.55 * 960);
  // Closing the window slides it up and brings the flagship back up.
  tap(laboratory5);
  advance(1500);
  EXPECT_EQ(open_tab, 0);
  EXPECT_DOUBLE_EQ(bottom_panel->y, -panel_height() - 0.05 * 960);
  EXPECT_DOUBLE_EQ(main.player_ship->y, 0.45 * 960);
}

TEST_F(Panel, DraggingMovesTheStripTwiceAsFarSkipsJumpsAndKeepsItInItsExtent) {
  loadStaffClanWindow();
  advance(1000);
  double width = 8 * card_width();
  ASSERT_NEAR(rt::content_bounds(*bottom_panel).width(), width, 1e-9);
  rt::Point card = centre(rt::find_named("clan/1"));
  struct Case {
    std::vector<double> moves;  // finger x after each move, from card.x
    double x;                   // the strip's x afterwards, from 0
  };
  const Case cases[] = {
      {{10}, 0},                          // the first move only remembers where the finger is
      {{10, -10}, -40},                   // then twice the finger's movement
      {{-10, -10 - 55, -10 - 55 - 5}, -10},  // a jump of W / 10 or more moves nothing, the next move does
      {{0, 20, 40, 60}, 0},               // never right of 0
      {{0, -400, -800, -1200, -1600, -2000}, 0},  // jumps: nothing
  };
  for (const Case& c : cases) {
    bottom_panel->x = 0;
    std::vector<double> moves;
    for (double m : c.moves) moves.push_back(card.x + m);
    drag(card.x, card.y, moves);
    EXPECT_NEAR(bottom_panel->x, c.x, 1e-9) << c.moves.size();
    EXPECT_EQ(touches_down, 0);
  }
  // Many small moves to the left stop at the strip's end.
  std::vector<double> far;
  for (int i = 1; i <= 200; ++i) far.push_back(card.x - 10.0 * i);
  drag(card.x, card.y, far);
  EXPECT_NEAR(bottom_panel->x, -(width - 540), 1e-9);
}

TEST_F(Panel, AStripNarrowerThanTheScreenIsPushedRightByTheDifference) {
  set_card_maker(CardKind::web, [](int key, int) {
    if (key != 1) return;
    double w = 540 / 2.1;
    rt::Obj box = rt::new_rect(next_card_slot(w), 100, w, 200, bottom_panel);
    box->name = "web/1";
  });
  loadStaffWeb();
  advance(500);
  rt::Point card = centre(rt::find_named("web/1"));
  drag(card.x, card.y, {card.x - 5, card.x - 10});
  EXPECT_NEAR(bottom_panel->x, 540 - card_width(), 1e-9);
}

TEST_F(Panel, AnEndedOrCancelledTouchLowersTheCounterAndRemembersTheScroll) {
  for (rt::Phase end : {rt::Phase::ended, rt::Phase::cancelled}) {
    loadStaffPlanets(planets_total);
    advance(4000);
    ASSERT_EQ(open_tab, tab_planets);
    bottom_panel->x = 0;
    rt::Point card = centre(rt::find_named("planet/2"));
    rt::dispatch_touch(rt::Phase::began, card.x, card.y, 4);
    EXPECT_EQ(touches_down, 1);
    rt::dispatch_touch(rt::Phase::moved, card.x - 10, card.y, 4);
    rt::dispatch_touch(rt::Phase::moved, card.x - 40, card.y, 4);
    rt::dispatch_touch(end, card.x - 40, card.y, 4);
    EXPECT_EQ(touches_down, 0) << rt::phase_name(end);
    EXPECT_DOUBLE_EQ(planets_scroll, -60) << rt::phase_name(end);
    // The next build of the planets starts where the player left it.
    loadStaffPlanets(planets_total);  // closes
    loadStaffUpgrades(lab_techs_total);
    loadStaffPlanets(planets_total);
    EXPECT_DOUBLE_EQ(bottom_panel->x, -60);
    planets_scroll = 0;
    empty_bottom_panel();
  }
}

TEST_F(Panel, TheWatchdogClampsTheCurrentStripEverySecondFromThreeSeconds) {
  loadStaffClanWindow();
  advance(1000);
  bottom_panel->x = 300;
  advance(1900);
  EXPECT_DOUBLE_EQ(bottom_panel->x, 300);
  advance(200);
  EXPECT_DOUBLE_EQ(bottom_panel->x, 0);
  bottom_panel->x = -5000;
  advance(1000);
  EXPECT_NEAR(bottom_panel->x, -(8 * card_width() - 540), 1e-9);
  // The watchdog of a replaced strip does not touch the new one (an empty strip would be
  // clamped to x = W).
  empty_bottom_panel();
  bottom_panel->x = 300;
  advance(5000);
  EXPECT_DOUBLE_EQ(bottom_panel->x, 300);
}

TEST_F(Panel, PendingCardsOfTheTabClosedLastGoOnUntilAnotherTabIsBuilt) {
  loadStaffUpgrades(lab_techs_total);
  advance(1000);
  loadStaffUpgrades(lab_techs_total);  // closes it at once
  EXPECT_EQ(closed_tab, tab_laboratory);
  advance(1850);
  size_t made = card_names().size();
  EXPECT_EQ(made, 9u);  // technologies at 0 to 2100 ms, the first star research at 2700 ms
  loadStaffPlanets(planets_total);
  advance(5000);
  for (const std::string& name : card_names()) EXPECT_EQ(name.rfind("planet/", 0), 0u) << name;
}

TEST_F(Panel, TheFactoryListAlwaysRebuildsAndTheSchemeNeverCloses) {
  std::vector<std::pair<int, int>> made;  // (key, page)
  set_card_maker(CardKind::factory, [&made](int key, int page) { made.emplace_back(key, page); });
  set_card_maker(CardKind::craft, [&made](int key, int page) { made.emplace_back(key, page); });
  ASSERT_EQ(main.crafttable.size(), 58u);  // the start-up registered the catalogue
  int generation = panel_generation;
  loadStaffCraftsFactoryes(3);
  rt::Obj first = bottom_panel;
  loadStaffCraftsFactoryes(3);
  EXPECT_EQ(panel_generation, generation + 2);
  EXPECT_NE(bottom_panel, first);
  EXPECT_EQ(open_tab, tab_factories);
  advance(6000);
  EXPECT_EQ(made.size(), 58u + 5u);  // the first build made items 1 to 5 at once before it was replaced
  EXPECT_EQ(made.back(), std::make_pair(58, 3));
  auto alerts = rt::open_alerts();
  ASSERT_EQ(alerts.size(), 1u);  // the first opening ever explains the factories
  EXPECT_EQ(alerts[0].title, "Factory");
  EXPECT_EQ(doc("everfactory"), "1");
  rt::press_alert(1);

  made.clear();
  loadStaffCraftsSelect(20, {20, 16, 12});
  advance(1000);
  const std::vector<std::pair<int, int>> scheme = {{0, 20}, {20, 20}, {16, 20}, {12, 20}};
  EXPECT_EQ(made, scheme);  // the Back card, then the scheme's items
  // Opening it again builds it again instead of closing it.
  rt::Obj shown = bottom_panel;
  loadStaffCraftsSelect(20, {20, 16, 12});
  EXPECT_EQ(open_tab, tab_recipe);
  EXPECT_NE(bottom_panel, shown);
}

TEST_F(Panel, CraftCategoriesAndTheDarkEnergyPageExplainThemselvesOnce) {
  std::vector<int> categories, crafts;
  set_card_maker(CardKind::category, [&categories](int key, int) { categories.push_back(key); });
  set_card_maker(CardKind::craft, [&crafts](int key, int) { crafts.push_back(key); });
  tap(laboratory4);
  advance(400);
  EXPECT_EQ(categories, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(crafts, (std::vector<int>{50, 51}));
  ASSERT_EQ(rt::open_alerts().size(), 1u);
  EXPECT_EQ(rt::open_alerts()[0].title, "Craft");
  EXPECT_EQ(doc("evercraft"), "1");
  rt::press_alert(1);

  crafts.clear();
  loadStaffCraftsFiltered(0, {48, 47, 49});
  advance(500);
  EXPECT_EQ(crafts, (std::vector<int>{0, 48, 47, 49}));
  ASSERT_EQ(rt::open_alerts().size(), 1u);
  EXPECT_EQ(rt::open_alerts()[0].title, "rating");
  EXPECT_EQ(doc("everdarkenergy"), "1");
  rt::press_alert(1);
  loadStaffCraftsCategory();
  loadStaffCraftsFiltered(0, {48, 47, 49});
  EXPECT_TRUE(rt::open_alerts().empty());
}

TEST_F(Panel, TheCollapseButtonHidesBothColumnsButTheChatAndKeepsTheTab) {
  tap(laboratory2);
  advance(2000);
  tap(laboratory7);
  advance(1100);
  EXPECT_TRUE(buttons_collapsed());
  for (const rt::Obj& b : {laboratory1, laboratory2, laboratory3, laboratory4, laboratory5, laboratory6})
    EXPECT_DOUBLE_EQ(b->x, -0.05 * 540) << b->name;
  for (const rt::Obj& b : {buttonBye1, buttonBye2, buttonBye3, buttonBye5}) EXPECT_DOUBLE_EQ(b->x, 1.05 * 540) << b->name;
  EXPECT_DOUBLE_EQ(buttonBye4->x, 0.95 * 540);
  EXPECT_DOUBLE_EQ(laboratory7->rotation, 0);
  EXPECT_DOUBLE_EQ(bottom_panel->y, panel_height());
  EXPECT_DOUBLE_EQ(main.player_ship->y, 0.55 * 960);
  EXPECT_EQ(open_tab, tab_ships);

  tap(laboratory7);
  advance(1100);
  EXPECT_FALSE(buttons_collapsed());
  EXPECT_DOUBLE_EQ(laboratory1->x, 0.05 * 540);
  EXPECT_DOUBLE_EQ(buttonBye1->x, 0.95 * 540);
  EXPECT_DOUBLE_EQ(laboratory7->rotation, 180);
  EXPECT_DOUBLE_EQ(bottom_panel->y, 0);
  EXPECT_DOUBLE_EQ(main.player_ship->y, 0.45 * 960);
}

}  // namespace
}  // namespace vx
