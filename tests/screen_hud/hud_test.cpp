// The HUD's captions and layers, the background's choice of picture and its scroll, and the
// swipe trail.
#include <cmath>
#include <fstream>

#include "../core/support.h"
#include "../support/asset_files.h"
#include "runtime/assets.h"
#include "screen/background.h"
#include "screen/hud.h"

namespace vx {
namespace {

using test::GameTest;
using test::write_bmp;

// Checks what the HUD and the background derive from the game's state. Captions, level and picture
// set are worked out straight from values put into main and the globals, without a started game.
// Layers, scrolling, messages and the swipe trail need objects on the stage, and their motion is
// read after the simulated clock has been advanced. Expected positions are computed from a 540 x
// 960 screen and the 100 x 200 test picture.
class Hud : public GameTest {
 protected:
  // Pictures exist for level 1 alone, so a test that reaches another level can compare its path
  // but has no file to show.
  void SetUp() override {
    GameTest::SetUp();
    rt::set_asset_root(assets.path());
    // A background of 100 x 200 pixels at the first level of every set.
    for (const char* set : {"", "1", "3", "ny", "d"})
      write_bmp(assets.path() + "/images/bg-" + set + "1.jpg", 100, 200);
  }

  test::TempDir assets;
};

TEST_F(Hud, EnergyCaptionAtItsThresholds) {
  struct CaptionCase {
    double energy;
    const char* english;
    const char* russian;
  };
  // Zero gives the hint, while 0.5 already counts as energy and is cut to 0. The label stays up to
  // 999999, exactly one million stands as bare digits, and anything above it turns to "mln". The
  // cap has a text of its own, ahead of the "too many" answer for huge numbers.
  const CaptionCase cases[] = {
      {0, "Press the ship", "Нажми на корабль"},
      {0.5, "Energy: 0 ", "Энергия: 0 "},
      {999999, "Energy: 999 999  ", "Энергия: 999 999  "},
      {1000000, "1 000 000  ", "1 000 000  "},
      {1000001, "1 mln", "1 млн"},
      {1e100, "0  too many", "0  слишком много"},
      {energy_cap, "Max. energy ", "Макс. энергии "},
      {-10, "Energy: -10 ", "Энергия: -10 "},
  };
  for (const CaptionCase& c : cases) {
    main.energyNumber = c.energy;
    language = "en";
    EXPECT_EQ(energy_caption_text(), c.english) << c.energy;
    language = "ru";
    EXPECT_EQ(energy_caption_text(), c.russian) << c.energy;
  }
}

TEST_F(Hud, EpsCaptionAtItsThresholds) {
  // All factors start at 1, so each later change in the caption comes from the value set just
  // before it.
  main.timespeed = 1;
  main.timeacsrate = 1;
  main.miltiply_army_power = 1;
  main.addEnergyOnSec = 0;
  EXPECT_EQ(eps_caption_text(), "\n\n\nBuy new ships\nto gain energy and\nconquer all the Universe!");
  // 999999 times the army factor 2 is 1999998, shown as 1.999 mln: the digits are cut, not rounded
  // up to 2.
  main.addEnergyOnSec = 999999;
  main.miltiply_army_power = 2;
  EXPECT_EQ(eps_caption_text(), "Energy per second: 1.999 mln");
  main.addEnergyOnSec = 2000000;
  main.miltiply_army_power = 1;
  main.timespeed = 1.5;
  main.stars = 1234;
  EXPECT_EQ(eps_caption_text(), "Eps: 3 mln\nTime speed: 150%\n Stars: 1 234  ");
  // The shown speed is the product 1.5 x 10, or 1500%, but the income stays at 2000000 x 1.5 = 3
  // mln: this factor does not enter it.
  main.timeacsrate = 10;
  language = "ru";
  EXPECT_EQ(eps_caption_text(), "Э/с: 3 млн\nСкорость времени: 1500%\n Опыта: 1 234  ");
  main.addEnergyOnSec = 0;
  EXPECT_EQ(eps_caption_text(),
            "\n\n\nПокупай корабли\nчтобы получать энергию\nи захватить всю Вселенную!");
}

TEST_F(Hud, StartUpBuildsTheLayersInOrderAndShowsTheCaptions) {
  put("energyNumber", "2500");
  put("Energy per sec", "10");
  start_game();
  const auto& children = rt::stage()->children();
  // Layers are compared by their place among the stage's children; an object that is not there
  // gets the child count, which is larger than any real index.
  auto index_of = [&](const rt::Obj& obj) {
    return std::find(children.begin(), children.end(), obj) - children.begin();
  };
  EXPECT_LT(index_of(main.bg2), index_of(overlay_layer));
  EXPECT_LT(index_of(main.bg), index_of(overlay_layer));
  EXPECT_LT(index_of(overlay_layer), index_of(enemy_layer));
  EXPECT_LT(index_of(enemy_layer), index_of(effects_layer));
  EXPECT_LT(index_of(effects_layer), index_of(bottom_panel));
  EXPECT_LT(index_of(bottom_panel), index_of(laser_group));
  EXPECT_LT(index_of(laser_group), index_of(main.player_ship));
  EXPECT_EQ(main.player_ship->y, 0.45 * rt::visible_height());
  EXPECT_EQ(laser_group->y, 0.1 * rt::visible_height());

  rt::Obj energy = rt::find_named("energy_caption");
  rt::Obj eps = rt::find_named("eps_caption");
  ASSERT_TRUE(energy && eps);
  EXPECT_EQ(energy->parent(), overlay_layer.get());
  EXPECT_EQ(energy->text(), "Energy: 2 500  ");
  EXPECT_EQ(eps->text(), "Energy per second: 10 ");
  EXPECT_TRUE(energy->embossed);
  // The larger of 405 and 960 counts, so the caption sits at 960 / 9, about 106.7. The second
  // caption touches it from below, half of each height apart.
  EXPECT_EQ(energy->y, std::max(0.75 * 540, 960.0) / 9);
  EXPECT_DOUBLE_EQ(eps->y, energy->y + energy->height / 2 + eps->height / 2);
  EXPECT_EQ(eps->x, 270);

  // The income tick refreshes the energy caption.
  rt::run_startup_once(nullptr);
  // One second at 10 per second takes 2500 to 2510.
  test::advance(1000);
  EXPECT_EQ(energy->text(), "Energy: 2 510  ");
}

TEST(BackgroundLevel, ByTheConquestRatio) {
  struct LevelCase {
    double ratio;
    int level;
  };
  // Each threshold belongs to the level below it: 0.01 gives 4 and the next larger value 5. NAN
  // ends at level 1, since no comparison with it holds.
  const LevelCase cases[] = {
      {2, 5},       {1, 5},         {0.0100001, 5}, {0.01, 4},   {0.0000100001, 4},
      {0.00001, 3}, {1.1e-12, 3},   {1e-12, 2},     {2e-19, 2},  {1e-19, 1},
      {0, 1},       {-1, 1},        {NAN, 1},
  };
  for (const LevelCase& c : cases) EXPECT_EQ(bg_level(c.ratio), c.level) << c.ratio;
}

TEST_F(Hud, BackgroundPictureFollowsDarkEnergyNewYearAndSubuniverse) {
  EXPECT_EQ(bg_image_path(), "images/bg-1.jpg");
  // A ratio of exactly 0.01 is the top edge of level 4.
  main.energyNumberEver = 0.01 * main.universSize;
  EXPECT_EQ(bg_image_path(), "images/bg-4.jpg");
  // Positions count from 1, so 49 entries are needed before craft_at(49) can be used.
  for (int pos = 1; pos <= 49; ++pos) main.crafttable.push_back(std::make_unique<CraftItem>());
  craft_at(49)->count = 1;
  EXPECT_EQ(bg_image_set(), "1");
  craft_at(49)->count = 5;
  EXPECT_EQ(bg_image_set(), "3");
  // The sets are ranked: New Year wins over the craft count, and the subuniverse wins over both.
  // The level in the path stays 4 throughout.
  new_year = true;
  EXPECT_EQ(bg_image_set(), "ny");
  switch_to_subuniverse = true;
  EXPECT_EQ(bg_image_path(), "images/bg-d4.jpg");
}

TEST_F(Hud, BackgroundFillsThePortraitWidthAndScrollsOneHeightIn25Seconds) {
  start_game();
  rt::run_startup_once(nullptr);
  test::advance(1100);  // past the layout pass after start-up, which rebuilds the background
  bg_init();            // a rebuild at a known moment
  ASSERT_EQ(main.bg->path(), "images/bg-1.jpg");
  // 540 / 100 x 1.1 is 5.94, which makes the picture 1188 high. The second one starts a full
  // height above, so it follows without a gap.
  double scale = 540.0 / 100 * 1.1;
  double height = 200 * scale;
  double mid = rt::visible_height() / 2;
  EXPECT_DOUBLE_EQ(main.bg->xScale, scale);
  EXPECT_DOUBLE_EQ(main.bg2->xScale, scale);
  EXPECT_DOUBLE_EQ(main.bg2->y, mid - height);
  test::advance(300);
  EXPECT_EQ(main.bg->alpha, 1);
  // Half of the 25 seconds has passed, so both pictures have moved by half a height, 594.
  test::advance(12500 - 300);
  EXPECT_NEAR(main.bg->y, mid + height / 2, 2);
  EXPECT_NEAR(main.bg2->y, mid - height / 2, 2);
  // 100 ms into the new cycle the picture is about 5 below the middle, inside the allowed 12.
  test::advance(12500 + 100);
  EXPECT_LT(main.bg->y, mid + height * 0.01);  // the next cycle started over
}

TEST_F(Hud, OnlyTheNewestOfTwoQuickRebuildsKeepsScrolling) {
  start_game();
  rt::run_startup_once(nullptr);
  test::advance(1100);  // the layout pass after start-up builds the second generation
  rt::Obj first = main.bg;
  test::advance(10000);
  bg_init();
  // The builds so far are start-up, the layout pass and this call.
  EXPECT_EQ(main.bg_id, 3);
  test::advance(400);
  EXPECT_FALSE(first->exists());  // faded out and removed
  double height = 200 * 540.0 / 100 * 1.1;
  double mid = rt::visible_height() / 2;
  // At 25 s the first generation's cycle would start over; it stops instead.
  test::advance(15000);
  // 400 + 15000 ms since the last build is 15.4 s of its cycle. A restart by the replaced
  // generation would have thrown the picture back.
  EXPECT_NEAR(main.bg->y, mid + height * 15.4 / 25, height * 0.01);
  test::advance(10000);
  // At 25.4 s the cycle is 0.4 s old, about 19 of the 59 allowed.
  EXPECT_LT(main.bg->y, mid + height * 0.05);  // the second generation's own cycle
}

TEST_F(Hud, LandscapeTurnsAndMirrorsTheBackground) {
  rt::emit_orientation("landscapeLeft");
  bg_init();
  // After the quarter turn the picture's 100-pixel side runs along the screen's height, so that
  // side sets both the scale and the distance between the two pictures.
  double scale = rt::screen_height() / 100 * 1.1;
  EXPECT_EQ(main.bg->rotation, 90);
  EXPECT_EQ(main.bg2->rotation, 90);
  // Mirrored at the build and flipped again by every cycle.
  EXPECT_DOUBLE_EQ(main.bg->xScale, -scale);
  EXPECT_DOUBLE_EQ(main.bg2->xScale, scale);
  EXPECT_DOUBLE_EQ(main.bg2->y, rt::visible_height() / 2 - 100 * scale);
}

TEST_F(Hud, FloatingMessageRisesFadesAndGoes) {
  size_coeff = 0.5;
  show_add_string("Battery economy\ndisabled  ", 5000);
  rt::Obj message = rt::stage()->children().back();
  ASSERT_EQ(message->kind(), rt::Kind::text);
  EXPECT_EQ(message->text(), "Battery economy\ndisabled  ");
  EXPECT_EQ(message->textStyle(), rt::TextStyle::bold);
  EXPECT_EQ(message->fontSize(), 540.0 / 10 * 0.5);
  EXPECT_EQ(message->x, 270);
  EXPECT_EQ(message->y, 0.2 * 960);
  rt::run_startup_once(nullptr);
  // Half of the 5000 ms gives half the fade and a rise from 192 to 240.
  test::advance(2500);
  EXPECT_NEAR(message->y, 0.25 * 960, 2);
  EXPECT_NEAR(message->alpha, 0.5, 0.01);
  test::advance(2600);
  EXPECT_FALSE(message->exists());

  show_add_string("+1", 1000, 10, 20);
  EXPECT_EQ(rt::stage()->children().back()->x, 10);
  EXPECT_EQ(rt::stage()->children().back()->y, 20);
}

int lines_on_stage() {
  int count = 0;
  for (const rt::Obj& child : rt::stage()->children()) count += child->kind() == rt::Kind::line;
  return count;
}

TEST_F(Hud, SwipeTrailDrawsPairsOfStrokesForMovesOfTheRightLength) {
  start_game();
  rt::run_startup_once(nullptr);
  double m = 540;
  rt::dispatch_touch(rt::Phase::began, 100, 500, 1);
  // 27 pixels draw nothing, but the start point is kept, so the next move is measured as 67.5 from
  // the touch-down.
  rt::dispatch_touch(rt::Phase::moved, 100 + m / 20, 500, 1);  // too short: adds up
  EXPECT_EQ(lines_on_stage(), 0);
  rt::dispatch_touch(rt::Phase::moved, 100 + m / 8, 500, 1);
  ASSERT_EQ(lines_on_stage(), 2);
  // Strokes are added in pairs, so the second child from the end is the first of the newest pair,
  // the wide outer one.
  const rt::Obj& outer = rt::stage()->children()[rt::stage()->numChildren() - 2];
  EXPECT_DOUBLE_EQ(outer->strokeWidth, m / 30 * size_coeff);
  EXPECT_EQ(outer->stroke.r, 1);
  EXPECT_EQ(outer->stroke.g, 0);
  rt::dispatch_touch(rt::Phase::moved, 100 + m / 8 + m / 2, 500, 1);  // a jump: nothing
  EXPECT_EQ(lines_on_stage(), 2);
  test::advance(200);
  EXPECT_EQ(lines_on_stage(), 0);  // thinned out and removed

  main.achievShinobi = true;
  // The length is taken from the last drawn point, (167.5, 500), and is 108. Had the refused jump
  // moved that point, this move would be about 291, longer than the 270 just refused.
  rt::dispatch_touch(rt::Phase::moved, 100 + m / 8, 500 + m / 5, 1);
  ASSERT_EQ(lines_on_stage(), 2);
  const rt::Obj& black = rt::stage()->children()[rt::stage()->numChildren() - 2];
  EXPECT_DOUBLE_EQ(black->strokeWidth, m / 15 * size_coeff);
  EXPECT_EQ(black->stroke.r, 0);
  rt::dispatch_touch(rt::Phase::ended, 100 + m / 8, 500 + m / 5, 1);

  main.lowgraphic = true;
  rt::dispatch_touch(rt::Phase::began, 100, 300, 2);
  // 108 pixels drew a pair a moment ago; with low graphics on, the same length adds none.
  rt::dispatch_touch(rt::Phase::moved, 100 + m / 5, 300, 2);
  EXPECT_EQ(lines_on_stage(), 2);  // only the Shinobi pair, still thinning
}

}  // namespace
}  // namespace vx
