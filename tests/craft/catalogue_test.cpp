// The craft catalogue: the records in their fixed order, ids against positions, the counts read
// from and written to their documents, the recipe graph, and the driver paths of the counts.
#include <map>
#include <vector>

#include "craft_support.h"
#include "runtime/headless/headless.h"

namespace vx {
namespace {

using test::advance;
using test::CraftTest;
using test::RegisteredCraftTest;

// Pins down what registration puts in the catalogue and how counts travel between items, their
// documents and the driver. An item has a one-based position in main.crafttable and an id that
// names its "craft_" document; the two differ for many items, so several tests use one where the
// other would give a wrong answer. The property tests collect the positions that satisfy a
// predicate and compare them with a written-out list. RegisteredCraftTest registers the catalogue
// in its set-up, while CraftTest leaves that to the test, which can first store documents, choose
// the language or add items of its own.
std::vector<int> positions_where(bool (*holds)(const CraftItem&)) {
  std::vector<int> out;
  for (int pos = 1; pos <= static_cast<int>(main.crafttable.size()); ++pos)
    if (holds(*craft_at(pos))) out.push_back(pos);
  return out;
}

// Both ends are included: range(13, 24) gives twelve positions. A first above last gives an empty
// list.
std::vector<int> range(int first, int last) {
  std::vector<int> out;
  for (int pos = first; pos <= last; ++pos) out.push_back(pos);
  return out;
}

// Appends the parts as given, without sorting. positions_where yields ascending positions, so the
// parts must be passed in ascending order to compare equal.
std::vector<int> joined(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

TEST_F(RegisteredCraftTest, RegistersFiftyEightItemsWithEveryIdOnce) {
  ASSERT_EQ(main.crafttable.size(), 58u);
  std::set<int> ids;
  for (const auto& item : main.crafttable) ids.insert(item->id);
  EXPECT_EQ(ids.size(), 58u);
  // Together with the 58 distinct ids, a lowest id of 1 and a highest of 58 leave no room for a
  // gap.
  EXPECT_EQ(*ids.begin(), 1);
  EXPECT_EQ(*ids.rbegin(), 58);
}

TEST_F(RegisteredCraftTest, CraftId2IndexGivesTheFirstPositionWithThatId) {
  // The moved items show the direction of the lookup: id 35 stands at position 13, while id 13
  // stands at position 17. An id that no item has gives an empty optional, not 0.
  const std::pair<int, std::optional<int>> cases[] = {
      {35, 13}, {48, 47}, {47, 48}, {13, 17}, {1, 1}, {58, 58}, {59, std::nullopt},
      {0, std::nullopt}, {-35, std::nullopt},
  };
  for (const auto& [id, pos] : cases) EXPECT_EQ(craftId2index(id), pos) << "id " << id;
}

TEST_F(RegisteredCraftTest, IdsAndPositionsDifferExactlyForTheMovedItems) {
  // The lookup returns an optional, and an empty one compares unequal to any id, so an item that
  // could not be found would also be listed as moved.
  std::vector<int> moved = positions_where(
      [](const CraftItem& item) { return craftId2index(item.id) != item.id; });
  EXPECT_EQ(moved, joined({range(13, 24), range(29, 42), {47, 48}}));
}

TEST_F(RegisteredCraftTest, GlobalsHoldTheRecordsAtTheirPositions) {
  struct Case {
    int pos;
    CraftItem* global;
    int id;
    const char* name;
  };
  const Case cases[] = {
      {1, P, 1, "Plasma wisp"},
      {4, Q, 4, "Quark wisp"},
      {13, FT1, 35, "Front turret 1 lvl"},
      {17, PYA, 13, "Plasma core"},
      {38, CIKL, 34, "Cyclotron"},
      {47, UNIVERSECORE, 48, "Universe Core"},
      {48, NULLBOMB, 47,
       "Null-bomb\nDestroys the Universe and erases all progress. Grants 1 Dark Energy"},
      {49, DARKENERGY, 49, "Dark Energy"},
      {50, T4, 50, "Round turret 4 lvl"},
      {52, DM, 52, "Dark mattery"},
      {58, DM_STATION_4, 58, "Subuniverse station 4 lvl"},
  };
  for (const Case& c : cases) {
    // ASSERT stops the test here, before the id and name are read through a global that points to
    // some other record.
    ASSERT_EQ(craft_at(c.pos), c.global) << "position " << c.pos;
    EXPECT_EQ(c.global->id, c.id) << c.name;
    EXPECT_EQ(c.global->name, c.name);
  }
}

TEST_F(RegisteredCraftTest, OnlyTheBombsAndTheNullBombAreUsedUpByALaunch) {
  // In the last part {48, 51} is a list of two positions, the null-bomb and B4, not a range from
  // 48 to 51.
  EXPECT_EQ(positions_where([](const CraftItem& item) { return item.instantUsing; }),
            joined({range(9, 12), range(25, 28), range(39, 42), {48, 51}}));
}

TEST_F(RegisteredCraftTest, NoPlanetMakesTheEndOfCycleItems) {
  EXPECT_EQ(positions_where([](const CraftItem& item) { return !item.factoryAvailable; }),
            (std::vector<int>{47, 48, 49}));
}

TEST_F(RegisteredCraftTest, RawMaterialsAndRewardsHaveNoRecipe) {
  // The null-bomb at 48 is missing from this list although no planet makes it: it can be crafted,
  // with the Universe Core as its only ingredient.
  EXPECT_EQ(positions_where([](const CraftItem& item) { return !item.craftable; }),
            (std::vector<int>{1, 2, 3, 4, 47, 49}));
  for (int pos : {1, 2, 3, 4, 47, 49}) EXPECT_EQ(craft_at(pos)->parent1, nullptr) << pos;
  // One-ingredient recipes: the cores, the null-bomb, dark matter, drone 1 and station 1.
  EXPECT_EQ(positions_where([](const CraftItem& item) { return item.craftable && !item.parent2; }),
            (std::vector<int>{17, 18, 19, 20, 48, 52, 53, 55}));
}

TEST_F(CraftTest, ARegistrationKeepsIngredientsOnlyForACraftableItem) {
  CraftItem* wisp = craft::addItem({.id = 1, .name = {"пучок", "wisp"}});
  // This registration contradicts itself on purpose: it names ingredients for an item marked as
  // not craftable. The item must end up with null ingredients and zero counts.
  CraftItem* claimed = craft::addItem({.id = 2,
                                       .name = {"материя", "matter"},
                                       .craftable = false,
                                       .parent1 = wisp,
                                       .parent1count = 4,
                                       .parent2 = wisp,
                                       .parent2count = 2,
                                       .factoryAvailable = false});
  CraftItem* cell = craft::addItem(
      {.id = 5, .name = {"ячейка", "cell"}, .craftable = true, .parent1 = wisp, .parent1count = 4});
  EXPECT_EQ(claimed->parent1, nullptr);
  EXPECT_EQ(claimed->parent2, nullptr);
  EXPECT_EQ(claimed->parent1count, 0);
  EXPECT_FALSE(claimed->factoryAvailable);
  EXPECT_EQ(cell->parent1, wisp);
  EXPECT_EQ(cell->parent1count, 4);
  EXPECT_TRUE(cell->factoryAvailable);  // left out of the registration
  EXPECT_EQ(main.crafttable.size(), 3u);
  // Positions follow the order of registration, not the id: the cell has id 5 but is the third
  // item added.
  EXPECT_EQ(craft_at(3), cell);
}

TEST_F(CraftTest, NamesArePickedInTheLanguageOfTheRun) {
  // The language has to be set before registration, which receives both names of an item and keeps
  // one string.
  language = "ru";
  register_catalogue();
  EXPECT_EQ(FT1->name, "Передняя турель 1 ур");
  EXPECT_EQ(AB1->name, "Плазменная бомба 1 ур\nПриносит энергию 10 000 кликов");
  EXPECT_EQ(B4->name, "Царь-бомба 4 ур\nСочетает эффекты всех бомб 3 ур");
}

TEST_F(CraftTest, CountsComeFromTheDocumentOfTheirId) {
  // The front turret of level 1 is stored under its id 35, not its position 13.
  const std::pair<std::string, std::optional<std::string>> documents[] = {
      {"craft_35", "9"},       {"craft_13", "4"},   {"craft_1", "2.5"},
      {"craft_2", " 12 "},     {"craft_3", "abc"},  {"craft_4", ""},
      {"craft_5", "1e308"},    {"craft_6", "-3"},   {"craft_7", "7 apples"},
      {"craft_49", "1e+300"},  {"craft_8", std::nullopt},
  };
  // The documents must exist before registration, since that is when the counts are read. The
  // nullopt entry writes nothing, so craft_8 covers a missing document.
  for (const auto& [key, content] : documents)
    if (content) put(key, *content);
  register_catalogue();
  // Blanks around a number are ignored, so " 12 " reads as 12, but "7 apples" is not read as 7: a
  // text that is not wholly a number gives 0, as a missing document does. Fractions and negative
  // counts are taken as they stand.
  const std::pair<CraftItem*, double> expected[] = {
      {FT1, 9}, {PYA, 4}, {P, 2.5}, {N, 12}, {S, 0}, {Q, 0},
      {PY, 1e308}, {SA, -3}, {AJ, 0}, {DARKENERGY, 1e300}, {QY, 0},
  };
  for (const auto& [item, count] : expected) EXPECT_EQ(item->count, count) << item->name;
  EXPECT_EQ(craft_at(13)->count, 9);
}

TEST_F(RegisteredCraftTest, LoadParametersReadsEveryCountAgain) {
  // The counts in memory are made to differ from what is stored, so a count that was not read
  // again would show up as 3 or 8.
  FT1->count = 3;
  DM->count = 8;
  put("craft_35", "21");
  load_parameters();
  EXPECT_EQ(FT1->count, 21);
  EXPECT_EQ(DM->count, 0);  // no document
}

TEST_F(RegisteredCraftTest, SharedPicturesStayDistinctItemsWithTheirOwnDocuments) {
  std::map<std::string, std::vector<CraftItem*>> by_picture;
  // The loop runs in catalogue order, so the expected lists below are in that order too.
  for (const auto& item : main.crafttable) by_picture[item->imageName].push_back(item.get());
  EXPECT_EQ(by_picture["images/craft/33.png"], (std::vector<CraftItem*>{FT1, RT1, LT1, BT1}));
  EXPECT_EQ(by_picture["images/craft/9.png"], (std::vector<CraftItem*>{AB1, AB2, AB3, B4}));
  EXPECT_EQ(by_picture["images/craft/35.png"],
            (std::vector<CraftItem*>{FT3, RT3, LT3, BT3, T4}));

  // Thirteen different counts, 1 to 13, make it visible if two items with the same picture wrote
  // to one document or swapped theirs.
  double count = 0;
  for (CraftItem* item : {FT1, RT1, LT1, BT1, AB1, AB2, AB3, B4, FT3, RT3, LT3, BT3, T4})
    item->count = ++count;
  save_craft_counts();
  const std::pair<const char*, const char*> stored[] = {
      {"craft_35", "1"}, {"craft_36", "2"}, {"craft_37", "3"},  {"craft_38", "4"},
      {"craft_9", "5"},  {"craft_25", "6"}, {"craft_29", "7"},  {"craft_51", "8"},
      {"craft_43", "9"}, {"craft_44", "10"}, {"craft_45", "11"}, {"craft_46", "12"},
      {"craft_50", "13"},
  };
  for (const auto& [key, content] : stored) EXPECT_EQ(doc(key), content) << key;
}

TEST_F(RegisteredCraftTest, AutosaveWritesTheCountsThreeSecondsLaterAndSuspendAtOnce) {
  rt::run_startup_once(nullptr);  // timers fire only once start-up has run
  FT1->count = 5;
  autosave();
  advance(2900);
  EXPECT_EQ(doc("craft_35"), std::nullopt);
  // The clock has now moved 3100 ms since autosave(), past the three-second delay; at 2900 ms
  // nothing was stored yet.
  advance(200);
  EXPECT_EQ(doc("craft_35"), "5");
  // One document for each item: counts of zero are written as well.
  EXPECT_EQ(craft_documents().size(), 58u);

  DARKENERGY->count = 2;
  // The clock is not advanced after this call, so the document must come from the call itself and
  // not from a timer.
  suspend_save();
  EXPECT_EQ(doc("craft_49"), "2");
}

// Depth-first colouring: an ingredient still on the walk's path would be a loop.
bool reaches_itself(const CraftItem* item, std::map<const CraftItem*, int>& state) {
  // In state, 0 means not visited (the map's default), 1 on the current path and 2 finished. When
  // a loop is found, the items on that path keep their 1, so later roots that reach them are
  // reported too.
  if (state[item] == 1) return true;
  // A finished item has been shown to lead to no loop, so ingredients shared by many recipes are
  // walked only once. An item that is not craftable ends its branch.
  if (state[item] == 2 || !item->craftable) return false;
  state[item] = 1;
  for (const CraftItem* ingredient : {item->parent1, item->parent2})
    if (ingredient && reaches_itself(ingredient, state)) return true;
  state[item] = 2;
  return false;
}

TEST_F(RegisteredCraftTest, TheRecipeGraphHasNoLoopAndOnlyCatalogueIngredients) {
  std::set<const CraftItem*> catalogue;
  for (const auto& item : main.crafttable) catalogue.insert(item.get());
  // Shared by all roots, so that work done for one item counts for the next.
  std::map<const CraftItem*, int> state;
  for (const auto& item : main.crafttable) {
    EXPECT_FALSE(reaches_itself(item.get(), state)) << item->name;
    if (!item->craftable) continue;
    // The first ingredient is required: a null parent1 is not in the set and fails here. The
    // second may be null and is checked only when present.
    EXPECT_TRUE(catalogue.count(item->parent1)) << item->name;
    EXPECT_GT(item->parent1count, 0) << item->name;
    if (item->parent2) {
      EXPECT_TRUE(catalogue.count(item->parent2)) << item->name;
      EXPECT_GT(item->parent2count, 0) << item->name;
    }
  }
}

TEST_F(RegisteredCraftTest, UpgradesConsumeOneOfTheLevelBelow) {
  const std::pair<CraftItem*, CraftItem*> chains[] = {
      {FT2, FT1}, {RT2, RT1}, {LT2, LT1}, {BT2, BT1}, {FT3, FT2}, {RT3, RT2}, {LT3, LT2},
      {BT3, BT2}, {DM_DRONE_2, DM_DRONE_1}, {DM_STATION_2, DM_STATION_1},
      {DM_STATION_3, DM_STATION_2}, {DM_STATION_4, DM_STATION_3},
  };
  for (const auto& [upper, lower] : chains) {
    // The lower level may stand in either slot. FT2 names FT1 first, while DM_DRONE_2 names dark
    // matter first and DM_DRONE_1 second.
    bool first = upper->parent1 == lower && upper->parent1count == 1;
    bool second = upper->parent2 == lower && upper->parent2count == 1;
    EXPECT_TRUE(first || second) << upper->name;
  }
}

TEST_F(RegisteredCraftTest, DriverReachesCountsByGlobalAndByPosition) {
  FT1->count = 4;
  EXPECT_EQ(rt::get_path("craft.FT1.count"), 4);
  EXPECT_EQ(rt::get_path("craft#13.count"), 4);
  // Written by position and read back through the global, then the other way round for dark
  // energy, which shows that both forms of path lead to the same field.
  rt::set_path("craft#13.count", 7);
  EXPECT_EQ(FT1->count, 7);
  rt::set_path("craft.DARKENERGY.count", 3);
  EXPECT_EQ(dark_energy_count(), 3);
  EXPECT_EQ(rt::get_path("craft#49.count"), 3);
  rt::set_path("craft.DM_STATION_4.count", 1.5e300);
  EXPECT_EQ(rt::get_path("craft#58.count"), 1.5e300);
  EXPECT_EQ(doc("craft_35"), std::nullopt);  // the driver changes memory, as a drop does
}

TEST_F(RegisteredCraftTest, DriverLinesSetAndGetCounts) {
  // The set and get lines below need the built-in commands to be registered.
  rt::register_builtin_commands();
  EXPECT_EQ(rt::run_command_line("set craft#13.count 7"), (rt::Json{{"ok", true}}));
  EXPECT_EQ(rt::run_command_line("get craft.FT1.count"), (rt::Json{{"value", 7}}));
  EXPECT_EQ(rt::run_command_line("get craft.UNIVERSECORE.count"), (rt::Json{{"value", 0}}));
  // A command line reports a bad path as an answer with an "error" entry, whereas get_path throws
  // DriverError.
  EXPECT_TRUE(rt::run_command_line("get craft.NOPE.count").contains("error"));
}

TEST_F(RegisteredCraftTest, DriverRefusesPathsThatNameNoCount) {
  // The paths cover unknown and wrongly cased names, a field other than count, missing parts,
  // positions just outside 1 to 58, and positions that are not whole numbers, such as 13x.
  for (const char* path : {"craft.NOPE.count", "craft.FT1.name", "craft.FT1", "craft.count",
                           "craft.ft1.count", "craft#59.count", "craft#0.count", "craft#-1.count",
                           "craft#x.count", "craft#13x.count", "craft#.count", "craft#13"})
    EXPECT_THROW(rt::get_path(path), rt::DriverError) << path;
  // Here the paths are right and the values are wrong: a text and a null. A refused write must
  // leave the count as it was, which the last line checks.
  EXPECT_THROW(rt::set_path("craft.FT1.count", "many"), rt::DriverError);
  EXPECT_THROW(rt::set_path("craft#13.count", nullptr), rt::DriverError);
  EXPECT_EQ(FT1->count, 0);
}

}  // namespace
}  // namespace vx
