// The sub-universe mode: on while the Dark Energy card is shown, off within a second after its
// page is left; the background's "d" set, the subuniverse flagship, no fleet flights; and taps on
// a flagship whose picture is invisible.
#include "craft_tab_support.h"
#include "fleet/fleet.h"

namespace vx {
namespace {

using test::CraftTabTest;

class Subuniverse : public CraftTabTest {
 protected:
  std::string background() { return rt::exists(main.bg) ? main.bg->path() : "<none>"; }
  std::string flagship_picture() {
    return rt::exists(main.player_ship1) ? main.player_ship1->path() : "<none>";
  }
  double gain_of_tap_on_flagship() {
    double before = main.energyNumber;
    run("tap flagship");
    return main.energyNumber - before;
  }
};

TEST_F(Subuniverse, TheDarkEnergyPageSwitchesTheModeOnAndLeavingItSwitchesItBack) {
  int emptied = 0;
  start();
  set_enemy_layer_reset([&] { ++emptied; });
  DM_DRONE_2->count = 1;
  EXPECT_EQ(background(), "images/bg-1.jpg");
  EXPECT_EQ(flagship_picture(), "images/ships/1.png");

  open_category(0);  // Dark Energy is the page's third card, made at 300 ms
  EXPECT_TRUE(switch_to_subuniverse);
  EXPECT_EQ(emptied, 1);
  EXPECT_EQ(background(), "images/bg-d1.jpg");
  EXPECT_EQ(flagship_picture(), "images/deships/2.png");
  EXPECT_EQ(current_ship, 2);
  settle(5000);  // it stays on while the card is there
  EXPECT_TRUE(switch_to_subuniverse);
  EXPECT_EQ(emptied, 1);

  open_categories();
  EXPECT_EQ(open_tab, tab_craft);
  settle(1000);
  EXPECT_FALSE(switch_to_subuniverse);
  EXPECT_EQ(emptied, 2);
  EXPECT_EQ(background(), "images/bg-1.jpg");
  EXPECT_EQ(flagship_picture(), "images/ships/1.png");
  settle(3000);
  EXPECT_EQ(emptied, 2);
}

TEST_F(Subuniverse, ThePageReplacedByTheTurnOfTheScreenEndsTheModeToo) {
  start();
  open_category(0);
  ASSERT_TRUE(switch_to_subuniverse);
  run("orientation landscapeLeft");  // the layout pass empties the strip
  settle(2500);
  EXPECT_FALSE(switch_to_subuniverse);
  EXPECT_EQ(background().find("bg-d"), std::string::npos);
}

TEST_F(Subuniverse, NoFleetFlightStartsWhileTheModeIsOn) {
  put("how_many_me1", "2");
  start();
  open_category(0);
  settle(40000);  // the first generation of flights comes 30 s after start-up
  EXPECT_TRUE(switch_to_subuniverse);
  EXPECT_FALSE(exists("fleet/1"));
  open_categories();
  settle(45000);
  EXPECT_TRUE(exists("fleet/1"));
}

TEST_F(Subuniverse, ATapOnTheInvisibleFlagshipStillEarnsEnergy) {
  start();
  open_category(0);  // no subuniverse ship held: the flagship's picture stays invisible
  settle(2000);
  ASSERT_TRUE(switch_to_subuniverse);
  EXPECT_EQ(current_ship, -1);
  EXPECT_EQ(main.player_ship1->alpha, 0);
  main.addEnergyOnSec = 0;
  EXPECT_EQ(gain_of_tap_on_flagship(), 1);
  EXPECT_FALSE(exists("laser_outer"));  // and draws no shot
}

TEST_F(Subuniverse, ATapRightAfterStartUpEarnsWhileThePictureIsStillTransparent) {
  start_game();
  settle(200);
  ASSERT_LT(main.player_ship1->alpha, 0.01);
  EXPECT_EQ(gain_of_tap_on_flagship(), 1);
}

}  // namespace
}  // namespace vx
