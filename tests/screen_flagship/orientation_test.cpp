// Orientation changes, the tilt parallax and the layout pass after start-up.
#include "screen_support.h"

namespace vx {
namespace {

using test::advance;
using test::ScreenTest;

class Orientation : public ScreenTest {};

TEST_F(Orientation, TheLayoutPassOneSecondAfterStartUpClosesTheShipsTab) {
  start_game();
  // The two waits bracket the one-second mark: at 900 ms the tab is still open, at 1100 ms the
  // pass has run.
  advance(900);
  EXPECT_EQ(open_tab, tab_ships);
  advance(200);
  EXPECT_EQ(open_tab, 0);
  // A tab closed by its button leaves its number here so its cards can slide back; the layout pass
  // leaves nothing to reopen.
  EXPECT_EQ(closed_tab, 0);
  EXPECT_EQ(bottom_panel->numChildren(), 0);
  EXPECT_FALSE(bottom_panel->touch);  // the empty strip has no drag handling
  advance(1000);
  // The pass puts the flagship at the exact centre, y = 480, not at the 0.55 * 960 = 528 where
  // closing the ships strip leaves it.
  EXPECT_DOUBLE_EQ(main.player_ship->y, 960.0 / 2);
  EXPECT_DOUBLE_EQ(main.player_ship->x, 540.0 / 2);
}

TEST_F(Orientation, TurningToLandscapeMovesTheButtonsUpTurnsTheBackgroundAndEmptiesThePanel) {
  start_and_settle();
  use_test_cards();
  loadStaffClanWindow();
  advance(1000);
  ASSERT_EQ(open_tab, tab_clan);
  std::vector<double> portrait_y;
  for (const rt::Obj& b : {buttonBye1, buttonBye4, laboratory2, laboratory7}) portrait_y.push_back(b->y);

  rt::emit_orientation("landscapeLeft");
  EXPECT_TRUE(is_landscape);
  EXPECT_DOUBLE_EQ(rt::screen_width(), 960);
  int i = 0;
  // The list must repeat the order used to fill portrait_y, since i pairs the two by position.
  for (const rt::Obj& b : {buttonBye1, buttonBye4, laboratory2, laboratory7})
    EXPECT_DOUBLE_EQ(b->y, portrait_y[i++] - 0.15 * 960 * 0.75) << b->name;
  EXPECT_DOUBLE_EQ(buttonBye1->x, 0.95 * 960);
  EXPECT_DOUBLE_EQ(laboratory2->x, 0.05 * 960);
  EXPECT_DOUBLE_EQ(main.bg->rotation, 90);
  EXPECT_EQ(open_tab, 0);
  EXPECT_EQ(closed_tab, 0);
  EXPECT_EQ(bottom_panel->numChildren(), 0);
  advance(600);
  EXPECT_DOUBLE_EQ(main.player_ship->x, 480);
  EXPECT_DOUBLE_EQ(main.player_ship->y, 270);
  EXPECT_DOUBLE_EQ(energy_caption.text->x, 480);
  EXPECT_DOUBLE_EQ(eps_caption.text->x, 480);
  // On the turned screen this is 364.5; the same fraction of the portrait height, 648, would lie
  // below the 540 edge.
  EXPECT_DOUBLE_EQ(power_caption->y, 0.675 * 540);  // still on the turned screen
  // Back to portrait, the buttons return to their places.
  rt::emit_orientation("portrait");
  EXPECT_FALSE(is_landscape);
  EXPECT_DOUBLE_EQ(buttonBye1->y, portrait_y[0]);
}

TEST_F(Orientation, FaceUpFaceDownAndUnknownNamesKeepTheFlagButStillReLayTheScreen) {
  start_and_settle();
  use_test_cards();
  rt::emit_orientation("landscapeRight");
  for (const char* name : {"faceUp", "faceDown", "sideways"}) {
    // Each pass opens the tab again, as otherwise the checks for a closed tab and an empty panel
    // would hold without any layout.
    loadStaffWeb();
    ASSERT_EQ(open_tab, tab_web);
    relayout_screen(name);
    EXPECT_TRUE(is_landscape) << name;
    EXPECT_EQ(open_tab, 0) << name;
    EXPECT_EQ(bottom_panel->numChildren(), 0) << name;
    // The landscapeRight weights (0, -1) still hold.
    tilt_parallax(0, 0.5);
    // The tilt is 0 * 0 + (-1) * 0.5 = -0.5, so x = 960 * (0.5 - 0.15 * 0.5) = 408. Portrait
    // weights (1, 0) would leave the ship at 480.
    EXPECT_DOUBLE_EQ(main.player_ship->x, 960 * (0.5 - 0.075)) << name;
  }
}

TEST_F(Orientation, TheTiltShiftsEachLayerByItsWeight) {
  start_and_settle();
  struct Case {
    const char* orientation;
    double gx, gy;
    double t;
  };
  // t is wx * gx + wy * gy. The two readings differ so that a swapped axis shows, and each
  // orientation picks one axis and its sign.
  const Case cases[] = {
      {"portrait", 0.4, 0.9, 0.4},
      {"portraitUpsideDown", 0.4, 0.9, -0.4},
      {"landscapeLeft", 0.4, 0.9, 0.9},
      {"landscapeRight", 0.4, 0.9, -0.9},
  };
  for (const Case& c : cases) {
    rt::emit_orientation(c.orientation);
    rt::emit_accelerometer(c.gx, c.gy, 0);
    // Read after the turn, because the shifts scale with the current width, 540 or 960.
    double W = rt::screen_width();
    // The backgrounds move against the ship: in portrait with t = 0.4 they go to 259.2 while the
    // ship goes to 302.4. The effects and enemy layers rest at 0, so theirs are plain offsets.
    EXPECT_DOUBLE_EQ(main.bg->x, W * (0.5 - 0.05 * c.t)) << c.orientation;
    EXPECT_DOUBLE_EQ(main.bg2->x, W * (0.5 - 0.05 * c.t)) << c.orientation;
    EXPECT_DOUBLE_EQ(effects_layer->x, -0.15 * W * c.t) << c.orientation;
    EXPECT_DOUBLE_EQ(laser_group->x, W * (0.5 + 0.15 * c.t)) << c.orientation;
    EXPECT_DOUBLE_EQ(main.player_ship->x, W * (0.5 + 0.15 * c.t)) << c.orientation;
    EXPECT_DOUBLE_EQ(enemy_layer->x, 0.2 * W * c.t) << c.orientation;
  }
}

TEST_F(Orientation, NoTiltBeforeAnOrientationIsKnownAtStartUp) {
  // Called before the start-up, while no orientation has been reported, so both weights stay 0 and
  // a tilt would shift nothing.
  take_first_orientation_flag();
  EXPECT_FALSE(is_landscape);
  EXPECT_DOUBLE_EQ(tilt_weights.wx, 0);
  EXPECT_DOUBLE_EQ(tilt_weights.wy, 0);
  start_and_settle();
  EXPECT_DOUBLE_EQ(tilt_weights.wx, 1);  // the current orientation, portrait
}

}  // namespace
}  // namespace vx
