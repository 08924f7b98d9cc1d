// Star research: purchases with stars, the whole star balance, each result's "Now: " line, the
// prices, the running price against a fresh card's, and the results left to the periodic saves.
#include <cmath>

#include "lab_support.h"

namespace vx {
namespace {

using test::advance;
using test::LabTest;

// The tests set main.stars, tap a "star/N" card and compare the balance, the result field, the
// card's texts and the documents. A purchase writes only the level at once, so checks of a stored
// result or balance have to wait for a save or cause one. Cards carry a running price from
// purchase to purchase, while a newly made card works its price out from the level; several tests
// depend on that difference. Laboratory cards appear here too, because two of the star results
// also act on them.
class StarResearch : public LabTest {
 protected:
  // Buys research j `times` times with just enough stars each time.
  void buy(int j, int times) {
    for (int k = 0; k < times; ++k) {
      // Refilled before every tap, so the rising prices never stop a series of purchases.
      main.stars = 1e6;
      tap_part("star/" + std::to_string(j), "upgrade");
    }
  }
};

// The damage goes from 1 to 1 * 1.1 + 1 = 2.1. The third case is one tenth of a star short of its
// price of 8: the purchase is refused and the balance keeps its fraction, because only a purchase
// floors it.
TEST_F(StarResearch, UpgradeSpendsWholeStarsAndStepsTheResult) {
  struct BuyCase {
    int research;
    double stars, stars_after;
    double Main::*value;
    double value_after;
    std::optional<std::string> level_doc;
    const char* price_text;
  };
  const BuyCase cases[] = {
      {1, 2, 0, &Main::aliendamage, 2.1, "1",
       "Price: 3 stars\nAnalytical system: Increases the damage to ships"},
      // 10.7 - 4 leaves 6: the balance is floored.
      {2, 10.7, 6, &Main::alienfreez, 0.95, "1",
       "Price: 6 stars\nGluon capsules: Slow down ships and asteroids"},
      {3, 7.9, 7.9, &Main::alienblast, 0, std::nullopt,
       "Price: 8 stars\nPlasma capsules: Destroyed ships and asteroids cause splash damage."},
  };
  open_lab();
  for (const BuyCase& c : cases) {
    SCOPED_TRACE(c.research);
    std::string card = "star/" + std::to_string(c.research);
    main.stars = c.stars;
    main.energyNumber = 1e9;  // energy buys no star research
    tap_part(card, "upgrade");
    EXPECT_EQ(main.stars, c.stars_after);
    EXPECT_EQ(main.energyNumber, 1e9);
    EXPECT_DOUBLE_EQ(main.*c.value, c.value_after);
    EXPECT_EQ(doc("how_many_me_star_upgrade" + std::to_string(c.research)), c.level_doc);
    EXPECT_EQ(main.t_star_ups[c.research], c.level_doc ? 1 : 0);
    EXPECT_EQ(text_of(card + "/price"), c.price_text);
  }
}

TEST_F(StarResearch, NowLinesFollowTheLevels) {
  struct NowCase {
    // The rows build on one another: times counts further purchases on the same cards, so a second
    // row for a research starts from the level the row before it reached.
    int research, times;
    double Main::*value;
    double value_after;
    const char* now;
  };
  // Damage runs 1, 2.1, 3.31, 4.641 and shows 4. Researches 2, 5 and 6 store what is left of 1 and
  // show the difference, cut to a whole percent: 1 - 0.9025 = 9.75 % shows 9, and 1 - 0.990025 =
  // 0.9975 % still shows 0.
  const NowCase cases[] = {
      {1, 3, &Main::aliendamage, 4.641, "Now: 4 "},
      {2, 1, &Main::alienfreez, 0.95, "Now: 5  %"},
      {2, 1, &Main::alienfreez, 0.9025, "Now: 9  %"},
      {4, 1, &Main::alienpoison, 1, "Now: 1 / sec"},
      {5, 2, &Main::aliendeath, 0.990025, "Now: 0  %"},
      {5, 1, &Main::aliendeath, 0.985074875, "Now: 1  %"},
      {6, 1, &Main::aliendrop, 0.975, "Now: +2  %"},
      {6, 1, &Main::aliendrop, 0.950625, "Now: +4  %"},
      {7, 1, &Main::miltiply_army_power, 1.01, "Now: 101 %"},
      {8, 1, &Main::miltiply_science_cost, 0.95, "Now: 95 %"},
  };
  open_lab();
  for (const NowCase& c : cases) {
    SCOPED_TRACE(c.now);
    buy(c.research, c.times);
    EXPECT_DOUBLE_EQ(main.*c.value, c.value_after);
    EXPECT_EQ(text_of("star/" + std::to_string(c.research) + "/now"), c.now);
  }
  // The table is indexed from 0, so entry 1 is research 2.
  const Research& freeze = star_researches()[1];
  language = "ru";
  EXPECT_EQ(research_now_text(freeze), "Сейчас: 9  %");
  EXPECT_EQ(research_now_text(star_researches()[3]), "Сейчас: 1 / сек");
  EXPECT_EQ(research_now_text(star_researches()[5]), "Сейчас: +4  %");
}

TEST_F(StarResearch, FreshCardsShowTheStartValues) {
  open_lab();
  // Researches 2, 5 and 6 show 0 % because nothing has been taken off yet, while 7 and 8 show
  // their multipliers as 100 %.
  const char* const now[] = {"Now: 1 ",   "Now: 0  %",  "Now: 0 ",    "Now: 0 / sec",
                             "Now: 0  %", "Now: +0  %", "Now: 100 %", "Now: 100 %"};
  for (int j = 1; j <= star_researches_total; ++j)
    EXPECT_EQ(text_of("star/" + std::to_string(j) + "/now"), now[j - 1]) << j;
  EXPECT_EQ(text_of("star/8/price"),
            "Price: 256 stars\nProcesses integration: Decrease the cost of scientific research");
}

TEST_F(StarResearch, PricesDoubleByResearchAndGrowByHalfByLevel) {
  const double level0[] = {2, 4, 8, 16, 32, 64, 128, 256};
  for (int j = 1; j <= star_researches_total; ++j)
    EXPECT_EQ(star_research_price(j, 0), level0[j - 1]) << j;
  // Each price is floored once from the first one, not from the price before: 2 * 1.5^4 = 10.125
  // gives 10.
  const double research1[] = {2, 3, 4, 6, 10, 15};
  for (int level = 0; level <= 5; ++level)
    EXPECT_EQ(star_research_price(1, level), research1[level]);
  EXPECT_EQ(star_research_price(8, 50), std::floor(256 * std::pow(1.5, 50)));
}

// The running price is floored at every step: 2, 3, 4, 6, 9. The card made after reopening takes
// floor(2 * 1.5^4) = 10 from the stored level.
TEST_F(StarResearch, ARunningPriceOffersNineWhereAFreshCardOffersTen) {
  open_lab();
  // The sum of the four running prices, so an empty balance proves that each was charged.
  main.stars = 2 + 3 + 4 + 6;
  for (int k = 0; k < 4; ++k) tap_part("star/1", "upgrade");
  EXPECT_EQ(main.stars, 0);
  EXPECT_EQ(text_of("star/1/price"),
            "Price: 9 stars\nAnalytical system: Increases the damage to ships");
  loadStaffShips(ships_total);
  loadStaffUpgrades(lab_techs_total);
  // Long enough for the first star card, which follows the eight technologies.
  advance(2800);
  EXPECT_EQ(main.t_star_ups[1], 4);
  EXPECT_EQ(text_of("star/1/price"),
            "Price: 10 stars\nAnalytical system: Increases the damage to ships");
}

TEST_F(StarResearch, ProcessesIntegrationMakesEveryLaboratoryPriceCheaper) {
  open_lab();
  main.stars = 256;
  tap_part("star/8", "upgrade");
  EXPECT_EQ(main.miltiply_science_cost, 0.95);
  // 125 * 0.95, the reduced price to the last fraction. The tap already charges it, while the
  // caption of technology 8 checked below still shows the old price.
  main.energyNumber = 118.75;
  tap_part("lab/3", "upgrade");
  EXPECT_EQ(main.energyNumber, 0);
  EXPECT_EQ(main.t_ups[3], 1);
  // The laboratory's cards show the lower prices within a second.
  EXPECT_EQ(text_of("lab/8/price"), "Price: 390 625  \nGluon pressing: Accelerate time");
  advance(1000);
  // 390625 * 0.95 = 371093.75, shown without its fraction.
  EXPECT_EQ(text_of("lab/8/price"), "Price: 371 093  \nGluon pressing: Accelerate time");
}

TEST_F(StarResearch, OnlyTheLevelIsWrittenAtPurchaseTheRestByThePeriodicSaves) {
  open_lab();  // start-up was at 0 ms, the first autosave is due at 60 s
  main.stars = 5;
  tap_part("star/1", "upgrade");
  EXPECT_EQ(doc("how_many_me_star_upgrade1"), "1");
  EXPECT_EQ(doc("aliendamage"), std::nullopt);
  EXPECT_EQ(doc("stars"), std::nullopt);
  // Moves the clock to 65.9 s, just before the star results are due at 66 s. The further 200 ms
  // cross that moment.
  advance(60000 - rt::now_ms() + 5900);
  EXPECT_EQ(doc("aliendamage"), std::nullopt);  // the star results come 6 s after the autosave
  advance(200);
  EXPECT_EQ(doc("aliendamage"), "2.1");
  EXPECT_EQ(doc("stars"), std::nullopt);  // the autosave leaves the balance to the suspend save
  run("suspend");
  // 5 stars less the price of 2. The suspend save is the first to write the balance.
  EXPECT_EQ(doc("stars"), "3");
}

TEST_F(StarResearch, TheBarShowsTheStarsAgainstThePrice) {
  open_lab();
  main.stars = 16;  // research 5 costs 32, research 6 costs 64
  advance(1000);
  rt::Obj bar5 = rt::find_named("star/5/bar"), bar6 = rt::find_named("star/6/bar");
  ASSERT_TRUE(bar5 && bar6);
  EXPECT_GT(bar5->width, 0);
  // 16 / 32 fills half of bar 5 and 16 / 64 a quarter of bar 6.
  EXPECT_DOUBLE_EQ(bar6->width, bar5->width / 2);
  main.energyNumber = 1e30;  // energy does not fill a star bar
  main.stars = 0;
  advance(1000);
  EXPECT_EQ(bar5->width, 0);
}

TEST_F(StarResearch, OddStoredLevelsBuyNothingTheyCannotPay) {
  put("how_many_me_star_upgrade1", "1e300");
  put("how_many_me_star_upgrade2", "-1");
  put("how_many_me_star_upgrade3", "50");
  put("stars", "1e300");
  open_lab();
  EXPECT_EQ(text_of("star/1/price").rfind("Price: 0  too manystars\n", 0), 0u)
      << text_of("star/1/price");
  tap_part("star/1", "upgrade");
  EXPECT_EQ(main.stars, 1e300);
  EXPECT_EQ(main.aliendamage, 1);
  EXPECT_EQ(doc("how_many_me_star_upgrade1"), "1e300");
  // floor(4 / 1.5) = 2 stars; the level counts up from -1.
  tap_part("star/2", "upgrade");
  EXPECT_EQ(doc("how_many_me_star_upgrade2"), "0");
  // Two stars are far smaller than the gap between neighbouring doubles near 1e300, so the balance
  // reads the same although the purchase went through.
  EXPECT_EQ(main.stars, 1e300);
  tap_part("star/3", "upgrade");
  EXPECT_EQ(main.t_star_ups[3], 51);
  EXPECT_EQ(main.alienblast, 1);
  // Makes the game write the balance and the results now, so that the search for "nan" reads
  // documents saved after the odd purchases.
  run("suspend");
  for (const char* key : {"stars", "aliendamage", "alienfreez", "alienblast"})
    EXPECT_EQ(doc(key)->find("nan"), std::string::npos) << key;
}

}  // namespace
}  // namespace vx
