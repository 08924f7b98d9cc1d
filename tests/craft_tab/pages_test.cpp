// The craft tab's pages: the category page, the items page of a category and the scheme page of
// an item, with their cards, texts, buttons and the ways between them; counts far out of the
// ordinary.
#include <cmath>

#include "craft_tab_support.h"

namespace vx {
namespace {

using test::advance;
using test::CraftTabTest;

// The strip is compared as a whole list, so these names fix the order of the cards and also rule
// out extra ones. The back card is put in here, so callers list only item positions.
std::vector<std::string> craft_cards(std::initializer_list<int> positions) {
  std::vector<std::string> names = {"craft/back"};
  for (int pos : positions) names.push_back("craft/" + std::to_string(pos));
  return names;
}

TEST_F(CraftTabTest, TheCraftButtonOpensTheCategoriesAndTheTwoLevelFourItems) {
  // With this mark stored before start-up the explanation of the first opening stays away, and no
  // alert stands in the way of the pages.
  put("evercraft", "1");
  start_and_settle();
  run("tap laboratory4");
  settle(700);
  EXPECT_EQ(open_tab, tab_craft);
  EXPECT_EQ(strip(), (std::vector<std::string>{
                         "category/0", "category/1", "category/2", "category/3", "category/4",
                         "category/5", "category/6", "category/7", "craft/50", "craft/51"}));
  EXPECT_EQ(text_of("category/0/text"),
            "Dark energy\nYou will get your first Dark Energy after conquering the Universe");
  EXPECT_EQ(text_of("category/7/text"),
            "Turrets 3 lvl\nShoot any asteroids and make 1000 damage to enemy ships");
  EXPECT_EQ(label_of("category/3/go"), " Go");
  // The cards stand side by side in their slots, each at the strip's bottom edge.
  rt::Obj first = rt::find_named("category/0"), second = rt::find_named("category/1");
  EXPECT_LT(first->x, second->x);
  // The content's lower edge may miss the bottom of the visible area by 2 px at most; y grows
  // downwards, so y_max is that edge.
  EXPECT_NEAR(rt::content_bounds(*first).y_max, rt::visible_height(), 2);
}

TEST_F(CraftTabTest, GoOpensTheCategorysItemsInTheirOrderAfterTheBackCard) {
  struct Case {
    int category;
    std::vector<std::string> cards;
  };
  // Positions 50 and 51 are in none of these lists: their cards stand on the categories page
  // itself.
  const Case cases[] = {
      {2, craft_cards({9, 10, 11, 12})},
      {5, craft_cards({29, 30, 31, 32})},
      // Ids 48, 47, 49 first: the Universe Core, the null-bomb and Dark Energy.
      {0, craft_cards({47, 48, 49, 52, 53, 54, 55, 56, 57, 58})},
      {1, craft_cards(
              {1, 2, 3, 4, 5, 6, 7, 8, 17, 18, 19, 20, 21, 22, 23, 24, 33, 34, 35, 36, 37, 38})},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    // The go buttons belong to the category cards, so each pass has to return to the categories
    // before it can tap the next one.
    open_categories();
    show("category/" + std::to_string(c.category));
    run("tap category/" + std::to_string(c.category) + "/go");
    settle();
    EXPECT_EQ(open_tab, tab_category);
    EXPECT_EQ(strip(), c.cards);
  }
}

TEST_F(CraftTabTest, TheFirstOpeningOfTheCraftTabExplainsCraftingOnce) {
  start_and_settle();
  run("tap laboratory4");
  settle(400);
  EXPECT_EQ(alert_messages(), (std::vector<std::string>{
                                  "Craft|Ingredients from meteorites are usefull for craft. Try "
                                  "to collect it and craft first level plasma bomb!"}));
  EXPECT_EQ(doc("evercraft"), "1");
  EXPECT_EQ(open_tab, tab_craft);
  // The alert must be closed here, or the check for no open alerts after the reopening would find
  // this first one.
  rt::press_alert(1);
  run("tap laboratory4");  // closes the tab
  settle(400);
  // The tab is opened a second time, now with the mark stored: "1" in evercraft has to keep the
  // explanation from coming back.
  run("tap laboratory4");
  settle(400);
  EXPECT_TRUE(rt::open_alerts().empty());
  EXPECT_EQ(open_tab, tab_craft);
}

TEST_F(CraftTabTest, TheFirstDarkEnergyPageExplainsItOnce) {
  // Opening a category leads through the craft tab, so its own explanation is switched off to
  // leave the Dark Energy alert as the only one in the list.
  put("evercraft", "1");
  start_and_settle();
  open_category(0);
  EXPECT_EQ(alert_messages(), (std::vector<std::string>{
                                  "rating|You can collect Dark Energy there. If you like to see "
                                  "players online Dark Energy rating, tap Chat icon on the top "
                                  "right"}));
  EXPECT_EQ(doc("everdarkenergy"), "1");
  rt::press_alert(1);
  // Another page in between makes the return to category 0 a new opening of it, not a page that
  // merely stayed.
  open_category(2);
  open_category(0);
  EXPECT_TRUE(rt::open_alerts().empty());
}

// Each case is checked on whichever opened page holds its card. A part named in neither list is
// not checked: for position 47 only the missing craft button is.
TEST_F(CraftTabTest, CardsSayWhatTheirItemIsAndWhatItNeeds) {
  struct Case {
    int position;
    const char* text;
    const char* count;
    std::vector<const char*> buttons;  // the parts a card has
    std::vector<const char*> absent;
  };
  const Case cases[] = {
      {1, "Plasma wisp\n\n(shoot asteroids to find)", "x3 ", {}, {"craft", "launch", "scheme"}},
      {47, "Universe Core\n\n(Received after conquering the Universe)", "x0 ", {}, {"craft"}},
      {49, "Dark Energy", "x0 ", {}, {"craft", "scheme"}},
      {9,
       "Plasma bomb 1 lvl\nAdd energy of 10 000 clicks\nNeed:\n1) Plasma cell: 1 / 2\n"
       "2) Superactive matter: 7 / 6",
       "x0 ",
       {"craft", "launch", "scheme"},
       {"factory"}},
      {17, "Plasma core\nNeed:\n1) Plasma wisp: 3 / 4\n", "x0 ", {"craft", "scheme"}, {"launch"}},
      {48,
       "Null-bomb\nDestroys the Universe and erases all progress. Grants 1 Dark Energy\nNeed:\n"
       "1) Universe Core: 0 / 1\n",
       "x0 ",
       {"craft", "launch", "scheme"},
       {}},
  };
  start();
  // These three counts appear in the expected texts as held / needed: 3 / 4 wisps, 1 / 2 cells and
  // 7 / 6 superactive matter. The held number is not capped at the need.
  P->count = 3;
  PY->count = 1;
  SA->count = 7;
  // Positions 47 to 49 are found in category 0, 1 and 17 in category 1, and 9 in category 2. A new
  // case from another category needs that category added here, because a card that is not on the
  // page is skipped.
  for (int c : {0, 1, 2}) {
    open_category(c);
    for (const Case& k : cases) {
      std::string card = "craft/" + std::to_string(k.position);
      if (!exists(card)) continue;
      SCOPED_TRACE(card);
      // The comparison is exact to the last character: the recipes with one ingredient here end in
      // a line break, the one with two does not.
      EXPECT_EQ(text_of(card + "/text"), k.text);
      EXPECT_EQ(text_of(card + "/count"), k.count);
      for (const char* part : k.buttons) EXPECT_TRUE(exists(card + "/" + part)) << part;
      for (const char* part : k.absent) EXPECT_FALSE(exists(card + "/" + part)) << part;
    }
  }
  // Category 2 was opened last and is still shown, which is why the back card and the card of
  // position 9 can be read here.
  EXPECT_EQ(text_of("craft/back/text"), "Back\n\nTap to return to categories");
  EXPECT_EQ(label_of("craft/9/craft"), " Craft");
  EXPECT_EQ(label_of("craft/9/launch"), "Launch");
  EXPECT_EQ(label_of("craft/9/scheme"), "Scheme");
}

TEST_F(CraftTabTest, NarrowCardsForRawMaterialsTheUniverseCoreAndBack) {
  start();
  open_category(1);
  double narrow = rt::find_named("craft/1")->children().front()->width;
  double wide = rt::find_named("craft/5")->children().front()->width;
  // A wide card takes the room of two narrow ones. With narrow cards of 100 px the frames are 96
  // and 200 - 4 = 196 px, and 96 * 2 + 4 = 196.
  EXPECT_NEAR(narrow * 2 + 4, wide, 1);  // each frame is 4 px narrower than its card
  EXPECT_NEAR(rt::find_named("craft/back")->children().front()->width, narrow, 0.01);
  open_category(0);
  EXPECT_NEAR(rt::find_named("craft/47")->children().front()->width, narrow, 0.01);
  EXPECT_NEAR(rt::find_named("craft/48")->children().front()->width, wide, 0.01);
  // Each card begins where the one before it ends, whatever their widths.
  for (int c : {0, 1}) {
    open_category(c);
    const auto& cards = bottom_panel->children();
    // Starts at 1 because each card is measured against its left neighbour; the back card at 0 is
    // the first neighbour.
    for (size_t k = 1; k < cards.size(); ++k) {
      rt::Bounds before = rt::content_bounds(*cards[k - 1]->children().front());
      rt::Bounds after = rt::content_bounds(*cards[k]->children().front());
      // Cards that touch leave 4 px between their frames, the same 4 px by which a frame is
      // narrower than its card. An overlap or a hole in the strip would change this gap.
      EXPECT_NEAR(after.x_min - before.x_max, 4, 1.5) << cards[k]->name;
    }
  }
}

TEST_F(CraftTabTest, TheRefreshFollowsCountsChangedBehindTheCardsBack) {
  start();
  open_category(2);
  EXPECT_EQ(colour_of("craft/9/craft"), test::dark_blue);
  EXPECT_EQ(colour_of("craft/9/launch"), test::dark_blue);
  // The counts are written straight into the items, so no craft or launch repaints the card; only
  // its own periodic refresh can bring the new numbers.
  PY->count = 2;
  SA->count = 6;
  AB1->count = 4;  // a meteor drop, a factory: the card learns it at its next refresh
  advance(1000);
  // Holding exactly the need, 2 / 2 and 6 / 6, is enough to light the button.
  EXPECT_EQ(colour_of("craft/9/craft"), test::light_blue);
  EXPECT_EQ(colour_of("craft/9/launch"), test::light_blue);
  EXPECT_EQ(text_of("craft/9/count"), "x4 ");
  EXPECT_EQ(text_of("craft/9/text"),
            "Plasma bomb 1 lvl\nAdd energy of 10 000 clicks\nNeed:\n1) Plasma cell: 2 / 2\n"
            "2) Superactive matter: 6 / 6");
}

// An item used at several places of a scheme gets one card with the sum of its uses. For FT2,
// position 5 is needed 24 times by the one item at 13 and 4 times by each of the eight at 21: 24 +
// 8 * 4 = 56.
TEST_F(CraftTabTest, SchemePagesShowEachItemWithTheTotalOneSchemeItemNeeds) {
  struct Case {
    // The address of the item's pointer is kept, so the item itself is looked up inside the loop,
    // after start() has run, not while the table is built.
    CraftItem** item;
    std::vector<std::pair<int, const char*>> totals;  // position, total in the count line
  };
  const Case cases[] = {
      {&AB1, {{9, "1"}, {5, "2"}, {1, "32"}, {3, "8"}, {6, "6"}, {2, "24"}}},
      {&FT2,
       {{29, "1"},
        {13, "1"},
        {5, "56"},
        {1, "992"},
        {3, "224"},
        {7, "24"},
        {2, "96"},
        {4, "96"},
        {21, "8"},
        {17, "192"}}},
      {&DM_STATION_4, {{58, "1"}, {52, "140"}, {49, "140"}, {57, "1"}, {56, "1"}, {55, "1"}}},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE((*c.item)->name);
    open_scheme(**c.item);
    EXPECT_EQ(open_tab, tab_recipe);
    std::vector<std::string> expected = {"craft/back"};
    for (const auto& [pos, total] : c.totals) {
      std::string card = "craft/" + std::to_string(pos);
      expected.push_back(card);
      EXPECT_EQ(text_of(card + "/count"), std::string("x0 \n") + total + " need total") << card;
      // A scheme card shows no scheme button; with no factory of the item, no factory button.
      EXPECT_FALSE(exists(card + "/scheme")) << card;
      EXPECT_FALSE(exists(card + "/factory")) << card;
    }
    EXPECT_EQ(strip(), expected);
  }
}

TEST_F(CraftTabTest, SchemeAndBackSlideThePanelOutAndOpenTheirPage) {
  start();
  open_category(4);
  show("craft/25");
  run("tap craft/25/scheme");
  EXPECT_EQ(open_tab, tab_category);  // the strip slides out first
  advance(250);
  // Above 0 means that the panel has moved down from its place. The old page is still the open tab
  // at 250 ms, and by 650 ms the new one has taken over.
  EXPECT_GT(bottom_panel->y, 0);
  advance(400);
  EXPECT_EQ(open_tab, tab_recipe);
  settle();
  EXPECT_EQ(strip(), craft_cards({25, 21, 17, 1, 5, 3}));
  EXPECT_EQ(text_of("craft/17/count"), "x0 \n80 need total");

  show("craft/back");
  run("tap craft/back");
  advance(250);
  EXPECT_EQ(open_tab, tab_recipe);
  advance(400);
  // Back from a scheme leads to the categories, not to the items page from which the scheme was
  // opened.
  EXPECT_EQ(open_tab, tab_craft);
  EXPECT_EQ(strip().front(), "category/0");
}

// The page a scheme card belongs to is told apart from an items page with the same number.
TEST_F(CraftTabTest, TheItemsPageOfCategoryOneIsNoSchemePageOfPositionOne) {
  start();
  open_scheme(*P);
  // Position 1 has no ingredients, so its scheme is the item alone, needed once.
  EXPECT_EQ(text_of("craft/1/count"), "x0 \n1 need total");
  open_category(1);
  EXPECT_EQ(text_of("craft/1/count"), "x0 ");
  open_scheme(*P);
  open_categories();
  // The item cards on the categories page must not take over the scheme page left just before: no
  // total in the count, and the scheme button is there.
  EXPECT_EQ(text_of("craft/50/count"), "x0 ");
  EXPECT_TRUE(exists("craft/50/scheme"));
}

TEST_F(CraftTabTest, CountsFarOutOfTheOrdinaryShowTheFormattersText) {
  start();
  PY->count = 1e300;
  SA->count = -3;
  AB1->count = -1;
  P->count = 1e300;
  open_category(2);
  EXPECT_EQ(text_of("craft/9/count"), "x-1 ");
  EXPECT_EQ(text_of("craft/9/text"),
            "Plasma bomb 1 lvl\nAdd energy of 10 000 clicks\nNeed:\n1) Plasma cell: 1e+300 / 2\n"
            "2) Superactive matter: -3 / 6");
  // One shortage is enough to keep the button dark: there are cells in plenty, but -3 of the 6
  // superactive matter. Launch is dark because the item's own count is -1.
  EXPECT_EQ(colour_of("craft/9/craft"), test::dark_blue);
  EXPECT_EQ(colour_of("craft/9/launch"), test::dark_blue);
  open_scheme(*AB1);
  EXPECT_EQ(text_of("craft/1/count"), "x0  too many\n32 need total");
  EXPECT_EQ(text_of("craft/5/count"), "x0  too many\n2 need total");
  // A scheme too deep for a double says so in words, never "inf" or "nan".
  AB1->parent1count = 1e300;
  // Needs multiply from level to level of a scheme, and 1e300 * 1e300 is beyond the largest
  // double, about 1.8e308, so the plain product would be infinite.
  PY->parent1count = 1e300;
  open_scheme(*AB1);
  std::string total = text_of("craft/1/count");
  EXPECT_EQ(total.find("nan"), std::string::npos) << total;
  EXPECT_EQ(total.find("inf"), std::string::npos) << total;
  EXPECT_NE(total.find("too many"), std::string::npos) << total;
}

TEST_F(CraftTabTest, RussianCardsKeepTheirTexts) {
  // Stored before start-up, this count is loaded with the game and gives the 3 in "3 / 4" and in
  // "x3" below.
  put("craft_5", "3");
  rt::set_preferred_language_from_locale("ru_RU");
  start();
  open_categories();
  EXPECT_EQ(text_of("category/2/text"), "Бомбы 1 ур.\nЭкономичные бомбы для быстрого старта");
  EXPECT_EQ(label_of("category/2/go"), " Перейти");
  open_category(1);
  EXPECT_EQ(text_of("craft/back/text"), "Back\n\nНажмите, чтобы вернуться к категориям");
  EXPECT_EQ(text_of("craft/3/text"), "Микро-сингулярность\n\n(можно найти в астероидах)");
  EXPECT_EQ(text_of("craft/21/text"),
            "Плазменая камера\nНужно:\n1) Плазменное ядро: 0 / 24\n2) Плазменная ячейка: 3 / 4");
  EXPECT_EQ(label_of("craft/21/craft"), " Собрать");
  EXPECT_EQ(label_of("craft/21/scheme"), "Схема");
  open_scheme(*PLAC);
  // The total is what one item needs from nothing: it stays 4 although 3 are already held.
  EXPECT_EQ(text_of("craft/5/count"), "x3 \n4 нужно всего");
}

}  // namespace
}  // namespace vx
