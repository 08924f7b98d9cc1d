// Crafting from the cards: a tap crafts once on release; a hold crafts at 500 ms and every 100 ms
// while the finger stays on the button, once more on release and once more at the step that
// finds the press over; the level-4 items wait for their achievements, and Launch takes one item
// and sets off its effect. A hold whose finger slides off, or whose card goes, stops.
// A scheme card starts and pauses the planets' factories of its item.
#include "craft_tab_support.h"

namespace vx {
namespace {

using test::CraftTabTest;

class Crafting : public CraftTabTest {
 protected:
  // The front turret of level 1 (24 plasma cells and 24 absolute liquids a craft) on its page.
  void turret_page(double crafts_worth) {
    start();
    open_category(3);
    materials_for(crafts_worth);
  }
  void materials_for(double crafts_worth) {
    FT1->count = 0;
    PY->count = AJ->count = 24 * crafts_worth;
    show("craft/13");
  }

  // A finger on the button, held `ms` without moving, then lifted there.
  void hold(const std::string& button, double ms) {
    run("hold " + button + " " + std::to_string(ms));
  }

  rt::Point centre_of(const std::string& name) { return centre(rt::find_named(name)); }
};

TEST_F(Crafting, ATapCraftsOnceTakingExactlyTheRecipeAndSavingEveryChangedCount) {
  start();
  open_category(2);
  PY->count = 5;
  SA->count = 7;
  AB1->count = 1;
  show("craft/9");
  run("tap craft/9/craft");
  EXPECT_EQ(PY->count, 3);
  EXPECT_EQ(SA->count, 1);
  EXPECT_EQ(AB1->count, 2);
  EXPECT_EQ(doc("craft_5"), "3");
  EXPECT_EQ(doc("craft_6"), "1");
  EXPECT_EQ(doc("craft_9"), "2");
  // The card shows the craft at once, without waiting for its refresh.
  EXPECT_EQ(text_of("craft/9/count"), "x2 ");
  EXPECT_EQ(text_of("craft/9/text"),
            "Plasma bomb 1 lvl\nAdd energy of 10 000 clicks\nNeed:\n1) Plasma cell: 3 / 2\n"
            "2) Superactive matter: 1 / 6");
  EXPECT_EQ(colour_of("craft/9/craft"), test::dark_blue);
  EXPECT_EQ(colour_of("craft/9/launch"), test::light_blue);
  EXPECT_EQ(label_of("craft/9/craft"), " Craft");
  // A second tap finds too little and changes nothing.
  run("tap craft/9/craft");
  EXPECT_EQ(AB1->count, 2);
  EXPECT_EQ(PY->count, 3);
}

TEST_F(Crafting, HoldingTheButtonCraftsFrom500MsEvery100MsWhileTheMaterialsLast) {
  struct Case {
    double hold_ms, crafts_worth, crafted;
  };
  const Case cases[] = {
      {700, 3, 3},     // at 500, 600 and 700 ms; the release and the next step find too little
      {700, 10, 5},    // at 500, 600, 700 ms, on release and at the step that finds it over
      {700, 2, 2},     // the first shortage ends the hold
      {400, 10, 1},    // a short press is a tap: one craft on release
      {2000, 100, 18},
  };
  start();
  open_category(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hold_ms);
    materials_for(c.crafts_worth);
    hold("craft/13/craft", c.hold_ms);
    settle(1000);
    EXPECT_EQ(FT1->count, c.crafted);
    settle(1000);  // nothing comes after the step that found the press over
    EXPECT_EQ(FT1->count, c.crafted);
    EXPECT_EQ(PY->count, 24 * (c.crafts_worth - c.crafted));
    EXPECT_EQ(doc("craft_35"), number_text(c.crafted));
    EXPECT_EQ(doc("craft_5"), number_text(PY->count));
    EXPECT_EQ(label_of("craft/13/craft"), " Craft");
  }
}

TEST_F(Crafting, TheLabelSaysStopWhileTheButtonIsHeld) {
  turret_page(10);
  rt::Point at = centre_of("craft/13/craft");
  touch("began", at);
  EXPECT_EQ(label_of("craft/13/craft"), " Stop craft");
  settle(550);
  EXPECT_EQ(FT1->count, 1);
  touch("ended", at);
  EXPECT_EQ(label_of("craft/13/craft"), " Craft");
  EXPECT_EQ(FT1->count, 2);  // the release crafts once
  settle(1000);
  EXPECT_EQ(FT1->count, 3);  // and the step still due once more
}

TEST_F(Crafting, AFingerThatSlidesOffTheButtonStopsTheHold) {
  turret_page(100);
  rt::Point at = centre_of("craft/13/craft");
  touch("began", at);
  settle(750);
  double crafted = FT1->count;
  EXPECT_EQ(crafted, 3);
  // The finger drags the strip away and is lifted somewhere else.
  touch("moved", {at.x - 30, at.y});
  touch("moved", {at.x - 60, at.y - 200});
  settle(1000);
  EXPECT_EQ(FT1->count, crafted + 1);  // the next step crafts, then finds the finger gone
  double stopped = FT1->count;
  EXPECT_EQ(label_of("craft/13/craft"), " Craft");
  touch("ended", {at.x - 60, at.y - 200});
  settle(1000);
  EXPECT_EQ(FT1->count, stopped);
  EXPECT_EQ(doc("craft_35"), number_text(stopped));
  EXPECT_EQ(doc("craft_5"), number_text(PY->count));
}

TEST_F(Crafting, AHoldWhoseCardIsReplacedStopsWithItsCountsSaved) {
  turret_page(100);
  rt::Point at = centre_of("craft/13/craft");
  touch("began", at);
  settle(650);
  EXPECT_EQ(FT1->count, 2);
  rt::Obj card = rt::find_named("craft/13");
  loadStaffShips(ships_total);  // the page gives way to another tab under the finger
  settle(100);
  EXPECT_FALSE(rt::exists(card));
  settle(2000);
  touch("ended", at);
  settle(500);
  EXPECT_EQ(FT1->count, 2);
  EXPECT_EQ(doc("craft_35"), "2");
  EXPECT_EQ(doc("craft_5"), number_text(24 * 98));
}

TEST_F(Crafting, LevelFourItemsWaitForTheirAchievements) {
  struct Case {
    CraftItem** item;
    int position;
    bool Main::*achievement;
    const char* message;
  };
  const Case cases[] = {
      {&T4, 50, &Main::achievDefencer,
       "Oups|4 lvl turret available only after 'Defencer' achievement unlocked. You can see your "
       "achievements on 'Clan' menu"},
      {&B4, 51, &Main::achievBomber,
       "Oups|4 lvl bomb available only after 'Bomber' achievement unlocked. You can see your "
       "achievements on 'Clan' menu"},
  };
  start();
  open_categories();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    PY->count = AJ->count = 5000;
    std::string button = "craft/" + std::to_string(c.position) + "/craft";
    show("craft/" + std::to_string(c.position));
    rt::Point at = centre_of(button);
    touch("began", at);
    EXPECT_EQ(label_of(button), " Craft");  // no hold starts
    settle(2000);
    EXPECT_EQ((*c.item)->count, 0);
    EXPECT_TRUE(rt::open_alerts().empty());
    touch("ended", at);
    EXPECT_EQ(alert_messages(), std::vector<std::string>{c.message});
    EXPECT_EQ((*c.item)->count, 0);
    EXPECT_EQ(PY->count, 5000);
    rt::press_alert(1);

    // With the achievement the same hold crafts.
    main.*c.achievement = true;
    hold(button, 700);
    settle(500);
    EXPECT_EQ((*c.item)->count, 5);
    EXPECT_TRUE(rt::open_alerts().empty());
  }
}

TEST_F(Crafting, TheFactoryButtonStartsAndPausesEveryBuildingOfTheItem) {
  // Planets 3 and 7 conquered with a factory of plasma cells (position 5), both paused; planet 9
  // has one too but is not conquered; planet 4 makes superactive matter.
  for (int planet : {3, 7, 4}) put("how_many_me_planet" + std::to_string(planet), "1");
  for (int planet : {3, 7, 9}) put("planet_fact_" + std::to_string(planet), "5");
  put("planet_fact_4", "6");
  start();
  open_scheme(*AB1);
  EXPECT_EQ(label_of("craft/5/factory"), "Start");
  EXPECT_EQ(colour_of("craft/5/factory"), (rt::Color{0.15, 0.65, 0.2}));
  EXPECT_EQ(label_of("craft/6/factory"), "Start");
  for (int pos : {9, 1, 3, 2}) EXPECT_FALSE(exists("craft/" + std::to_string(pos) + "/factory"));

  show("craft/5");
  run("tap craft/5/factory");
  EXPECT_EQ(label_of("craft/5/factory"), "Stop");
  EXPECT_EQ(colour_of("craft/5/factory"), (rt::Color{0.85, 0.15, 0.1}));
  EXPECT_EQ(doc("planet_fact_power3"), "1");
  EXPECT_EQ(doc("planet_fact_power7"), "1");
  EXPECT_EQ(doc("planet_fact_power9"), std::nullopt);
  EXPECT_EQ(doc("planet_fact_power4"), std::nullopt);

  // One working is enough for Stop; the tap then pauses both.
  put("planet_fact_power7", "0");
  main.t_planets_fact_power[7] = 0;
  run("tap craft/5/factory");
  EXPECT_EQ(label_of("craft/5/factory"), "Start");
  EXPECT_EQ(doc("planet_fact_power3"), "0");
  EXPECT_EQ(doc("planet_fact_power7"), "0");
  // An items page has the scheme button in that place, never the factory button.
  open_category(1);
  EXPECT_TRUE(exists("craft/5/scheme"));
  EXPECT_FALSE(exists("craft/5/factory"));
}

TEST_F(Crafting, LaunchTakesOneItemAndSetsOffItsEffect) {
  std::vector<double> launched;  // the count each launch saw
  start();
  AB1->buyFunction = [&](CraftItem& item) { launched.push_back(item.count); };
  open_category(2);
  show("craft/9");
  AB1->count = 2;
  run("tap craft/9/launch");
  run("tap craft/9/launch");
  run("tap craft/9/launch");  // none left: nothing happens
  EXPECT_EQ(launched, (std::vector<double>{1, 0}));
  EXPECT_EQ(AB1->count, 0);
  EXPECT_EQ(colour_of("craft/9/launch"), test::dark_blue);
  // A bomb whose effect is not in the game is not taken.
  GB1->buyFunction = nullptr;
  GB1->count = 3;
  show("craft/10");
  run("tap craft/10/launch");
  EXPECT_EQ(GB1->count, 3);
}

}  // namespace
}  // namespace vx
