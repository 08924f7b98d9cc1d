// The laboratory: purchases with their prices, values and documents, the science cost, the wipe
// and its confirmation, the Autofire note, the help texts of both kinds of card, the tab's
// schedule and remembered offset, odd stored levels, and taps that reach a tab the game has
// replaced.
#include <cmath>

#include "lab_support.h"

namespace vx {
namespace {

using test::advance;
using test::LabTest;

// The tests drive the real tab through its cards. Most open it with open_lab, set the fields of
// main directly, tap a named part such as "lab/3/upgrade", then compare main, the card's texts and
// the stored documents. A few skip the cards and call the price and text functions alone. Values
// that must be read at start-up are stored before open_lab, since it starts the game. Cards appear
// on a timed schedule, so a test has to advance the clock far enough before it taps a later one.
class Laboratory : public LabTest {};

// Second line of technology 1's price caption, kept apart from the price so that a test can join
// it to the number it expects.
const char* const volley = "Volley generator: Increase the starting power of the main gun";

// All the cases run on one opened tab, so each sets its own energy and science cost first. The
// first pays 25 out of 30 and leaves 5, and the next price is floor(25 * 1.5) = 37.
TEST_F(Laboratory, UpgradeSpendsStepsTheValueAndRaisesThePrice) {
  struct BuyCase {
    int tech;
    double energy, science_cost;
    double energy_after;
    // A pointer to member lets one loop check a different field in each row, and save_field turns
    // the same pointer into the name of its document.
    double Main::*value;
    double value_after;
    // An empty optional means that the document must not exist at all. The loop also reads it as
    // "the purchase was refused" when it picks the expected level, 1 or 0.
    std::optional<std::string> level_doc, value_doc;
    const char* price_text;
    const char* now_text;
  };
  const BuyCase cases[] = {
      {1, 30, 1, 5, &Main::start_power, 105, "1", "105",
       "Price: 37 \nVolley generator: Increase the starting power of the main gun", "Now: 105  %"},
      // Star research 8 at one level: 125 * 0.95, not floored.
      {3, 118.75, 0.95, 0, &Main::increase_power_var, 2, "1", "2",
       "Price: 177 \nSystem duplicating: Accelerate the power gain of the main gun", "Now: 2  %"},
      // Too little energy: nothing changes and nothing is written.
      {2, 24.5, 1, 24.5, &Main::maximum_power, 300, std::nullopt, std::nullopt,
       "Price: 25 \nSpiral condensator: Increase the power limit of the main gun", "Now: 300  %"},
      {7, 78125, 1, 0, &Main::repiter_rate, 4.75, "1", "4.75",
       "Price: 117 187  \nRepeater: Increase the frequency of auto-fire", "Now: 4.75 sec"},
  };
  open_lab();
  for (const BuyCase& c : cases) {
    SCOPED_TRACE(c.tech);
    std::string card = "lab/" + std::to_string(c.tech), n = std::to_string(c.tech);
    main.energyNumber = c.energy;
    // Income is switched off so that the exact comparison of the energy below sees only the
    // purchase.
    main.addEnergyOnSec = 0;
    main.miltiply_science_cost = c.science_cost;
    tap_part(card, "upgrade");
    EXPECT_EQ(main.energyNumber, c.energy_after);
    EXPECT_DOUBLE_EQ(main.*c.value, c.value_after);
    EXPECT_EQ(doc("how_many_me_upgrade" + n), c.level_doc);
    EXPECT_EQ(doc(save_field(c.value)), c.value_doc);
    EXPECT_EQ(main.t_ups[c.tech], c.level_doc ? 1 : 0);
    // The price shown includes the science cost: 0.95 * 187 shows 177.
    EXPECT_EQ(text_of(card + "/price"), c.price_text);
    EXPECT_EQ(text_of(card + "/now"), c.now_text);
    main.miltiply_science_cost = 1;
    // Buying technology 7 opens the Autofire note, so any alert is dropped at the end of a case.
    rt::clear_alerts();
  }
}

TEST_F(Laboratory, EffectiveProductionTwiceSlowsTheShipPriceGrowth) {
  open_lab();
  // Exactly the first two prices, 3125 and floor(3125 * 1.5) = 4687, so a balance of zero shows
  // that both were charged in full.
  main.energyNumber = 3125 + 4687;
  tap_part("lab/5", "upgrade");
  tap_part("lab/5", "upgrade");
  EXPECT_EQ(main.energyNumber, 0);
  // The value equals 50 * 0.975 * 0.975. The document keeps every digit while the card cuts it to
  // two decimals.
  EXPECT_DOUBLE_EQ(main.cost_acseleration, 47.53125);
  EXPECT_EQ(doc("cost_acseleration"), "47.53125");
  EXPECT_EQ(doc("how_many_me_upgrade5"), "2");
  EXPECT_EQ(text_of("lab/5/now"), "Now: 47.53 %");
  // The next ship costs 1.4753125 times its price, floored.
  EXPECT_EQ(next_ship_price(125), 184);
  EXPECT_EQ(next_ship_price(10000), 14753);
}

// Needs no cards: the fields are set by hand and research_now_text is asked directly. Values are
// cut, not rounded, so 315.7777 shows 315 and 0.970299 shows 97. The number of spaces before the
// unit differs between technologies and is part of the expected text.
TEST_F(Laboratory, NowLinesShowEachValueInItsOwnForm) {
  struct NowCase {
    int tech;
    double Main::*value;
    double v;
    const char* ru;
    const char* en;
  };
  const NowCase cases[] = {
      {1, &Main::start_power, 123456.789, "Сейчас: 123 456   %", "Now: 123 456   %"},
      {2, &Main::maximum_power, 315.7777, "Сейчас: 315  %", "Now: 315  %"},
      {4, &Main::miltiply_army_power, 1.0303, "Сейчас: 103  %", "Now: 103  %"},
      {5, &Main::cost_acseleration, 48.75, "Сейчас: 48.75 %", "Now: 48.75 %"},
      {6, &Main::miltiply_planet_cost, 0.970299, "Сейчас: 97 %", "Now: 97 %"},
      {7, &Main::repiter_rate, 4.512345, "Сейчас: 4.5123 сек", "Now: 4.5123 sec"},
  };
  for (const NowCase& c : cases) {
    SCOPED_TRACE(c.tech);
    main.*c.value = c.v;
    // Technologies are numbered from 1, while the table that holds them is indexed from 0.
    const Research& r = laboratory_technologies()[c.tech - 1];
    language = "ru";
    EXPECT_EQ(research_now_text(r), c.ru);
    language = "en";
    EXPECT_EQ(research_now_text(r), c.en);
  }
  // Time speed includes the time acceleration of a bomb while it lasts.
  main.timespeed = 1.01;
  // The two factors are multiplied: 1.01 * 2 shows 202 %, and with the acceleration back at 1 the
  // same time speed shows 101 %.
  main.timeacsrate = 2;
  EXPECT_EQ(research_now_text(laboratory_technologies()[7]), "Now: 202 %");
  main.timeacsrate = 1;
  EXPECT_EQ(research_now_text(laboratory_technologies()[7]), "Now: 101 %");
}

TEST_F(Laboratory, BasePricesStartAtTheirTableAndGrowByHalf) {
  const double level0[] = {25, 25, 125, 625, 3125, 15625, 78125, 390625};
  for (int i = 1; i <= lab_techs_total; ++i) EXPECT_EQ(lab_base_price(i, 0), level0[i - 1]) << i;
  EXPECT_EQ(lab_base_price(1, 1), 37);
  EXPECT_EQ(lab_base_price(1, 2), 56);  // a card that bought twice asks floor(37 * 1.5) = 55
  // Level 50 is compared with the plain formula, which shows that the growth has no upper limit on
  // the level.
  EXPECT_EQ(lab_base_price(8, 50), std::floor(390625 * std::pow(1.5, 50)));
  // The power overflows a double and the price becomes infinity. The test of odd stored levels
  // relies on this, since no balance can reach such a price.
  EXPECT_EQ(lab_base_price(1, 1e300), INFINITY);
}

// Bars are compared with one another, so the test does not depend on their width on the screen.
// With 62.5 energy, bar 3 stands at 62.5 / 125 = 0.5 and bar 4 at 62.5 / 625 = 0.1, a ratio of
// 0.2.
TEST_F(Laboratory, BarsShowTheShareOfThePriceWithTheScienceCost) {
  open_lab();
  main.energyNumber = 62.5;  // technology 3 costs 125, technology 4 costs 625
  // The bars follow the balance on a refresh and not at the assignment, so a second has to pass
  // before they are read.
  advance(1000);
  rt::Obj bar3 = rt::find_named("lab/3/bar"), bar4 = rt::find_named("lab/4/bar");
  ASSERT_TRUE(bar3 && bar4);
  EXPECT_GT(bar3->width, 0);
  EXPECT_DOUBLE_EQ(bar4->width, bar3->width * 0.2);
  // Halved prices are 62.5 and 312.5, so bar 3 is just full and bar 4 stands at 0.2. The ratio
  // alone would also hold if the science cost were ignored; the comparison with technology 1's
  // full bar is what proves that it counts.
  main.miltiply_science_cost = 0.5;
  advance(1000);
  EXPECT_DOUBLE_EQ(bar4->width, bar3->width * 0.2);
  EXPECT_DOUBLE_EQ(bar4->width * 5, rt::find_named("lab/1/bar")->width);  // full
}

TEST_F(Laboratory, WipeAsksThenReturnsLevelValueAndPriceToTheirStart) {
  open_lab();
  main.miltiply_science_cost = 0.95;
  main.energyNumber = 1e7;
  for (int k = 0; k < 3; ++k) tap_part("lab/6", "upgrade");
  EXPECT_EQ(main.t_ups[6], 3);
  EXPECT_EQ(text_of("lab/6/now"), "Now: 97 %");
  // Measured rather than computed, because each of the three charges carries the science cost. The
  // later comparisons with it show that a wipe refunds nothing.
  double spent = 1e7 - main.energyNumber;

  tap_part("lab/6", "wipe");
  auto alerts = rt::open_alerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title, "Realy?");
  EXPECT_EQ(alerts[0].message,
            "Do you realy want to WIPE this technology's progress and cost? They wull return to "
            "default. Don't use it if you not sure.");
  EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"WIPE", "Cancel"}));
  // Buttons are counted from 1, in the order of the list checked above: 1 is WIPE, 2 is Cancel.
  rt::press_alert(2);  // Cancel changes nothing
  EXPECT_EQ(main.t_ups[6], 3);
  EXPECT_EQ(doc("how_many_me_upgrade6"), "3");

  tap_part("lab/6", "wipe");
  rt::press_alert(1);
  EXPECT_EQ(main.t_ups[6], 0);
  EXPECT_EQ(main.miltiply_planet_cost, 1);
  EXPECT_EQ(doc("how_many_me_upgrade6"), "0");
  EXPECT_EQ(doc("miltiply_planet_cost"), "1");
  // 15625 * 0.95 = 14843.75, shown without its fraction. The wipe resets the running price but
  // leaves the science cost in force.
  EXPECT_EQ(text_of("lab/6/price"),
            "Price: 14 843  \nPlanetary bombing: Decrease the cost of conquering planets");
  EXPECT_EQ(text_of("lab/6/now"), "Now: 100 %");
  EXPECT_DOUBLE_EQ(1e7 - main.energyNumber, spent);  // the energy spent stays spent
  // The card sells level 1 again at its level-0 price.
  tap_part("lab/6", "upgrade");
  // The charge is the unfloored 14843.75, although the caption reads 14 843.
  EXPECT_DOUBLE_EQ(1e7 - main.energyNumber, spent + 15625 * 0.95);
  EXPECT_EQ(main.t_ups[6], 1);
}

// Technology 4 and star research 7 multiply the same field, miltiply_army_power: 1.01 * 1.01 =
// 1.0201. Wiping the technology sets the field to 1, so the star research's share goes too, while
// its level and its document stay at 1.
TEST_F(Laboratory, WipingFleetPowerDropsWhatMoraleAddedButKeepsItsLevel) {
  open_lab();
  main.stars = 128;
  tap_part("star/7", "upgrade");
  advance(1000);  // the shared value shows on the laboratory's card too
  EXPECT_EQ(text_of("lab/4/now"), "Now: 101  %");
  main.energyNumber = 625;
  tap_part("lab/4", "upgrade");
  EXPECT_DOUBLE_EQ(main.miltiply_army_power, 1.0201);
  tap_part("lab/4", "wipe");
  rt::press_alert(1);
  EXPECT_EQ(main.miltiply_army_power, 1);
  EXPECT_EQ(doc("miltiply_army_power"), "1");
  EXPECT_EQ(main.t_star_ups[7], 1);
  EXPECT_EQ(doc("how_many_me_star_upgrade7"), "1");
  EXPECT_EQ(main.t_ups[4], 0);
}

TEST_F(Laboratory, WipeInRussianAndEveryDefaultComesBack) {
  open_lab();
  language = "ru";
  for (int i = 1; i <= lab_techs_total; ++i) {
    SCOPED_TRACE(i);
    const Research& r = laboratory_technologies()[i - 1];
    std::string card = "lab/" + std::to_string(i);
    // Nothing has been bought for this technology yet, so its present value serves as the default
    // that the wipe must restore.
    double before = main.*r.value;
    main.energyNumber = 1e9;
    tap_part(card, "upgrade");
    // Technology 7 opens the Autofire note here. Left open, it would make two alerts once the wipe
    // asks its question.
    rt::clear_alerts();
    // Without this check the comparison after the wipe would also pass if the purchase had changed
    // nothing.
    EXPECT_NE(main.*r.value, before);
    tap_part(card, "wipe");
    auto alerts = rt::open_alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Точно?");
    EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"ОБНУЛИТЬ", "Отмена"}));
    rt::press_alert(1);
    EXPECT_EQ(main.*r.value, before);
    // The default is written out as a value of its own; the document is not removed.
    EXPECT_EQ(doc(save_field(r.value)), number_text(before));
  }
}

TEST_F(Laboratory, TheAutofireNoteShowsOnTheFirstRepeaterOnly) {
  open_lab();
  main.energyNumber = 1e9;
  // A purchase of another technology must not open the note, so the silence is checked before the
  // repeater is bought.
  tap_part("lab/1", "upgrade");
  EXPECT_TRUE(rt::open_alerts().empty());
  tap_part("lab/7", "upgrade");
  auto alerts = rt::open_alerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title, "Autofire");
  EXPECT_EQ(alerts[0].message,
            "You just increased autofire speed. Hold main ship to start autofire.");
  EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"OK"});
  // This document records that the note has been shown. The second purchase and the one on a newly
  // made card below both stay silent.
  EXPECT_EQ(doc("everlongtap"), "1");
  rt::press_alert(1);
  tap_part("lab/7", "upgrade");
  EXPECT_EQ(alert_titles(), "");
  EXPECT_EQ(main.t_ups[7], 2);

  // Once ever: a new card in a later opening stays silent too.
  loadStaffShips(ships_total);
  // The ships tab took the strip in between, so this makes new cards instead of reusing those
  // already tapped.
  loadStaffUpgrades(lab_techs_total);
  advance(2200);
  tap_part("lab/7", "upgrade");
  EXPECT_EQ(alert_titles(), "");
}

// Both kinds of card in the tab: the laboratory's and the star research's help.
TEST_F(Laboratory, HelpMarksExplainEachResearch) {
  struct HelpCase {
    const char* card;
    const char* language;
    const char* message;
  };
  const HelpCase cases[] = {
      {"lab/1", "en",
       "The main gun of your flagship earns energy with every tap, and more when you tap without "
       "a pause. This research raises the starting power of the gun."},
      {"lab/3", "ru",
       "Главное орудие флагмана приносит энергию при каждом нажатии на корабль, и тем больше, чем "
       "чаще нажимать без перерыва. Это исследование ускоряет набор мощности орудием."},
      {"lab/6", "ru",
       "Это исследование снижает стоимость захвата планет. Изучайте его перед каждой новой "
       "планетой: это может сэкономить вам часы."},
      {"lab/8", "en",
       "Time speed affects everything: planets, mines and factories, the fleet, the flagship and "
       "the turrets."},
      {"star/2", "en",
       "Enemy ships can be damaged by tapping or slicing them, and by the turrets of your "
       "flagship. This research slows down enemy ships and asteroids."},
      {"star/5", "ru",
       "Вражеские корабли можно повреждать, нажимая на них или разрезая их слайсом, а также "
       "турелями флагмана. Это исследование повышает шанс появления микро чёрной дыры, которая "
       "сразу уничтожает вражеский корабль."},
      {"star/6", "en",
       "Enemy ships and asteroids drop resources. This research raises the chance of a drop."},
      {"star/8", "ru", "Это исследование снижает стоимость исследований лаборатории в энергии."},
  };
  open_lab();
  for (const HelpCase& c : cases) {
    SCOPED_TRACE(c.card);
    // The cards were made before the language changes, so the message has to be chosen at the tap
    // and not when the card is built.
    language = c.language;
    tap_part(c.card, "help");
    auto alerts = rt::open_alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "ship");
    EXPECT_EQ(alerts[0].message, c.message);
    EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"OK"});
    // Closes the help so that the next case again finds exactly one alert.
    rt::press_alert(1);
  }
}

TEST_F(Laboratory, EveryReleaseRefreshesTheCaptionsEvenWhenNothingIsBought) {
  open_lab();
  // Far below the 390625 that technology 8 costs, so the purchase is refused and only the refresh
  // of the captions can be seen.
  main.energyNumber = 3;
  main.addEnergyOnSec = 7;  // changed behind the captions' back
  tap_part("lab/8", "upgrade");
  EXPECT_EQ(main.t_ups[8], 0);
  EXPECT_EQ(text_of("eps_caption"), "Energy per second: 7 ");
  EXPECT_EQ(text_of("energy_caption"), "Energy: 3 ");
}

// Opens the tab by hand instead of with open_lab, so that the time can be stepped between the
// cards. The first card is there at once, and the checks then walk up to the last one.
TEST_F(Laboratory, TheTabMakesTechnologiesThenStarResearchesOnItsSchedule) {
  start_game();
  advance(1100);
  loadStaffUpgrades(lab_techs_total);
  EXPECT_TRUE(rt::find_named("lab/1"));
  EXPECT_FALSE(rt::find_named("lab/2"));
  advance(2100);
  EXPECT_TRUE(rt::find_named("lab/8"));
  EXPECT_FALSE(rt::find_named("star/1"));
  advance(600);
  EXPECT_TRUE(rt::find_named("star/1"));
  // This stops one millisecond short of 2100 + 600 + 2100 = 4800 ms; the next single millisecond
  // brings the last card, which pins its due time exactly.
  advance(2099);
  EXPECT_FALSE(rt::find_named("star/8"));
  advance(1);
  ASSERT_TRUE(rt::find_named("star/8"));
  // Side by side in that order.
  std::vector<std::string> order;
  for (const rt::Obj& card : bottom_panel->children()) order.push_back(card->name);
  std::vector<std::string> expected;
  for (int i = 1; i <= 8; ++i) expected.push_back("lab/" + std::to_string(i));
  for (int j = 1; j <= 8; ++j) expected.push_back("star/" + std::to_string(j));
  EXPECT_EQ(order, expected);
  // Starts at the second card because each is compared with the one to its left.
  for (size_t k = 1; k < order.size(); ++k)
    EXPECT_GT(rt::find_named(order[k])->x, rt::find_named(order[k - 1])->x) << order[k];
  // Every card has its parts; star research has no wipe.
  for (const char* part : {"upgrade", "wipe", "help", "price", "now", "bar"})
    EXPECT_TRUE(rt::find_named(std::string("lab/4/") + part)) << part;
  EXPECT_FALSE(rt::find_named("star/4/wipe"));
  EXPECT_FALSE(rt::find_named("star/4/cross"));
}

TEST_F(Laboratory, TheTabReopensWhereThePlayerLeftIt) {
  open_lab();
  bottom_panel->x = 0;
  run("touch began 400 900 4");
  run("touch moved 390 900 4");
  run("touch moved 360 900 4");
  run("touch ended 360 900 4");
  // The finger travels 40 to the left and the strip ends at -60, so the offset is the result of
  // the strip's own drag handling and not the plain distance.
  EXPECT_DOUBLE_EQ(bottom_panel->x, -60);
  loadStaffShips(ships_total);
  loadStaffUpgrades(lab_techs_total);
  // Checked before the clock moves: the offset is back as soon as the tab opens, while most of its
  // cards are still to be made.
  EXPECT_DOUBLE_EQ(bottom_panel->x, -60);
  advance(5000);
  EXPECT_TRUE(rt::find_named("star/8"));
}

// Stored levels that no purchase could have written are used as they stand; a price that has
// grown past every number shows the formatter's text and buys nothing.
TEST_F(Laboratory, OddStoredLevelsGiveTheirPricesAndNeverAPoisonedDocument) {
  struct StoredCase {
    int tech;
    const char* level_doc;
    // The number expected in t_ups after start-up. It differs from the document only for "lots",
    // which counts as 0.
    double level;
    const char* price_text_start;
  };
  const StoredCase cases[] = {
      {1, "-3", -3, "Price: 7 \n"},               // floor(25 / 3.375)
      {2, "2.5", 2.5, "Price: 68 \n"},            // floor(25 * 1.5^2.5)
      {3, "lots", 0, "Price: 125 \n"},            // text is no value
      {4, "1e300", 1e300, "Price: 0  too many"},  // the price has no end
      {5, "50", 50, "Price: 1.992 trl\n"},        // 3125 * 1.5^50 is about 1.99e12
  };
  // The documents have to be in place before open_lab, because the levels are taken from them at
  // start-up.
  for (const StoredCase& c : cases)
    put("how_many_me_upgrade" + std::to_string(c.tech), c.level_doc);
  open_lab();
  for (const StoredCase& c : cases) {
    SCOPED_TRACE(c.tech);
    std::string card = "lab/" + std::to_string(c.tech);
    EXPECT_EQ(main.t_ups[c.tech], c.level);
    EXPECT_EQ(text_of(card + "/price").rfind(c.price_text_start, 0), 0u)
        << text_of(card + "/price");
  }
  // Even the largest balance cannot pay an infinite price, so neither the energy nor the level may
  // move and no value document may appear.
  main.energyNumber = energy_cap;
  tap_part("lab/4", "upgrade");
  EXPECT_EQ(main.energyNumber, energy_cap);
  EXPECT_EQ(doc("how_many_me_upgrade4"), "1e300");
  EXPECT_EQ(doc("miltiply_army_power"), std::nullopt);
  EXPECT_EQ(main.miltiply_army_power, 1);
  // Level 50 buys as any other.
  tap_part("lab/5", "upgrade");
  EXPECT_EQ(main.t_ups[5], 51);
  EXPECT_EQ(doc("how_many_me_upgrade5"), "51");
  // 1.5 times the earlier 1.992 trl, cut after three decimals.
  EXPECT_EQ(text_of("lab/5/price").rfind("Price: 2.988 trl\n", 0), 0u) << text_of("lab/5/price");
  // A negative level sells at its price and counts up from there.
  main.energyNumber = 7;
  tap_part("lab/1", "upgrade");
  EXPECT_EQ(main.energyNumber, 0);
  EXPECT_EQ(doc("how_many_me_upgrade1"), "-2");
  for (int i = 1; i <= lab_techs_total; ++i) {
    std::optional<std::string> level = doc("how_many_me_upgrade" + std::to_string(i));
    // Technologies that were neither stored nor bought have no level document, so there is nothing
    // to search.
    if (level) {
      EXPECT_EQ(level->find("nan"), std::string::npos) << i;
    }
  }
}

TEST_F(Laboratory, TapsOnCardsOfAReplacedTabBuyNothing) {
  start_game();
  advance(1100);
  loadStaffUpgrades(lab_techs_total);
  advance(700);  // technologies 1 to 3 made, the rest still due
  show_card("lab/2");
  // Ample for the price of 25, so a lack of energy cannot be the reason why nothing is bought.
  main.energyNumber = 1000;
  rt::Obj button = rt::find_named("lab/2/upgrade");
  rt::Bounds b = rt::content_bounds(*button);
  // The centre of the button is worked out while the card still exists, since both halves of the
  // touch need the same point and the card cannot be found afterwards.
  std::string at =
      number_text((b.x_min + b.x_max) / 2) + " " + number_text((b.y_min + b.y_max) / 2);
  run("touch began " + at);
  loadStaffPlanets(planets_total);  // another tab replaces the strip while the finger is down
  run("touch ended " + at);
  // Longer than the 4800 ms of the full schedule, so every card the replaced build still had
  // waiting would have shown up by now.
  advance(5000);  // the old build's cards and refreshes come due
  EXPECT_EQ(main.energyNumber, 1000);
  EXPECT_EQ(main.t_ups[2], 0);
  EXPECT_EQ(doc("how_many_me_upgrade2"), std::nullopt);
  // The strip may hold planet cards only; a late laboratory or star card would fail on its name.
  for (const rt::Obj& card : bottom_panel->children())
    EXPECT_EQ(card->name.rfind("planet/", 0), 0u) << card->name;
  EXPECT_FALSE(rt::find_named("lab/2"));
  EXPECT_FALSE(rt::find_named("star/1"));
}

// The answer to the question must work on the game's state and documents without its card. Level 4
// and value 5 are stored first so that a return to 0 and 1 can be told from a fresh start.
TEST_F(Laboratory, AWipeConfirmedAfterItsCardWentStillWipes) {
  put("how_many_me_upgrade3", "4");
  put("increase_power", "5");
  open_lab();
  tap_part("lab/3", "wipe");
  ASSERT_EQ(rt::open_alerts().size(), 1u);
  loadStaffShips(ships_total);  // the laboratory's cards are gone
  advance(3000);
  rt::press_alert(1);
  EXPECT_EQ(main.t_ups[3], 0);
  EXPECT_EQ(main.increase_power_var, 1);
  EXPECT_EQ(doc("how_many_me_upgrade3"), "0");
  EXPECT_EQ(doc("increase_power"), "1");
  loadStaffUpgrades(lab_techs_total);
  EXPECT_EQ(text_of("lab/1/price"), std::string("Price: 25 \n") + volley);
  // Technology 1's card is made at once, but the third comes later in the schedule.
  advance(700);
  EXPECT_EQ(text_of("lab/3/now"), "Now: 1  %");
}

}  // namespace
}  // namespace vx
