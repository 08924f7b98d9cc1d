// The recipe logic: the scheme walk and its totals, one craft with the documents it writes, and
// the texts of a recipe and of a count.
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "craft_support.h"

namespace vx {
namespace {

using test::CraftTest;
using test::RegisteredCraftTest;

using Scheme = std::vector<std::pair<CraftItem*, double>>;

// The scheme page of an item: each listed item with the total one scheme item needs of it.
Scheme scheme_of(CraftItem& item) {
  Scheme out;
  // The empty list starts a fresh walk, which puts the item itself first. The totals are not part
  // of the walk: each is asked for separately, for one piece of the item.
  for (CraftItem* entry : recursiv_craft({}, item))
    out.emplace_back(entry, recursiv_how_match_i_need_in_recipe(*entry, item, 1));
  return out;
}

// Only for failure messages; an entry reads like "Plasma wisp x32; ".
std::string names(const Scheme& scheme) {
  std::string out;
  for (const auto& [item, total] : scheme) out += item->name + " x" + number_text(total) + "; ";
  return out;
}

TEST_F(RegisteredCraftTest, SchemesListEachItemOnceWithTheTotalOneItemNeeds) {
  // Worked out by hand from the recipes.
  const std::pair<CraftItem*, Scheme> cases[] = {
      {AB1, {{AB1, 1}, {PY, 2}, {P, 32}, {S, 8}, {SA, 6}, {N, 24}}},
      {FT2,
       {{FT2, 1}, {FT1, 1}, {PY, 56}, {P, 992}, {S, 224}, {AJ, 24}, {N, 96}, {Q, 96},
        {PLAC, 8}, {PYA, 192}}},
      {DM_STATION_4,
       {{DM_STATION_4, 1}, {DM, 140}, {DARKENERGY, 140}, {DM_STATION_3, 1}, {DM_STATION_2, 1},
        {DM_STATION_1, 1}}},
      {T4, {{T4, 1}, {PY, 500}, {P, 2000}, {S, 2000}, {AJ, 500}, {N, 2000}, {Q, 2000}}},
      {P, {{P, 1}}},
  };
  for (const auto& [item, expected] : cases) {
    // For AB1: 2 plasma cells take 4 wisps each and 6 superactive matter take 4 each, so the wisp
    // total is 2 * 4 + 6 * 4 = 32, shown in one entry at the place where the walk first met it.
    Scheme scheme = scheme_of(*item);
    EXPECT_EQ(scheme, expected) << item->name << ": " << names(scheme);
  }
}

TEST_F(RegisteredCraftTest, EverySchemeBalancesWhatItsCraftsConsume) {
  // Top down, against the walk's bottom-up totals: an ingredient's total is what the listed
  // crafts that use it consume, each taken as often as its own total.
  for (const auto& root : main.crafttable) {
    Scheme scheme = scheme_of(*root);
    ASSERT_FALSE(scheme.empty());
    EXPECT_EQ(scheme.front(), std::make_pair(root.get(), 1.0)) << root->name;
    std::map<const CraftItem*, double> consumed;
    for (const auto& [item, total] : scheme) {
      if (!item->craftable) continue;
      // An ingredient used by several listed crafts gathers all their shares. In FT2's scheme, 56
      // cells and 192 cores take 4 wisps each: 224 + 768 = 992.
      consumed[item->parent1] += total * item->parent1count;
      if (item->parent2) consumed[item->parent2] += total * item->parent2count;
    }
    std::set<const CraftItem*> seen;
    // Starts after the root, which no craft in its own scheme consumes. For an item that no listed
    // craft uses, consumed[item] is 0, so a stray entry fails as well.
    for (size_t k = 1; k < scheme.size(); ++k) {
      const auto& [item, total] = scheme[k];
      EXPECT_TRUE(seen.insert(item).second) << item->name << " listed twice for " << root->name;
      EXPECT_EQ(total, consumed[item]) << item->name << " in " << root->name;
      EXPECT_GT(total, 0) << item->name << " in " << root->name;
    }
    // The opposite direction: whatever is consumed must also be listed. The root is not in seen,
    // so a recipe that used the root itself would fail here.
    for (const auto& [ingredient, amount] : consumed)
      EXPECT_TRUE(seen.count(ingredient)) << ingredient->name << " missing for " << root->name;
  }
}

TEST_F(RegisteredCraftTest, AWalkExtendsTheListItIsGiven) {
  // SA is already in the list and is not added again, yet its ingredient N still appears: a listed
  // item is not repeated, but its own ingredients are still walked.
  std::vector<CraftItem*> list = recursiv_craft({SA, FT1}, *AB1);
  EXPECT_EQ(list, (std::vector<CraftItem*>{SA, FT1, AB1, PY, P, S, N}));
}

TEST_F(RegisteredCraftTest, SchemePagesListCataloguePositions) {
  // The positions keep the order of the walk and are not sorted. They are positions, not ids: the
  // null-bomb appears as 48 although its id is 47.
  EXPECT_EQ(scheme_positions(*AB1), (std::vector<int>{9, 5, 1, 3, 6, 2}));
  EXPECT_EQ(scheme_positions(*NULLBOMB), (std::vector<int>{48, 47}));
  EXPECT_EQ(scheme_positions(*DM_DRONE_2), (std::vector<int>{54, 52, 49, 53}));
}

TEST_F(RegisteredCraftTest, OneCraftTakesExactlyTheRecipeAndSavesEveryChangedCount) {
  // One bomb takes 2 cells and 6 superactive matter, so each ingredient starts with one or two to
  // spare: 5 - 2 = 3 and 7 - 6 = 1.
  PY->count = 5;
  SA->count = 7;
  AB1->count = 1;
  ASSERT_TRUE(craft_one(*AB1));
  EXPECT_EQ(PY->count, 3);
  EXPECT_EQ(SA->count, 1);
  EXPECT_EQ(AB1->count, 2);
  EXPECT_EQ(doc("craft_5"), "3");
  EXPECT_EQ(doc("craft_6"), "1");
  EXPECT_EQ(doc("craft_9"), "2");
  // The exact set matters: only the two ingredients and the crafted item are written, not the
  // whole catalogue.
  EXPECT_EQ(craft_documents(), (std::set<std::string>{"craft_5", "craft_6", "craft_9"}));
}

TEST_F(RegisteredCraftTest, AOneIngredientCraftLeavesEveryOtherCountAlone) {
  P->count = 4;
  N->count = 9;
  // A core takes 4 wisps and has no second ingredient, so the 4 held are just enough and the count
  // may reach exactly 0.
  ASSERT_TRUE(craft_one(*PYA));
  EXPECT_EQ(P->count, 0);
  EXPECT_EQ(N->count, 9);
  EXPECT_EQ(PYA->count, 1);
  EXPECT_EQ(doc("craft_13"), "1");  // the plasma core's id, not its position 17
  EXPECT_EQ(craft_documents(), (std::set<std::string>{"craft_1", "craft_13"}));
}

TEST_F(RegisteredCraftTest, ACraftIsRefusedWhenAnIngredientIsShort) {
  struct Case {
    const char* what;
    CraftItem* item;
    double first, second;  // what the player holds of the two ingredients
  };
  // Each row fails for one reason, such as 5.5 held where 6 are needed, or 3 wisps for a core that
  // takes 4. Plenty of one ingredient does not make up for a lack of the other. A held amount is
  // ignored where the item has no such ingredient.
  const Case cases[] = {
      {"first short", AB1, 1, 6},     {"second short", AB1, 2, 5.5}, {"negative", AB1, -2, 100},
      {"both empty", FT1, 0, 0},      {"one short by one", PYA, 3, 0}, {"no recipe", P, 0, 0},
      {"no recipe", UNIVERSECORE, 0, 0},
  };
  for (const Case& c : cases) {
    if (c.item->parent1) c.item->parent1->count = c.first;
    if (c.item->parent2) c.item->parent2->count = c.second;
    double before = c.item->count;
    EXPECT_FALSE(can_craft(*c.item)) << c.what;
    EXPECT_FALSE(craft_one(*c.item)) << c.what;
    EXPECT_EQ(c.item->count, before) << c.what;
    if (c.item->parent1) {
      EXPECT_EQ(c.item->parent1->count, c.first) << c.what;
    }
    if (c.item->parent2) {
      EXPECT_EQ(c.item->parent2->count, c.second) << c.what;
    }
  }
  // A refused craft stores nothing, not even unchanged counts.
  EXPECT_TRUE(craft_documents().empty());
}

TEST_F(RegisteredCraftTest, IngredientsForThreeCraftsYieldThreeItemsAndLeaveZero) {
  // A front turret takes 24 of each ingredient, and 72 / 24 = 3.
  PY->count = 72;
  AJ->count = 72;
  // The loop below stops at ten crafts, so a craft that never refused would fail the test instead
  // of running forever.
  int crafted = 0;
  while (crafted < 10 && craft_one(*FT1)) ++crafted;
  EXPECT_EQ(crafted, 3);
  EXPECT_EQ(FT1->count, 3);
  EXPECT_EQ(PY->count, 0);
  EXPECT_EQ(AJ->count, 0);
  EXPECT_EQ(doc("craft_35"), "3");
  EXPECT_EQ(doc("craft_5"), "0");
}

TEST_F(RegisteredCraftTest, HugeCountsCraftAndAreStoredInTheirNumberForm) {
  // At this size a double cannot hold a change of 2, 6 or 1, so taking the ingredients and adding
  // the bomb leave all three counts at 1e300.
  PY->count = 1e300;
  SA->count = 1e300;
  AB1->count = 1e300;
  ASSERT_TRUE(craft_one(*AB1));
  EXPECT_EQ(doc("craft_5"), "1e+300");
  EXPECT_EQ(doc("craft_9"), "1e+300");
  // The recipe shows counts in the plain number form, while the count line below uses the energy
  // formatter, which has no scale word for this amount.
  EXPECT_EQ(recipe_text(*AB1),
            "Plasma bomb 1 lvl\nAdd energy of 10 000 clicks\nNeed:\n"
            "1) Plasma cell: 1e+300 / 2\n2) Superactive matter: 1e+300 / 6");
  EXPECT_EQ(count_line(*AB1), "x0  too many");
}

TEST_F(RegisteredCraftTest, ACraftedBombIsCountedNotLaunched) {
  int launches = 0;
  // For a bomb this function is the launch, so a craft must only raise the count. Dark matter
  // differs: its craft does call the function, as the next test shows.
  AB1->buyFunction = [&](CraftItem&) { ++launches; };
  PY->count = 2;
  SA->count = 6;
  ASSERT_TRUE(craft_one(*AB1));
  EXPECT_EQ(AB1->count, 1);
  EXPECT_EQ(launches, 0);
}

TEST_F(RegisteredCraftTest, DarkMatterRunsItsConfirmationAfterTheCraft) {
  std::vector<std::pair<CraftItem*, double>> confirmed;
  // Records the dark energy at the moment of the call. The expected 2, down from 3, shows that the
  // ingredient has already been taken when the confirmation runs.
  DM->buyFunction = [&](CraftItem& item) { confirmed.emplace_back(&item, DARKENERGY->count); };
  DARKENERGY->count = 3;
  ASSERT_TRUE(craft_one(*DM));
  EXPECT_EQ(confirmed, (std::vector<std::pair<CraftItem*, double>>{{DM, 2}}));
  EXPECT_EQ(DM->count, 1);
}

TEST_F(RegisteredCraftTest, TheFirstSubuniverseCraftExplainsTheShipsOnce) {
  PY->count = AJ->count = 1000;
  main.achievBomber = main.achievDefencer = true;
  ASSERT_TRUE(craft_one(*B4));  // position 51, the last before dark matter
  EXPECT_TRUE(rt::open_alerts().empty());
  EXPECT_FALSE(main.everdarkmattery);

  // Enough for the two dark matter crafts below, which take 1 each: the first opens the
  // explanation, the second must not.
  DARKENERGY->count = 2;
  ASSERT_TRUE(craft_one(*DM));
  std::vector<rt::AlertInfo> alerts = rt::open_alerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title, "rating");
  EXPECT_EQ(alerts[0].message,
            "You can build subuniverse ships there. It will give you great bonus to start EPS "
            "when restart game");
  EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"OK"}));
  EXPECT_TRUE(main.everdarkmattery);
  EXPECT_EQ(doc("everdarkmattery"), "1");
  // The alert has to be closed, or the final check for open alerts would still find this one.
  ASSERT_TRUE(rt::press_alert(1));

  ASSERT_TRUE(craft_one(*DM));
  EXPECT_TRUE(rt::open_alerts().empty());
}

TEST_F(RegisteredCraftTest, AStoredFirstCraftFlagKeepsTheExplanationAway) {
  main.everdarkmattery = true;
  DM->count = 5;
  ASSERT_TRUE(craft_one(*DM_DRONE_1));
  EXPECT_TRUE(rt::open_alerts().empty());
  // The flag was already set, so it is not written again; only the craft that first sets it stores
  // the document.
  EXPECT_EQ(doc("everdarkmattery"), std::nullopt);
}

TEST_F(RegisteredCraftTest, RecipeTextsShowWhatThePlayerHoldsAgainstTheRecipe) {
  PY->count = 1;
  SA->count = -5;
  P->count = 1500000;
  // Held amounts appear as plain numbers, even negative or large ones. With a single ingredient
  // the text ends in a line break after the first line, and an item without a recipe shows its
  // name alone.
  const std::pair<CraftItem*, std::string> cases[] = {
      {AB1, "Plasma bomb 1 lvl\nAdd energy of 10 000 clicks\nNeed:\n"
            "1) Plasma cell: 1 / 2\n2) Superactive matter: -5 / 6"},
      {PYA, "Plasma core\nNeed:\n1) Plasma wisp: 1500000 / 4\n"},
      {FT2, "Front turret 2 lvl\nNeed:\n1) Front turret 1 lvl: 0 / 1\n2) Plasma vessel: 0 / 8"},
      {P, "Plasma wisp"},
  };
  for (const auto& [item, text] : cases) EXPECT_EQ(recipe_text(*item), text);
}

TEST_F(CraftTest, RecipeTextsInRussian) {
  language = "ru";
  register_catalogue();
  PY->count = 3;
  EXPECT_EQ(recipe_text(*PLAC), "Плазменая камера\nНужно:\n1) Плазменное ядро: 0 / 24\n"
                                "2) Плазменная ячейка: 3 / 4");
  // The second argument is the scheme total, which adds the second line; without it the count
  // stands alone.
  EXPECT_EQ(count_line(*PY, 56), "x3 \n56 нужно всего");
}

TEST_F(RegisteredCraftTest, CountLinesFormatTheCountAndShowTheSchemeTotalPlainly) {
  P->count = 1500000;
  SA->count = -5;
  EXPECT_EQ(count_line(*FT1), "x0 ");
  EXPECT_EQ(count_line(*P), "x1.5 mln");
  EXPECT_EQ(count_line(*SA), "x-5 ");
  EXPECT_EQ(count_line(*P, recursiv_how_match_i_need_in_recipe(*P, *FT2, 1)),
            "x1.5 mln\n992 need total");
  // 500 cells at 4 wisps each make 2000. The total is printed plainly, without the digit grouping
  // that the formatter gives to amounts above 1000.
  EXPECT_EQ(count_line(*P, recursiv_how_match_i_need_in_recipe(*P, *T4, 1)),
            "x1.5 mln\n2000 need total");
}

TEST_F(RegisteredCraftTest, TotalsThatOverflowShowTheFormattersTextNeverNaN) {
  // 2000 wisps times 1e306 is 2e309, beyond the largest double of about 1.8e308, so the total
  // becomes infinite.
  double overflowed = recursiv_how_match_i_need_in_recipe(*P, *T4, 1e306);
  EXPECT_TRUE(std::isinf(overflowed));
  EXPECT_EQ(count_line(*P, overflowed), "x0 \n0  too many need total");
  // A branch without the target adds nothing, even at an infinite multiplier.
  double infinite = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(std::isinf(recursiv_how_match_i_need_in_recipe(*PY, *AB1, infinite)));
  EXPECT_EQ(recursiv_how_match_i_need_in_recipe(*Q, *AB1, infinite), 0);
  // 140 * 1e300 is still in range, so a large but finite total must come through as a number; the
  // comparison allows for rounding.
  EXPECT_DOUBLE_EQ(recursiv_how_match_i_need_in_recipe(*DM, *DM_STATION_4, 1e300), 1.4e302);
  for (const auto& item : main.crafttable) {
    // With 1e307 turrets, T4's own total stays finite, those of its ingredients overflow and items
    // outside its scheme get 0. No total falls in the nanogugol range, whose word would itself
    // match "nan".
    std::string line = count_line(*item, recursiv_how_match_i_need_in_recipe(*item, *T4, 1e307));
    EXPECT_EQ(line.find("nan"), std::string::npos) << line;
    EXPECT_EQ(line.find("inf"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace vx
