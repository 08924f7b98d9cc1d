// The achievements: each check against its restriction, the cards' state texts, the unlock step
// with its announcements ten seconds later for new ones only, the rewards where they act, and a
// look at the tab that changes nothing.
#include "../craft_tab/craft_tab_support.h"
#include "core/driver_paths.h"
#include "fleet/fleet.h"

namespace vx {
namespace {

using test::CraftTabTest;

class Achievements : public CraftTabTest {
 protected:
  // The five in card order.
  static bool Main::*const flags[achievements_total];

  std::vector<bool> checks() {
    return {checkPirateAchieve(), checkTraderAchieve(), checkBomberAchieve(),
            checkDefencerAchieve(), checkShinobiAchieve()};
  }
  std::vector<std::string> states() {
    std::vector<std::string> out;
    for (int i = 1; i <= achievements_total; ++i)
      out.push_back(text_of("achiev/" + std::to_string(i) + "/state"));
    return out;
  }
  void open_tab() {
    run("achievements");
    settle(500);
  }
};

bool Main::*const Achievements::flags[achievements_total] = {
    &Main::achievPirate, &Main::achievTrader, &Main::achievBomber, &Main::achievDefencer,
    &Main::achievShinobi};

TEST_F(Achievements, EachCheckHoldsWhileItsRestrictionIsKept) {
  struct Case {
    const char* what;
    std::function<void()> play;
    std::vector<bool> expected;  // Pirate, Trader, Bomber, Defencer, Shinobi
  };
  const Case cases[] = {
      {"a fresh cycle", [] {}, {true, true, true, true, true}},
      {"a planet conquered", [] { main.t_planets[39] = 1; }, {false, true, true, true, true}},
      {"ship 41 owned", [] { main.t_ships[41] = 1; }, {true, false, true, true, true}},
      {"only bonus flagship 1001", [] { main.t_ships[1001] = 1; }, {true, true, true, true, true}},
      {"a front turret of level 2", [] { FT2->count = 1; }, {true, true, false, true, true}},
      {"a back turret of level 3", [] { BT3->count = 2; }, {true, true, false, true, true}},
      {"only the round turret", [] { T4->count = 1; }, {true, true, true, true, true}},
      {"a bomb launched", [] { main.achievDefencerFlag = true; }, {true, true, true, false, true}},
      {"an enemy got past", [] { main.achievShinobiFlag = true; }, {true, true, true, true, false}},
  };
  start();
  for (const Case& c : cases) {
    c.play();
    EXPECT_EQ(checks(), c.expected) << c.what;
    main.t_planets[39] = main.t_ships[41] = main.t_ships[1001] = 0;
    FT2->count = BT3->count = T4->count = 0;
    main.achievDefencerFlag = main.achievShinobiFlag = false;
  }
}

TEST_F(Achievements, TheCardsTellEachAchievementsStateAsItIsWhenTheyAreMade) {
  start();
  main.achievTrader = true;
  main.t_ships[2] = 1;    // Trader's restriction broken, but it was earned before
  main.t_planets[1] = 1;  // Pirate cannot be earned this cycle
  main.achievDefencerFlag = true;
  open_tab();
  EXPECT_EQ(::vx::open_tab, tab_achievements);
  EXPECT_EQ(strip(),
            (std::vector<std::string>{"achiev/1", "achiev/2", "achiev/3", "achiev/4", "achiev/5"}));
  EXPECT_EQ(states(), (std::vector<std::string>{"Can't be unlocked", "Unlocked", "Can be unlocked",
                                                "Can't be unlocked", "Can be unlocked"}));
  EXPECT_EQ(text_of("achiev/1/text"),
            "Pirate: Complete the game without conquering any planets.\nReward: Pirate ships "
            "unlocked.");
  EXPECT_EQ(text_of("achiev/5/text"),
            "Shinobi: Do not leave any enemy ships behind you.\nReward: super slice");
  rt::Obj medal = rt::find_named("achiev/3")->children()[1];
  EXPECT_EQ(medal->path(), "images/achievs/bomber.jpg");
  EXPECT_EQ(medal->alpha, 0.5);
  // Computed once: a card already made does not follow the game.
  main.t_planets[1] = 0;
  settle(2000);
  EXPECT_EQ(text_of("achiev/1/state"), "Can't be unlocked");
}

TEST_F(Achievements, RussianCards) {
  rt::set_preferred_language_from_locale("ru_RU");
  start();
  main.achievShinobi = true;
  main.achievShinobiFlag = true;
  main.achievDefencerFlag = true;
  open_tab();
  EXPECT_EQ(states(),
            (std::vector<std::string>{"Может быть разблокировано", "Может быть разблокировано",
                                      "Может быть разблокировано", "Не может быть разблокировано",
                                      "Разблокировано"}));
  EXPECT_EQ(text_of("achiev/2/text"),
            "Торговец: Пройти игру, не купив ни одного корабля\nНаграда: планеты банков");
}

TEST_F(Achievements, TheUnlockStepEarnsWhatTheCycleKeptAndAnnouncesOnlyTheNewOnesTenSecondsLater) {
  start();
  main.achievTrader = true;    // earned in an earlier cycle, kept this time too
  main.achievDefencer = true;  // earned before, broken this time: it stays
  main.achievDefencerFlag = true;
  main.t_ships[3] = 0;
  FT1->count = 1;  // Bomber broken
  main.achievShinobiFlag = false;
  unlock_achievements();
  std::vector<bool> now;
  for (bool Main::*flag : flags) now.push_back(main.*flag);
  EXPECT_EQ(now, (std::vector<bool>{true, true, false, true, true}));
  for (const char* key : {"achievPirate", "achievTrader", "achievShinobi"})
    EXPECT_EQ(doc(key), "1") << key;
  EXPECT_EQ(doc("achievBomber"), std::nullopt);
  EXPECT_EQ(doc("achievDefencer"), std::nullopt);  // nothing to store: not earned this time

  settle(9900);
  EXPECT_TRUE(rt::open_alerts().empty());
  settle(200);
  EXPECT_EQ(alert_messages(), (std::vector<std::string>{"!|'Pirate' achievement unlocked!",
                                                        "!|'Shinobi' achievement unlocked!"}));
  EXPECT_EQ(rt::open_alerts()[0].buttons, std::vector<std::string>{"OK"});
  rt::press_alert(1);
  rt::press_alert(1);

  unlock_achievements();  // the same cycle again: everything is earned already
  settle(11000);
  EXPECT_TRUE(rt::open_alerts().empty());
}

TEST_F(Achievements, TheRussianAnnouncementNamesTheAchievementInRussian) {
  rt::set_preferred_language_from_locale("ru_RU");
  start();
  main.t_planets[1] = 1;
  main.t_ships[1] = 1;
  FT1->count = 1;
  main.achievShinobiFlag = true;
  unlock_achievements();
  settle(10100);
  EXPECT_EQ(alert_messages(),
            (std::vector<std::string>{"!|Вы разблокировали достижение 'Защитник'!."}));
}

TEST_F(Achievements, TheRewardsActWhereTheyAreUsed) {
  // A bank planet makes the EPS large enough for meteors and aliens; their notes were read.
  for (const char* flag : {"evermeteor", "everalien"}) put(flag, "1");
  start();
  unlock_achievements();  // a fresh cycle keeps every restriction
  settle(10100);
  while (!rt::open_alerts().empty()) rt::press_alert(1);

  // Pirate: ship 37 can be bought.
  main.energyNumber = 1e30;
  loadStaffShips(ships_total);
  settle(4500);
  show("ship/37");
  run("tap ship/37/buy");
  EXPECT_EQ(main.t_ships[37], 1);
  EXPECT_TRUE(rt::open_alerts().empty());

  // Trader: bank planet 34 can be conquered.
  loadStaffPlanets(planets_total);
  settle(4500);
  show("planet/34");
  run("tap planet/34/button");
  EXPECT_EQ(main.t_planets[34], 1);
  for (const std::string& alert : alert_messages()) EXPECT_NE(alert.substr(0, 4), "Oups");
  while (!rt::open_alerts().empty()) rt::press_alert(1);  // the first conquest's notes

  // Defencer and Bomber: the round turret and the absolute bomb craft.
  PY->count = AJ->count = 1000;
  open_categories();
  show("craft/50");
  run("tap craft/50/craft");
  show("craft/51");
  run("tap craft/51/craft");
  EXPECT_EQ(T4->count, 1);
  EXPECT_EQ(B4->count, 1);
  EXPECT_EQ(alert_messages(), std::vector<std::string>{});

  // Shinobi: the swipe trail is black and twice as wide.
  empty_bottom_panel();
  run("touch began 100 300 3");
  run("touch moved 200 300 3");
  std::vector<rt::Obj> strokes;
  for (const rt::Obj& obj : rt::stage()->children())
    if (obj->kind() == rt::Kind::line) strokes.push_back(obj);
  ASSERT_EQ(strokes.size(), 2u);
  EXPECT_EQ(strokes[0]->stroke, (rt::Color{0, 0, 0}));
  EXPECT_DOUBLE_EQ(strokes[0]->strokeWidth, 540.0 / 15 * size_coeff);
}

TEST_F(Achievements, LookingAtTheTabChangesNoGameValue) {
  start();
  main.t_ups[3] = 7;
  main.achievDefencerFlag = true;
  auto values = [] {
    rt::Json all;
    for (const std::string& field : main_field_names())
      if (field != "but_count")
        all[field] = rt::get_path("main." + field);  // the strip counts its cards
    return all;
  };
  rt::Json before = values();
  std::optional<std::string> pirate = doc("achievPirate");
  run("achievements");  // every card is made at once; no time passes for the income to move
  EXPECT_TRUE(exists("achiev/5"));
  EXPECT_EQ(values(), before);
  EXPECT_EQ(doc("achievPirate"), pirate);
  EXPECT_EQ(main.t_ups[3], 7);
}

}  // namespace
}  // namespace vx
