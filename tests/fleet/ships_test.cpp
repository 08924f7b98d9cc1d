// The ship shop: purchases and their documents, the cards' start prices and counts, the pirate
// rule, the bonus flagships, the flagship star, the help mark, the scroll to the first ship not
// yet owned, and taps that reach a panel the game has replaced.
#include <cmath>

#include "fleet_support.h"

namespace vx {
namespace {

using test::FleetTest;

constexpr rt::Color red{1, 0, 0}, grey{0.5, 0.5, 0.5}, pale_yellow{1, 1, 0.5};

class Shop : public FleetTest {
 protected:
  // Brings a card into the screen so that a tap at its controls lands on them.
  void show_card(int i) {
    rt::Obj card = rt::find_named("ship/" + std::to_string(i));
    ASSERT_TRUE(card) << "no card of ship " << i;
    rt::cancel_tweens_of(*bottom_panel);
    bottom_panel->x = rt::screen_width() / 2 - card->x;
  }
  // Every card of the tab has been made (1002 is the last, at 4100 ms).
  void open_tab_fully() {
    start_and_reopen_ships_tab();
    test::advance(4200);
  }
  rt::Color star_fill(int i) { return rt::find_named("ship/" + std::to_string(i) + "/star")->fill; }
  void expect_star(int i, rt::Color c) {
    rt::Color f = star_fill(i);
    EXPECT_TRUE(f.r == c.r && f.g == c.g && f.b == c.b)
        << "star " << i << " is (" << f.r << ", " << f.g << ", " << f.b << ")";
  }
};

TEST_F(Shop, BuyReleaseSpendsRaisesTheEpsAndTheNextPrice) {
  struct BuyCase {
    int ship;
    double energy, multiplier;
    double energy_after, eps_after;
    const char* count_text;
    const char* price_text;
    std::optional<std::string> price_doc, count_doc;
  };
  const BuyCase cases[] = {
      {1, 10, 1, 5, 1, "x1 ", "Price: 7 \nEps: 1 ", "7", "1"},
      // The stored EPS takes the multiplier unfloored; the card shows the floored EPS.
      {2, 25, 1.05, 0, 3.15, "x1 ", "Price: 37 \nEps: 3 ", "37", "1"},
      // Too little energy: nothing happens and nothing is written.
      {3, 124, 1, 124, 0, "x0 ", "Price: 125 \nEps: 9 ", std::nullopt, std::nullopt},
  };
  open_tab_fully();
  for (const BuyCase& c : cases) {
    SCOPED_TRACE(c.ship);
    std::string card = "ship/" + std::to_string(c.ship);
    show_card(c.ship);
    main.energyNumber = c.energy;
    main.addEnergyOnSec = 0;
    main.miltiply_army_power = c.multiplier;
    tap(card + "/buy");
    EXPECT_EQ(main.energyNumber, c.energy_after);
    EXPECT_DOUBLE_EQ(main.addEnergyOnSec, c.eps_after);
    EXPECT_EQ(text_of(card + "/count"), c.count_text);
    main.miltiply_army_power = 1;
    EXPECT_EQ(doc("price" + std::to_string(c.ship)), c.price_doc);
    EXPECT_EQ(doc("how_many_me" + std::to_string(c.ship)), c.count_doc);
    main.miltiply_army_power = c.multiplier;
    EXPECT_EQ(text_of(card + "/price"), c.price_text);
    if (c.price_doc) {
      EXPECT_EQ(number_text(main.t_ships_prices[c.ship]), *c.price_doc);
    }
  }
}

TEST_F(Shop, EveryReleaseRefreshesTheCaptionsEvenWhenNothingIsBought) {
  open_tab_fully();
  show_card(5);
  main.energyNumber = 0;
  main.addEnergyOnSec = 7;  // changed behind the captions' back
  tap("ship/5/buy");
  EXPECT_EQ(main.addEnergyOnSec, 7);
  EXPECT_EQ(text_of("eps_caption"), "Energy per second: 7 ");
}

TEST_F(Shop, PricesGrowByTheCostAccelerationAndFloor) {
  open_tab_fully();
  show_card(1);
  main.energyNumber = 1000;
  std::vector<std::string> prices;
  for (int k = 0; k < 5; ++k) {
    tap("ship/1/buy");
    prices.push_back(*doc("price1"));
    main.addEnergyOnSec = 0;  // no income between the taps
  }
  EXPECT_EQ(prices, (std::vector<std::string>{"7", "10", "15", "22", "33"}));
  EXPECT_EQ(main.energyNumber, 1000 - 5 - 7 - 10 - 15 - 22);
  EXPECT_EQ(main.t_ships[1], 5);

  main.cost_acseleration = 10;  // a laboratory discount
  tap("ship/1/buy");
  EXPECT_EQ(doc("price1"), "36");  // floor(33 * 110 / 100)
}

TEST_F(Shop, CardsReadOddStoredValuesWithoutHarm) {
  struct StoredCase {
    int ship;
    const char* price_doc;  // nullptr: no document
    const char* count_doc;
    double price, count;
  };
  const StoredCase cases[] = {
      {3, "0", nullptr, 125, 0},               // a stored 0 means the default
      {4, "lots", "-3", 625, -3},              // text is no value; a negative count is kept
      {6, "  40  ", "2.5", 40, 2.5},           // white space around a number is allowed
      {7, "1e308", "1e300", 1e308, 1e300},
      {8, "-5", "many", -5, 0},
      {1001, "7", "0x10", price_1001, 0},      // a bonus flagship's stored price is never read
  };
  for (const StoredCase& c : cases) {
    std::string n = std::to_string(c.ship);
    if (c.price_doc) put("price" + n, c.price_doc);
    if (c.count_doc) put("how_many_me" + n, c.count_doc);
  }
  open_tab_fully();
  for (const StoredCase& c : cases) {
    SCOPED_TRACE(c.ship);
    EXPECT_EQ(main.t_ships_prices[c.ship], c.price);
    EXPECT_EQ(main.t_ships[c.ship], c.count);
    EXPECT_EQ(text_of("ship/" + std::to_string(c.ship) + "/count"), "x" + format_number(c.count));
  }
  EXPECT_EQ(text_of("ship/3/price"), "Price: 125 \nEps: 9 ");

  // A purchase never takes the balance below zero, whatever the stored price.
  for (int ship : {7, 8, 4}) {
    show_card(ship);
    main.energyNumber = 3;
    tap("ship/" + std::to_string(ship) + "/buy");
    EXPECT_GE(main.energyNumber, 0) << ship;
  }
  EXPECT_EQ(main.t_ships[7], 1e300);  // 1e308 is out of reach
  EXPECT_EQ(main.t_ships[4], -3);     // 625 is out of reach
}

TEST_F(Shop, PirateShipsWaitForThePirateAchievement) {
  open_tab_fully();
  show_card(37);
  main.energyNumber = 1e30;
  tap("ship/37/buy");
  auto alerts = rt::open_alerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title, "Oups");
  EXPECT_EQ(alerts[0].message,
            "Pirate's ships available only after 'Pirate' achievement unlocked. You can see your "
            "achievements on 'Clan' menu");
  EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"Ok"});
  EXPECT_EQ(main.energyNumber, 1e30);
  EXPECT_EQ(main.t_ships[37], 0);
  EXPECT_EQ(doc("how_many_me37"), std::nullopt);
  rt::press_alert(1);

  main.achievPirate = true;
  tap("ship/37/buy");
  EXPECT_TRUE(rt::open_alerts().empty());
  EXPECT_EQ(main.t_ships[37], 1);
  EXPECT_EQ(main.energyNumber, 1e30 - std::pow(5.0, 37));
}

TEST_F(Shop, BonusFlagshipKeepsItsFixedStartPrice) {
  open_tab_fully();
  show_card(1001);
  main.energyNumber = 2e12;
  main.addEnergyOnSec = 10;
  tap("ship/1001/buy");
  EXPECT_EQ(main.energyNumber, 2e12 - 1000000000001);
  EXPECT_EQ(main.addEnergyOnSec, 10);
  EXPECT_EQ(main.t_ships[1001], 1);
  EXPECT_EQ(main.t_ships_prices[1001], 1500000000001);
  EXPECT_EQ(doc("price1001"), "1500000000001");
  EXPECT_EQ(doc("how_many_me1001"), "1");
  EXPECT_EQ(text_of("ship/1001/price"), "Price: 1.5 trl\nEps: 0 ");
  EXPECT_EQ(text_of("ship/1001/count"), "x1 ");

  // Another tab, then the ships again: the cards are made afresh from the store.
  loadStaffPlanets(planets_total);
  loadStaffShips(ships_total);
  test::advance(4200);
  EXPECT_EQ(main.t_ships_prices[1001], 1000000000001);
  EXPECT_EQ(main.t_ships[1001], 1);
  EXPECT_EQ(text_of("ship/1001/price"), "Price: 1 trl\nEps: 0 ");
  EXPECT_EQ(text_of("ship/1002/price"), "Price: 1 sext\nEps: 0 ");
}

TEST_F(Shop, BonusBarsAreOrangeAndBarsShowTheShareOfThePrice) {
  open_tab_fully();
  main.energyNumber = 50;  // ship 2 costs 25, ship 3 costs 125
  test::advance(1000);
  rt::Obj bar2 = rt::find_named("ship/2/bar");
  rt::Obj bar3 = rt::find_named("ship/3/bar");
  rt::Obj bar1001 = rt::find_named("ship/1001/bar");
  ASSERT_TRUE(bar2 && bar3 && bar1001);
  EXPECT_DOUBLE_EQ(bar3->width, bar2->width * 0.4);
  EXPECT_GT(bar2->width, 0);
  EXPECT_EQ(bar1001->fill.r, 1);
  EXPECT_DOUBLE_EQ(bar1001->fill.g, 0.667);
  EXPECT_DOUBLE_EQ(bar1001->fill.b, 0.137);
  main.energyNumber = -10;  // a negative balance shows an empty bar
  test::advance(1000);
  EXPECT_EQ(bar2->width, 0);
}

TEST_F(Shop, TheStarChoosesAndClearsTheFlagship) {
  put("how_many_me1", "1");
  put("how_many_me3", "2");
  open_tab_fully();

  // Not owned: red until the next refresh, the choice unchanged.
  show_card(2);
  tap("ship/2/star");
  expect_star(2, red);
  EXPECT_EQ(main.flagman, 0);
  test::advance(1000);
  expect_star(2, grey);

  // The first choice ever explains itself once.
  show_card(1);
  tap("ship/1/star");
  EXPECT_EQ(main.flagman, 1);
  EXPECT_EQ(doc("flagman"), "1");
  EXPECT_EQ(doc("everflagman"), "1");
  expect_star(1, pale_yellow);
  auto alerts = rt::open_alerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title, "flagman");
  EXPECT_EQ(alerts[0].message,
            "You just choose FLAGMAN. This ship will be your main ship even if you buy more powerfull");
  rt::press_alert(1);

  show_card(3);
  tap("ship/3/star");
  EXPECT_EQ(main.flagman, 3);
  EXPECT_EQ(doc("flagman"), "3");
  EXPECT_TRUE(rt::open_alerts().empty());
  test::advance(1000);
  expect_star(1, grey);  // the refresh greys the star no longer chosen
  expect_star(3, pale_yellow);

  tap("ship/3/star");
  EXPECT_EQ(main.flagman, 0);
  EXPECT_EQ(doc("flagman"), "0");
  expect_star(3, grey);
}

TEST_F(Shop, HelpMarkExplainsTheShips) {
  open_tab_fully();
  language = "ru";
  tap("ship/1/help");
  auto alerts = rt::open_alerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title, "ship");
  EXPECT_EQ(alerts[0].message,
            "Корабли захватывают энергию для вас автоматически. Цены на них постоянно растут. На "
            "лучшем вы летите сами.");
}

TEST_F(Shop, ThePressMustBeginOnTheButton) {
  open_tab_fully();
  show_card(1);
  main.energyNumber = 100;
  rt::Obj buy = rt::find_named("ship/1/buy");
  rt::Bounds b = rt::content_bounds(*buy);
  double x = (b.x_min + b.x_max) / 2, y = (b.y_min + b.y_max) / 2;
  // Begun on the card's frame, ended on the button.
  run("touch began " + number_text(x) + " " + number_text(b.y_min - 10));
  run("touch ended " + number_text(x) + " " + number_text(y));
  EXPECT_EQ(main.t_ships[1], 0);
  // Pressed: the button shrinks to 90 % until the release.
  run("touch began " + number_text(x) + " " + number_text(y));
  EXPECT_DOUBLE_EQ(buy->xScale, 0.9);
  run("touch ended " + number_text(x) + " " + number_text(y));
  EXPECT_EQ(buy->xScale, 1);
  EXPECT_EQ(main.t_ships[1], 1);

  // A drag that starts on the button and ends off it buys nothing and leaves it standing.
  run("touch began " + number_text(x) + " " + number_text(y));
  run("touch moved " + number_text(x + 20) + " " + number_text(y));
  run("touch ended 270 300");
  test::advance(200);
  EXPECT_EQ(buy->xScale, 1);
  EXPECT_EQ(main.t_ships[1], 1);
  // The same finger id, begun elsewhere, released on the button: still nothing.
  b = rt::content_bounds(*buy);
  x = (b.x_min + b.x_max) / 2;
  y = (b.y_min + b.y_max) / 2;
  run("touch began " + number_text(x) + " " + number_text(b.y_min - 10));
  run("touch ended " + number_text(x) + " " + number_text(y));
  EXPECT_EQ(main.t_ships[1], 1);
}

TEST_F(Shop, TapsOnAReplacedPanelBuyNothing) {
  open_tab_fully();
  show_card(1);
  main.energyNumber = 100;
  rt::Obj buy = rt::find_named("ship/1/buy");
  rt::Bounds b = rt::content_bounds(*buy);
  std::string at = number_text((b.x_min + b.x_max) / 2) + " " + number_text((b.y_min + b.y_max) / 2);
  run("touch began " + at);
  empty_bottom_panel();  // a layout pass while the finger is down
  run("touch ended " + at);
  test::advance(3000);  // the old cards' refreshes come due
  EXPECT_EQ(main.energyNumber, 100);
  EXPECT_EQ(main.t_ships[1], 0);
  EXPECT_FALSE(rt::find_named("ship/1"));
  EXPECT_EQ(buy->touch, nullptr);
}

// The first card not yet owned (or ship 41) comes to the left edge of the screen.
struct ScrollCase {
  int owned;          // ships 1..owned are owned
  int target;         // the card that ends at the left
};

class ShopScroll : public Shop, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ShopScroll, OpeningScrollsToTheFirstShipNotYetOwned) {
  for (int i = 1; i <= GetParam().owned; ++i) put("how_many_me" + std::to_string(i), "1");
  open_tab_fully();
  test::advance(600);
  rt::Bounds card = rt::content_bounds(*rt::find_named("ship/" + std::to_string(GetParam().target)));
  double width = rt::screen_width() / 2.1;
  EXPECT_GE(card.x_min, -1);
  EXPECT_LE(card.x_max, rt::screen_width() + 1);
  EXPECT_LT(card.x_min, width / 2) << "the card stands at the left edge";
}

INSTANTIATE_TEST_SUITE_P(Owned, ShopScroll,
                         ::testing::Values(ScrollCase{0, 1}, ScrollCase{5, 6}, ScrollCase{25, 26},
                                           ScrollCase{41, 41}));

}  // namespace
}  // namespace vx
