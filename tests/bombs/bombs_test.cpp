// The bombs: the Defencer flag at the launch, from the Launch button and from a planet factory;
// the picture's flight; the energy burst and its blast on the meteors and aliens on screen; the
// time acceleration and its text; the bombing credit; the energy share; the absolute bomb; and
// several bombs arriving in the order they were launched, each with the values of its arrival.
#include "bomb_support.h"
#include "runtime/system.h"

namespace vx {
namespace {

using test::advance;
using test::BombTest;
using test::case_name;
using test::flight_ms;

class Bombs : public BombTest {};

TEST_F(Bombs, APlasmaBombOfLevelOneAtEps2000AddsTwoMillionAndDestroysEveryMeteorOnScreen) {
  start_bombs({{"Energy per sec", "2000"}, {"energyNumberEver", "500"}});
  meteor_combo = 100;  // meteors every 350 ms or so
  std::vector<rt::Obj> meteors = held_at("meteor", {{100, 300}, {270, 500}, {440, 700}, {270, -40}});
  ASSERT_EQ(meteors.size(), 4u);
  main.energyNumber = 0;
  double ever = main.energyNumberEver;
  launch(AB1);
  advance(flight_ms - 100);
  for (const rt::Obj& meteor : meteors) EXPECT_TRUE(rt::exists(meteor));
  EXPECT_EQ(main.energyNumber, 0);
  advance(200);
  EXPECT_EQ(main.energyNumber, 2000000);
  EXPECT_EQ(main.energyNumberEver, ever + 2000000);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(rt::exists(meteors[i])) << i;
  EXPECT_TRUE(rt::exists(meteors[3]));  // still above the top edge
  EXPECT_EQ(count_texts("+ " + format_number(2000000)), 1);
}

struct BlastCase {
  const char* name;
  CraftItem** bomb;
  double damage;
};

class Blast : public BombTest, public ::testing::WithParamInterface<BlastCase> {};

// Each unshielded alien on screen loses the blast's damage and then takes its hit, which deals
// its own aliendamage of 1; a shielded boss and an alien above the top edge are left alone.
TEST_P(Blast, EveryUnshieldedEnemyOnScreenOnce) {
  start_bombs_with_wave(64);
  std::vector<rt::Obj> aliens = held_at("alien", {{100, 300}, {270, 300}, {440, -60}});
  ASSERT_EQ(aliens.size(), 3u);
  for (const rt::Obj& alien : aliens) record(alien).hp = record(alien).maxhp = 1e9;
  record(aliens[1]).shieldactivated = true;
  int& open = count_hits(aliens[0]);
  int& shielded = count_hits(aliens[1]);
  int& above = count_hits(aliens[2]);
  launch(*GetParam().bomb);
  advance(flight_ms + 100);
  EXPECT_DOUBLE_EQ(record(aliens[0]).hp, 1e9 - GetParam().damage - 1);
  EXPECT_EQ(open, 1);
  EXPECT_DOUBLE_EQ(record(aliens[1]).hp, 1e9);
  EXPECT_EQ(shielded, 0);
  EXPECT_DOUBLE_EQ(record(aliens[2]).hp, 1e9);
  EXPECT_EQ(above, 0);
}

INSTANTIATE_TEST_SUITE_P(Bombs, Blast,
                         ::testing::Values(BlastCase{"AB1", &AB1, 500}, BlastCase{"AB2", &AB2, 50000},
                                           BlastCase{"AB3", &AB3, 5000000},
                                           BlastCase{"B4", &B4, 5000000}),
                         case_name<BlastCase>);

struct AccelerationCase {
  const char* name;
  CraftItem** bomb;
  double rate;
  const char* english;
  const char* russian;
};

class Acceleration : public BombTest, public ::testing::WithParamInterface<AccelerationCase> {};

// On a clock without acceleration the three levels give 2, 10 and 100 times for a minute.
TEST_P(Acceleration, OnAnIdleClock) {
  const AccelerationCase& c = GetParam();
  start_bombs();
  launch(*c.bomb);
  advance(flight_ms + 10);
  EXPECT_EQ(main.timeacsrate, c.rate);
  EXPECT_EQ(main.secoftimeacs, 60);
  EXPECT_EQ(doc("timeacsrate"), number_text(c.rate));
  EXPECT_EQ(doc("secoftimeacs"), "60");
  EXPECT_EQ(count_texts(c.english), 1);
}

TEST_P(Acceleration, InRussian) {
  const AccelerationCase& c = GetParam();
  rt::set_preferred_language_from_locale("ru_RU");
  start_bombs();
  launch(*c.bomb);
  advance(flight_ms + 10);
  EXPECT_EQ(count_texts(c.russian), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Bombs, Acceleration,
    ::testing::Values(
        AccelerationCase{"GB1", &GB1, 2, "time accelerated\n2 times\nfor 60 sec",
                         "время ускорено\n в 2 раз\nна 60 секунд"},
        AccelerationCase{"GB2", &GB2, 10, "time accelerated\n10 times\nfor 60 sec",
                         "время ускорено\n в 10 раз\nна 60 секунд"},
        AccelerationCase{"GB3", &GB3, 100, "time accelerated\n100 times\nfor 60 sec",
                         "время ускорено\n в 100 раз\nна 60 секунд"}),
    case_name<AccelerationCase>);

// The second finds 58 s left at rate 2: (120 + 116) / 60 for a minute, shown as 3.93.
TEST_F(Bombs, TwoGluonBombsTwoSecondsApart) {
  start_bombs();
  advance(2000);  // ten income ticks run between the arrivals
  launch(GB1);
  advance(flight_ms);
  EXPECT_EQ(main.timeacsrate, 2);
  EXPECT_EQ(count_texts("time accelerated\n2 times\nfor 60 sec"), 1);
  launch(GB1);
  advance(flight_ms);
  EXPECT_NEAR(main.timeacsrate, 236.0 / 60, 1e-9);
  EXPECT_EQ(main.secoftimeacs, 60);
  EXPECT_EQ(doc("timeacsrate"), number_text(main.timeacsrate));
  EXPECT_EQ(count_texts("time accelerated\n3.93 times\nfor 60 sec"), 1);
}

struct GainCase {
  const char* name;
  CraftItem** bomb;
  double eps, energy;
  double credit_added, energy_added;
};

class Gains : public BombTest, public ::testing::WithParamInterface<GainCase> {};

// Quark bombs put EPS × F toward the next planet and show it; singular bombs add a share of the
// energy and show it.
TEST_P(Gains, CreditOrShare) {
  const GainCase& c = GetParam();
  start_bombs({{"planetbombingenergy", "5"}, {"energyNumberEver", "7"}});
  main.addEnergyOnSec = c.eps;
  main.energyNumber = c.energy;
  launch(*c.bomb);
  advance(flight_ms + 10);
  EXPECT_EQ(main.planetbombingenergy, 5 + c.credit_added);
  EXPECT_EQ(main.energyNumber, c.energy + c.energy_added);
  EXPECT_EQ(main.energyNumberEver, 7 + c.energy_added);
  if (c.credit_added > 0) {
    EXPECT_EQ(doc("planetbombingenergy"), number_text(5 + c.credit_added));
    std::string amount = format_number(c.credit_added);
    EXPECT_EQ(count_texts("planets cost\nreduced by\n" + amount), 1);
  } else {
    EXPECT_EQ(count_texts("+ " + format_number(c.energy_added)), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Bombs, Gains,
                         ::testing::Values(GainCase{"QB1", &QB1, 20, 100, 200000, 0},
                                           GainCase{"QB2", &QB2, 20, 100, 2000000, 0},
                                           GainCase{"QB3", &QB3, 20, 100, 20000000, 0},
                                           GainCase{"SB1", &SB1, 20, 1000, 0, 10},
                                           GainCase{"SB2", &SB2, 20, 1000, 0, 100},
                                           GainCase{"SB3", &SB3, 20, 1000, 0, 1000},
                                           GainCase{"SB3_no_energy", &SB3, 20, 0, 0, 0}),
                         case_name<GainCase>);

TEST_F(Bombs, TheQuarkBombsTextInRussian) {
  rt::set_preferred_language_from_locale("ru_RU");
  start_bombs();
  main.addEnergyOnSec = 3;
  launch(QB1);
  advance(flight_ms + 10);
  EXPECT_EQ(count_texts("цена планет\nуменьшена на\n" + format_number(30000)), 1);
}

// Everything at once, with no text: the energy doubled and as much credit, 100 times for a
// minute, and the blast of 5000000.
TEST_F(Bombs, TheAbsoluteBombWithAThousandEnergy) {
  start_bombs_with_wave(64);
  std::vector<rt::Obj> aliens = held_at("alien", {{200, 300}});
  ASSERT_EQ(aliens.size(), 1u);
  record(aliens[0]).hp = record(aliens[0]).maxhp = 1e9;
  main.energyNumber = 1000;
  main.energyNumberEver = 4000;
  main.planetbombingenergy = 0;
  launch(B4);
  advance(flight_ms - 50);
  std::vector<std::string> texts_before = floating_texts();
  main.energyNumber = 1000;  // no alien stole any meanwhile
  advance(100);
  EXPECT_EQ(main.energyNumber, 2000);
  EXPECT_EQ(main.energyNumberEver, 5000);
  EXPECT_EQ(main.planetbombingenergy, 1000);
  EXPECT_EQ(doc("planetbombingenergy"), "1000");
  EXPECT_EQ(main.timeacsrate, 100);
  EXPECT_EQ(main.secoftimeacs, 60);
  EXPECT_EQ(doc("timeacsrate"), "100");
  EXPECT_EQ(doc("secoftimeacs"), "60");
  EXPECT_DOUBLE_EQ(record(aliens[0]).hp, 1e9 - 5000000 - 1);
  // The only new floating texts are the combo counts of the meteors the blast destroyed.
  std::vector<std::string> texts = floating_texts();
  for (size_t i = texts_before.size(); i < texts.size(); ++i) EXPECT_EQ(texts[i].rfind("x ", 0), 0u) << texts[i];
}

// The Launch button takes one; the flag is set and stored at once; the picture rises from just
// below the bottom edge to the top in two seconds at 0.15 W, and goes at its arrival.
TEST_F(Bombs, TheLaunchButtonSetsTheDefencerFlagAtOnceAndThePictureFlies) {
  start_bombs({{"craft_9", "1"}, {"evercraft", "1"}, {"Energy per sec", "2"}});
  advance(1100);
  run("tap laboratory4");
  advance(1000);
  run("tap category/2/go");
  advance(1500);
  ASSERT_EQ(run("tap craft/9/launch"), (rt::Json{{"ok", true}}));
  EXPECT_EQ(AB1->count, 0);
  EXPECT_TRUE(main.achievDefencerFlag);
  EXPECT_EQ(doc("achievDefencerFlag"), "1");
  rt::Json picture = run("find bomb_flight");
  ASSERT_EQ(picture["exists"], true);
  EXPECT_NEAR(picture["x"].get<double>(), W() / 2, 1e-6);
  EXPECT_NEAR(picture["y"].get<double>(), 1.1 * VH(), 1e-6);
  EXPECT_NEAR(picture["width"].get<double>(), 0.15 * W(), 1e-6);
  advance(flight_ms / 2);
  EXPECT_NEAR(run("find bomb_flight")["y"].get<double>(), 0.55 * VH(), 0.02 * VH());
  double before = main.energyNumber;
  advance(flight_ms / 2 + 50);
  EXPECT_EQ(run("find bomb_flight")["exists"], false);
  EXPECT_EQ(main.energyNumber, before + 2000);
}

// A factory of the level-1 plasma bomb, run by its loop, launches each bomb it assembles: the
// flag at the launch, the burst two seconds later.
TEST_F(Bombs, AFactoryAssembledBombLaunchesAtOnce) {
  start_bombs({{"how_many_me_planet1", "1"},
               {"planet_fact_1", "9"},
               {"planet_fact_power1", "1"},
               {"craft_5", "2"},
               {"craft_6", "6"}});
  main.energyNumber = 0;
  while (!main.achievDefencerFlag && rt::now_ms() < 10000) advance(rt::frame_ms);
  ASSERT_TRUE(main.achievDefencerFlag);
  EXPECT_EQ(doc("achievDefencerFlag"), "1");
  EXPECT_EQ(PY->count, 0);
  EXPECT_EQ(AB1->count, 0);
  EXPECT_EQ(run("find bomb_flight")["exists"], true);
  advance(flight_ms - 100);
  EXPECT_EQ(main.energyNumber, 0);
  double eps_before = main.addEnergyOnSec;
  advance(200);
  double eps_after = main.addEnergyOnSec;  // the planet's harvest raises it meanwhile
  EXPECT_GE(main.energyNumber, eps_before * 1000);
  EXPECT_LE(main.energyNumber, eps_after * 1000);
  EXPECT_GT(main.energyNumber, 0);
}

struct OrderCase {
  const char* name;
  CraftItem** first;
  CraftItem** second;
  double energy_after;
};

class Order : public BombTest, public ::testing::WithParamInterface<OrderCase> {};

// Launched together, they arrive in their order: with 1000 energy at EPS 1, a burst of 1000 then
// a doubling gives 4000, a doubling then a burst 3000.
TEST_P(Order, BombsLaunchedTogetherArriveInTheirOrder) {
  start_bombs({{"Energy per sec", "1"}});
  main.energyNumber = 1000;
  launch(*GetParam().first);
  launch(*GetParam().second);
  advance(flight_ms + 10);
  EXPECT_EQ(main.energyNumber, GetParam().energy_after);
}

INSTANTIATE_TEST_SUITE_P(Bombs, Order,
                         ::testing::Values(OrderCase{"burst_first", &AB1, &SB3, 4000},
                                           OrderCase{"share_first", &SB3, &AB1, 3000}),
                         case_name<OrderCase>);

// The share is taken from the energy of the arrival, not of the launch.
TEST_F(Bombs, TheEffectTakesTheValuesOfItsArrival) {
  start_bombs();
  main.energyNumber = 1000;
  launch(SB3);
  advance(flight_ms / 2);
  main.energyNumber = 5000;
  advance(flight_ms / 2 + 10);
  EXPECT_EQ(main.energyNumber, 10000);
}

}  // namespace
}  // namespace vx
