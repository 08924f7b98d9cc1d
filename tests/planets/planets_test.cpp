// The planets and their cards: prices, conquest with the bombing credit and the bank planets,
// the building choice with its threshold price, the building's start and pause, destroy with
// its confirmation, the help chain, api_planets, stored positions and flags that name nothing,
// and taps that reach a tab the game has replaced.
#include <cmath>

#include "runtime/system.h"
#include "planets_support.h"

namespace vx {
namespace {

using test::advance;
using test::PlanetTest;

class Planets : public PlanetTest {};

// Works without the fixture, since these functions need no running game, only the price
// multiplier, which is therefore set first. At 0.5 it halves the price of planet 1: 61368 becomes
// 30684.
TEST(PlanetRules, PricesEpsSquaredAndBuildingPrices) {
  main.miltiply_planet_cost = 1;
  struct PlanetCase {
    int i;
    double price, eps2;
  };
  const PlanetCase planets[] = {{1, 61368, 2.25}, {2, 241028, 5.06}, {10, 13647875839, 3325.25}};
  for (const PlanetCase& c : planets) {
    EXPECT_EQ(planet_price(c.i), c.price) << c.i;
    EXPECT_DOUBLE_EQ(planet_eps2(c.i), c.eps2) << c.i;
  }
  EXPECT_NEAR(planet_price(33) / 6.31e23, 1, 0.002);
  EXPECT_NEAR(planet_price(39) / 2.32e27, 1, 0.002);
  main.miltiply_planet_cost = 0.5;
  EXPECT_EQ(planet_price(1), 30684);

  // The listed prices are powers of three that rise ninefold with every four positions: 3^6 at 1
  // and 4, 3^8 at 5 and 8, 3^10 at 9, 3^34 at 57 and 58. The last is above 2^53, where a double no
  // longer holds every whole number.
  const std::pair<int, double> buildings[] = {
      {1, 729}, {4, 729}, {5, 6561}, {8, 6561}, {9, 59049}, {57, 16677181699666569.0}, {58, 16677181699666569.0}};
  for (auto [k, price] : buildings) EXPECT_DOUBLE_EQ(building_price(k), price) << k;
  for (int i : {33, 34, 39, 40}) EXPECT_EQ(is_bank_planet(i), i >= 34 && i <= 39) << i;
}

TEST_F(Planets, ConquestTakesThePriceAddsEpsSquaredAndHarvestFollows) {
  open_planets();
  EXPECT_EQ(text_of("planet/1/text"), "Price: 61 368  \nEps^2: 2 ");
  main.energyNumber = 61368 + 1000;
  main.addEnergyOnSec = 0;
  tap_part("planet/1", "button");
  EXPECT_EQ(main.energyNumber, 1000);
  EXPECT_EQ(main.addEnergyOnSec, 2.25);
  EXPECT_EQ(main.t_planets[1], 1);
  EXPECT_EQ(doc("how_many_me_planet1"), "1");
  // The EPS caption shows the new EPS at once.
  EXPECT_NE(text_of("eps_caption").find("2"), std::string::npos) << text_of("eps_caption");
  // The card turns to a conquered planet with a fresh button and no bar.
  EXPECT_EQ(text_of("planet/1/text"), "Eps^2: 2 \nNothing Built");
  EXPECT_FALSE(exists("planet/1/bar"));
  EXPECT_EQ(rt::find_named("planet/1/button")->children().back()->text(), "Build");
  // Every 300 ms the harvest adds 2.25 / 2 at time speed 1 without acceleration.
  advance(300);
  EXPECT_DOUBLE_EQ(main.addEnergyOnSec, 2.25 + 1.125);
  // Time speed and acceleration multiply, 2 * 3 = 6, so one harvest now adds 1.125 * 6 = 6.75 and
  // the EPS goes from 3.375 to 10.125.
  main.timespeed = 2;
  main.timeacsrate = 3;
  main.secoftimeacs = 100;
  advance(300);
  EXPECT_DOUBLE_EQ(main.addEnergyOnSec, 3.375 + 1.125 * 6);
}

TEST_F(Planets, ConquestAnswers) {
  open_planets();
  main.timespeed = 0;  // no income and no harvest between the cases
  struct ConquestCase {
    const char* what;
    int planet;
    double energy, credit;
    bool trader;
    bool conquered;
    double energy_after;
    const char* alert;  // title, or "" for none
  };
  const double bank_price = planet_price(34);
  // The credit is used before energy. In the first case 100000 covers the price of 61368 and the
  // 38632 left over is lost. In the second 240660 + 368 meets 241028 exactly, which is enough. One
  // unit short, the tap changes nothing and opens no alert; only the bank planet without Trader
  // explains itself, although the energy would pay for it.
  const ConquestCase cases[] = {
      {"the credit pays it all, and goes whole", 1, 0, 100000, false, true, 0, ""},
      {"credit and energy together", 2, 241028 - 368, 368, false, true, 0, ""},
      {"one short", 3, planet_price(3) - 1, 0, false, false, planet_price(3) - 1, ""},
      {"a bank planet without Trader", 34, 1e30, 0, false, false, 1e30, "Oups"},
      {"a bank planet with Trader", 34, 1e30, 5, true, true, 1e30 - (bank_price - 5), ""},
  };
  for (const ConquestCase& c : cases) {
    SCOPED_TRACE(c.what);
    main.energyNumber = c.energy;
    main.planetbombingenergy = c.credit;
    main.achievTrader = c.trader;
    main.addEnergyOnSec = 0;
    tap_part("planet/" + std::to_string(c.planet), "button");
    EXPECT_EQ(planet_conquered(c.planet), c.conquered);
    EXPECT_EQ(doc("how_many_me_planet" + std::to_string(c.planet)),
              c.conquered ? std::optional<std::string>("1") : std::nullopt);
    EXPECT_EQ(main.energyNumber, c.energy_after);
    EXPECT_EQ(main.planetbombingenergy, c.conquered ? 0 : c.credit);
    if (c.conquered && c.credit) {
      EXPECT_EQ(doc("planetbombingenergy"), "0");
    }
    EXPECT_EQ(main.addEnergyOnSec, c.conquered ? planet_eps2(c.planet) : 0);
    std::vector<rt::AlertInfo> alerts = rt::open_alerts();
    ASSERT_EQ(alerts.size(), *c.alert ? 1u : 0u);
    if (*c.alert) {
      EXPECT_EQ(alerts[0].title, c.alert);
      EXPECT_EQ(alerts[0].message,
                "Bank's planets available only after 'Trader' achievement unlocked. You can see "
                "your achievements on 'Clan' menu");
      EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"Ok"});
    }
    rt::clear_alerts();
  }
}

TEST_F(Planets, TheBarCountsTheCreditAndTurnsRedWhileOneWaits) {
  open_planets();
  show_card("planet/1");
  // A quarter of the price in energy and a quarter in credit make half a bar. The credit also
  // turns the bar red, and a refresh after it is gone brings the blue back.
  main.energyNumber = 61368 / 4.0;
  main.planetbombingenergy = 61368 / 4.0;
  advance(1000);
  rt::Obj bar = rt::find_named("planet/1/bar");
  rt::Obj button = rt::find_named("planet/1/button");
  double full = button->children().front()->width - 4;
  EXPECT_NEAR(bar->width, full / 2, 0.01);
  EXPECT_EQ(bar->fill, (rt::Color{0.784, 0, 0}));
  main.planetbombingenergy = 0;
  advance(1000);
  EXPECT_EQ(bar->fill, (rt::Color{0.039, 0.784, 1}));
}

TEST_F(Planets, ABuildingNeedsMoreThanItsPriceAndSpendsNothing) {
  own_planet(1);
  put("everfactory", "1");
  open_planets();
  tap_part("planet/1", "button");
  EXPECT_EQ(open_tab, tab_factories);
  advance(6000);
  main.timespeed = 0;  // no income while the finger is down
  // The price of 729 must be exceeded, not just met. At 729 the choice stays open, so the second
  // round taps the same card; at 730 the building stands and all 730 are still there.
  for (double energy : {729.0, 730.0}) {
    SCOPED_TRACE(energy);
    main.energyNumber = energy;
    main.addEnergyOnSec = 100;
    tap_part("factory/1", "build");
    EXPECT_EQ(main.energyNumber, energy);
    EXPECT_EQ(planet_building(1), energy > 729 ? 1 : 0);
  }
  EXPECT_EQ(doc("planet_fact_1"), "1");
  EXPECT_EQ(open_tab, tab_planets);
  // A fresh card, made when the tab opened again: the EPS of 100 costs 20 a second at time
  // speed 1.
  main.timespeed = 1;
  // The text is composed when the card is made, so the time speed has to be back at 1 before this
  // call.
  createNewPlanet(1);
  EXPECT_EQ(text_of("planet/1/text"),
            "Eps^2: 2 \nBuilded: Plasma wisp  mine (working) Create 1 item per 5 sec. Consumes 20  "
            "of energy per sec");
}

// The building choice tab: every item a building may make, in catalogue order and without gaps,
// with its kind and price; none for a planet that does not exist.
TEST_F(Planets, TheChoiceTabListsEveryBuildableItem) {
  own_planet(1);
  put("everfactory", "1");
  open_planets();
  tap_part("planet/1", "button");
  advance(6000);
  int cards = 0;
  for (const rt::Obj& card : bottom_panel->children()) {
    ++cards;
    // The children stand in catalogue order, the first at half a step and the rest a whole step of
    // W() / 2.1 apart, so a gap or a doubled place would shift those after it. 58 positions less
    // 47, 48 and 49 leave 55.
    EXPECT_NEAR(card->x, W() / 2.1 * (cards - 0.5), 1e-6) << card->name;
  }
  EXPECT_EQ(cards, 55);
  for (int k : {47, 48, 49}) EXPECT_FALSE(exists("factory/" + std::to_string(k))) << k;
  EXPECT_EQ(text_of("factory/1/text"), "Plasma wisp mine Create 1 item per 5 sec  Price: \n729 ");
  EXPECT_EQ(text_of("factory/5/text"),
            "Plasma cell factory Assemble 1 item per 5 sec  (uses ingredients!) Price: \n6 561  ");
  int before = main.but_count;
  // Pairs of catalogue position and planet: planets 0 and 40 do not exist, positions 0 and 59 lie
  // outside the catalogue, and 48 is one no building may make. An unchanged but_count shows that
  // no card came of them.
  for (auto [k, i] : {std::pair{5, 0}, {5, 40}, {0, 1}, {59, 1}, {48, 1}}) createNewCraftFactory(k, i);
  EXPECT_EQ(main.but_count, before);
}

TEST_F(Planets, RussianTexts) {
  rt::set_preferred_language_from_locale("ru_RU");
  own_planet(1, "1", "1");
  own_planet(2, "9", "0");
  put("everfactory", "1");
  start_game();
  advance(1100);
  main.addEnergyOnSec = 100;
  loadStaffPlanets(planets_total);
  advance(300);
  EXPECT_EQ(text_of("planet/1/text"),
            "Э/с^2: 2 \nПостроено: Плазменный пучок  шахта (работает) Добывает 1 материал в 5 сек. "
            "Отнимает 20  энергии в сек");
  EXPECT_EQ(text_of("planet/2/text"),
            "Э/с^2: 5 \nПостроено: Плазменная бомба 1 ур\nПриносит энергию 10 000 кликов  завод "
            "(остановлено) Собирает 1 материал в 5 сек.");
  EXPECT_EQ(text_of("planet/3/text"), "Цена: 946 658  \nЭ/с^2: 11 ");
  // Opened directly for planet 2: it already has a building, so its own button would start that
  // one rather than lead to the choice.
  loadStaffCraftsFactoryes(2);
  advance(1000);
  EXPECT_EQ(text_of("factory/9/text"),
            "Плазменная бомба 1 ур\nПриносит энергию 10 000 кликов завод Собирает 1 материал в 5 "
            "сек  (используются ингредиенты!) Стоимость: \n59 049  ");
  EXPECT_EQ(text_of("factory/2/text"),
            "Нейтронная материя шахта Добывает 1 материал в 5 сек  Стоимость: \n729 ");
  EXPECT_EQ(rt::find_named("factory/2/build")->children().back()->text(), " Строить");
}

TEST_F(Planets, StartAndStopFlipThePowerAndRewriteTheText) {
  own_planet(1, "1", "1");
  own_planet(2, "5", "0");
  start_game();
  advance(1100);
  main.addEnergyOnSec = 100;  // the harvest has added to it
  loadStaffPlanets(planets_total);
  advance(300);
  EXPECT_EQ(text_of("planet/1/text"),
            "Eps^2: 2 \nBuilded: Plasma wisp  mine (working) Create 1 item per 5 sec. Consumes "
            "20  of energy per sec");
  EXPECT_EQ(text_of("planet/2/text"),
            "Eps^2: 5 \nBuilded: Plasma cell  factory (paused) Assemble 1 item per 5 sec.");
  rt::Obj button = rt::find_named("planet/1/button");
  EXPECT_EQ(button->children().back()->text(), "Stop");
  EXPECT_EQ(button->children().front()->fill, (rt::Color{1, 0, 0}));

  struct Flip {
    int planet;
    const char* power_doc;
    const char* label;
    rt::Color fill;
    const char* text;
  };
  // Harvests have raised the EPS since the cards were made. It is set back to 100 so that the 20
  // energy per second, a fifth of it, comes out again.
  main.addEnergyOnSec = 100;
  // The rows build on each other: planet 1 goes from working to paused and back, planet 2 from
  // paused to working. A text rewritten by a tap has no full stop after "sec", unlike the one a
  // fresh card gets, so the two are not interchangeable.
  const Flip flips[] = {
      {1, "0", "Start", {0, 1, 0}, "Eps^2: 2 \nBuilded: Plasma wisp  mine (paused) Create 1 item per 5 sec"},
      {1, "1", "Stop", {1, 0, 0},
       "Eps^2: 2 \nBuilded: Plasma wisp  mine (working) Create 1 item per 5 sec Consumes 20  of "
       "energy per sec"},
      {2, "1", "Stop", {1, 0, 0},
       "Eps^2: 5 \nBuilded: Plasma cell  factory (working) Assemble 1 item per 5 sec"},
  };
  for (const Flip& f : flips) {
    std::string card = "planet/" + std::to_string(f.planet);
    SCOPED_TRACE(f.text);
    tap_part(card, "button");
    EXPECT_EQ(doc("planet_fact_power" + std::to_string(f.planet)), f.power_doc);
    rt::Obj b = rt::find_named(card + "/button");
    EXPECT_EQ(b->children().back()->text(), f.label);
    EXPECT_EQ(b->children().front()->fill, f.fill);
    EXPECT_EQ(text_of(card + "/text"), f.text);
  }
}

TEST_F(Planets, TheCardShowsThePeriodOfTheTimeSpeed) {
  own_planet(1, "5", "0");
  put("timespeed", "2");
  open_planets();
  EXPECT_EQ(text_of("planet/1/text"),
            "Eps^2: 2 \nBuilded: Plasma cell  factory (paused) Assemble 1 item per 2.5 sec.");
  main.timespeed = 3;
  // The period is 5 s divided by the time speed, cut to two decimals and not rounded: 5 / 3 gives
  // 1.66, not 1.67.
  EXPECT_EQ(production_period(), 1.66);
}

TEST_F(Planets, DestroyAsksFirstAndKeepsThePowerFlag) {
  own_planet(1, "1", "1");
  put("everfactory", "1");
  open_planets();
  EXPECT_TRUE(rt::find_named("planet/1/cross")->isVisible);
  EXPECT_FALSE(exists("planet/2/cross"));
  // Cancel comes first, because after Destroy there would be no building left to ask about. The
  // energy is set to 0 before the button is pressed, so that a refund would show.
  for (int button : {2, 1}) {
    tap_part("planet/1", "cross");
    std::vector<rt::AlertInfo> alerts = rt::open_alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Realy?");
    EXPECT_EQ(alerts[0].message, "Destroy building on this planet???");
    EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"Destroy", "Cancel"}));
    main.energyNumber = 0;
    ASSERT_TRUE(rt::press_alert(button));
    EXPECT_EQ(planet_building(1), button == 1 ? 0 : 1) << button;
  }
  EXPECT_EQ(doc("planet_fact_1"), "0");
  // The flag outlives the building: the next one built here works from the start if its
  // predecessor did.
  EXPECT_EQ(doc("planet_fact_power1"), "1");
  EXPECT_EQ(main.energyNumber, 0);  // nothing comes back
  EXPECT_FALSE(rt::find_named("planet/1/cross")->isVisible);
  EXPECT_EQ(text_of("planet/1/text"), "Eps^2: 2 \nNothing Built");
  EXPECT_EQ(rt::find_named("planet/1/button")->children().back()->text(), "Build");
}

TEST_F(Planets, HelpIsThreeNotesEachAMomentAfterTheOneBefore) {
  open_planets();
  tap_part("planet/5", "help");
  const char* notes[] = {
      "Planets increase the amount of energy generated each second as if additional ships were "
      "being created",
      "Mines can be built on a planet to produce resources. Mines require a large amount of energy",
      "Factories require the same resources to produce as you would need from crafting"};
  // Exactly one alert is open in each round, and pressing it is what sets off the next. The wait
  // after the third shows that the chain ends there.
  for (const char* note : notes) {
    std::vector<rt::AlertInfo> alerts = rt::open_alerts();
    ASSERT_EQ(alerts.size(), 1u) << note;
    EXPECT_EQ(alerts[0].title, "ship");
    EXPECT_EQ(alerts[0].message, note);
    EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"OK"});
    ASSERT_TRUE(rt::press_alert(1));
    EXPECT_TRUE(rt::open_alerts().empty());  // the next one waits 100 ms
    advance(100);
  }
  advance(500);
  EXPECT_TRUE(rt::open_alerts().empty());
}

TEST_F(Planets, ApiPlanetsAsksStartsAndPausesTheBuildingsOfOneItem) {
  own_planet(1, "5", "0");
  own_planet(2, "5", "0");
  own_planet(3, "6", "1");
  put("planet_fact_4", "5");  // not conquered: it takes no part
  put("planet_fact_power4", "1");
  start_game();
  // The answer is 1 although two conquered planets hold item 5: it says whether there is one, not
  // how many. Nothing works yet, for planet 4's flag of 1 does not count without a conquest.
  EXPECT_EQ(api_planets(planet_api_built, 5), 1);
  EXPECT_EQ(api_planets(planet_api_working, 5), 0);
  api_planets(planet_api_start, 5);
  EXPECT_EQ(api_planets(planet_api_working, 5), 1);
  for (const char* key : {"planet_fact_power1", "planet_fact_power2"}) EXPECT_EQ(doc(key), "1") << key;
  api_planets(planet_api_pause, 5);
  for (const char* key : {"planet_fact_power1", "planet_fact_power2"}) EXPECT_EQ(doc(key), "0") << key;
  // Starting and pausing went to item 5 on conquered planets only, so the flags of planet 3, which
  // makes item 6, and of unconquered planet 4 are as they were stored.
  EXPECT_EQ(doc("planet_fact_power3"), "1");
  EXPECT_EQ(doc("planet_fact_power4"), "1");
  EXPECT_EQ(api_planets(planet_api_built, 7), 0);
  EXPECT_EQ(api_planets(planet_api_built, 0), 0);
}

// A stored position that names no item a building may make is nothing built: the card offers
// Build, production passes it by and the craft cards do not see it.
TEST_F(Planets, StoredPositionsAndFlagsThatNameNothing) {
  // In turn: none, past the last position 58, negative, not whole, a position no building may
  // make, far beyond an integer's range, and no number. Each power flag is 1, so only the position
  // keeps these planets idle.
  const char* positions[] = {"0", "59", "-3", "2.5", "47", "1e308", "mine"};
  for (int i = 1; i <= 7; ++i) own_planet(i, positions[i - 1], "1");
  own_planet(8, "1", "7");  // a power flag of 7 is not 1: paused
  open_planets();
  for (int i = 1; i <= 7; ++i) {
    SCOPED_TRACE(positions[i - 1]);
    EXPECT_EQ(planet_building(i), 0);
    EXPECT_EQ(text_of("planet/" + std::to_string(i) + "/text"),
              "Eps^2: " + format_number(planet_eps2(i)) + "\nNothing Built");
    EXPECT_FALSE(exists("planet/" + std::to_string(i) + "/cross"));
  }
  EXPECT_EQ(api_planets(planet_api_built, 47), 0);
  EXPECT_EQ(text_of("planet/8/text"), "Eps^2: 656 \nBuilded: Plasma wisp  mine (paused) Create 1 item per 5 sec.");
  // Seven seconds are longer than one period of 5 s, so production has had its chance; the table
  // stays empty because neither an unknown building nor a paused one is given a due time.
  advance(7000);
  EXPECT_TRUE(main.t_planets_when_to_craft.empty());
  // Whatever is not 1 counts as paused, so the tap turns 7 into 1.
  tap_part("planet/8", "button");
  EXPECT_EQ(doc("planet_fact_power8"), "1");
}

// Cards whose creation was due after their tab was replaced never reach the new tab, so a tap
// on them finds nothing and changes nothing.
TEST_F(Planets, TapsOnCardsOfAReplacedTab) {
  start_game();
  advance(1100);
  loadStaffPlanets(planets_total);
  // Half a second is too short for all 39 cards, so planet 20 is still due when the upgrades take
  // over the strip.
  advance(500);
  loadStaffUpgrades(lab_techs_total);
  advance(5000);
  EXPECT_FALSE(exists("planet/20"));
  main.energyNumber = 1e30;
  EXPECT_TRUE(run("tap planet/20/button").contains("error"));
  EXPECT_FALSE(planet_conquered(20));

  // A building chosen while the rest of the choice is still due: the planets tab that opens
  // again holds its 39 planets and no building card.
  own_planet(1);  // read by the card
  main.everfactory = true;
  loadStaffPlanets(planets_total);
  advance(4000);
  tap_part("planet/1", "button");
  // Long enough for the first building card, too short for the whole choice. Building on it opens
  // the planets tab while the other cards are still due.
  advance(200);
  tap_part("factory/1", "build");
  advance(6000);
  int planets = 0;
  for (const rt::Obj& card : bottom_panel->children()) {
    EXPECT_EQ(card->name.rfind("planet/", 0), 0u) << card->name;
    ++planets;
  }
  EXPECT_EQ(planets, planets_total);
  EXPECT_TRUE(run("tap factory/30/build").contains("error"));
}

}  // namespace
}  // namespace vx
