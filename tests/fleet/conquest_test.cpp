// The conquest of the universe: the bar built at start-up, the caption and the fill for the
// energy earned, the hold before the separatist boss falls, victory once per game cycle, and
// the play time. Also the explosion routine and the life of a debris part.
#include "fleet_support.h"
#include "runtime/physics.h"
#include "runtime/random.h"
#include "screen/flagship.h"

namespace vx {
namespace {

using test::FleetTest;

class Conquest : public FleetTest {};

TEST_F(Conquest, TheBarStandsAtTheTopOfTheScreen) {
  start_game();
  rt::Obj frame = rt::find_named("zahvat");
  rt::Obj fill = rt::find_named("zahvatProgress");
  rt::Obj caption = rt::find_named("zahvat_caption");
  ASSERT_TRUE(frame && fill && caption);
  double VH = rt::visible_height();
  EXPECT_EQ(frame->parent(), overlay_layer.get());
  EXPECT_EQ(frame->width, 540);
  EXPECT_DOUBLE_EQ(frame->height, 0.025 * VH);
  EXPECT_EQ(frame->x, 270);
  EXPECT_DOUBLE_EQ(frame->y, 0.065 * VH);
  EXPECT_DOUBLE_EQ(frame->stroke.g, 0.49);
  EXPECT_EQ(frame->strokeWidth, 1);
  EXPECT_DOUBLE_EQ(caption->fontSize(), 540.0 / 30 * size_coeff);
  EXPECT_EQ(caption->text(), "Buy the last ship to begin conquering the Universe");

  // Half of the 5e25 that counts as full conquest, so the fill must span 540 * 0.5 = 270 from the
  // bar's left end.
  main.energyNumberEver = 2.5e25;
  test::advance(200);  // the income tick refreshes the energy caption, and with it the bar
  rt::Bounds box = rt::content_bounds(*fill);
  EXPECT_NEAR(box.x_min, 0, 1e-6);
  EXPECT_NEAR(box.width(), 270, 1e-6);
}

TEST_F(Conquest, CaptionAndHoldFollowTheEnergyEarned) {
  // The energy before and after the update differ only when the hold cuts the total back.
  struct ConquestCase {
    double ever;
    bool boss_beaten;
    double seconds;
    double ever_after;
    const char* english;
    const char* russian;
  };
  // The caption changes at 5e19, which is 0.0001% of 5e25. With the boss unbeaten, 6e25 is cut
  // back to 4.9999995e25, shown as 99.999990%; with the boss beaten, 7e25 is kept and only the
  // percentage stops at 100.
  const ConquestCase cases[] = {
      {4.9e19, false, 10, 4.9e19, "Buy the last ship to begin conquering the Universe",
       "Купите последний корабль, чтобы начать захват Вселенной"},
      {5e19, false, 3700, 5e19, "Universe conquered by 0.000100% for 1 h, 1 m, 40 s",
       "Вселенная захвачена на 0.000100% за 1 ч, 1 м, 40 с"},
      {6e25, false, 59, 4.9999995e25, "Universe conquered by 99.999990% for 0 m, 59 s",
       "Вселенная захвачена на 99.999990% за 0 м, 59 с"},
      {4.99999951e25, true, 59, 4.99999951e25, "Universe conquered by 99.999990% for 0 m, 59 s",
       "Вселенная захвачена на 99.999990% за 0 м, 59 с"},
      {7e25, true, 90061, 7e25, "Universe conquered by 100.000000% for 1 d, 1 h, 1 m, 1 s",
       "Вселенная захвачена на 100.000000% за 1 д, 1 ч, 1 м, 1 с"},
  };
  start_game();
  main.everwin = true;  // the victory alert has its own test
  for (const ConquestCase& c : cases) {
    SCOPED_TRACE(c.ever);
    for (const char* lang : {"en", "ru"}) {
      language = lang;
      // Set again for each language, because the update may write the held value back and the
      // second pass would then start from that instead of the case's own energy.
      main.energyNumberEver = c.ever;
      main.winboss = c.boss_beaten;
      main.seconds = c.seconds;
      update_zahvat();
      EXPECT_EQ(main.energyNumberEver, c.ever_after);
      EXPECT_EQ(zahvat_caption->text(), language == "ru" ? c.russian : c.english);
    }
    // The cap matters for 7e25, whose raw ratio of 1.4 would run past the frame. The added 1e-08
    // keeps the width above zero even at a ratio of 0.
    double ratio = std::min(1.0, c.ever_after / 5e25);
    EXPECT_DOUBLE_EQ(zahvatProgress->width, 540 * ratio + 1e-08);
  }
}

TEST_F(Conquest, PlayTimeLeavesOutEmptyDaysAndHours) {
  struct TimeCase {
    double seconds;
    const char* text;
  };
  // Days and hours vanish when they are zero, while minutes and seconds stay: 86400 gives "1 d, 0
  // m, 0 s". Fractions are dropped, so 59.9 reads as 59, and 864000000 / 86400 = 10000 days shows
  // the digit grouping.
  const TimeCase cases[] = {
      {3700, "1 h, 1 m, 40 s"},     {59, "0 m, 59 s"},          {59.9, "0 m, 59 s"},
      {86400, "1 d, 0 m, 0 s"},     {90061, "1 d, 1 h, 1 m, 1 s"}, {0, "0 m, 0 s"},
      {864000000, "10 000  d, 0 m, 0 s"},
  };
  for (const TimeCase& c : cases) EXPECT_EQ(play_time_text(c.seconds), c.text) << c.seconds;
}

TEST_F(Conquest, VictoryIsAnnouncedOnceAndTheTimeRunsOn) {
  // Stored before start-up, which reads it. Without the beaten boss the hold would pull 5e25 back
  // below the goal and no victory would come.
  put("winboss", "1");
  put("everseparatist", "1");  // the separatists' first fleet has been explained
  put("energyNumberEver", "5e25");
  start_game();
  auto alerts = rt::open_alerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title, "The end");
  EXPECT_EQ(alerts[0].message,
            "Congradulations, you win! Now you can play more or restart by using null-bomb");
  EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"OK"});
  EXPECT_EQ(doc("everwin"), "1");
  EXPECT_TRUE(main.everwin);
  rt::press_alert(1);
  // Long enough for further updates to raise a second alert if everwin did not stop them; the 2.5
  // s played show as 2 s.
  test::advance(2500);
  EXPECT_TRUE(rt::open_alerts().empty());
  EXPECT_EQ(zahvat_caption->text(), "Universe conquered by 100.000000% for 0 m, 2 s");
}

TEST_F(Conquest, AVictoryOfAnEarlierRunIsNotAnnouncedAgain) {
  put("winboss", "1");
  put("everwin", "1");
  put("everseparatist", "1");
  put("energyNumberEver", "6e25");
  start_game();
  test::advance(1000);
  EXPECT_TRUE(rt::open_alerts().empty());
  EXPECT_EQ(main.energyNumberEver, 6e25);
}

// ---- The explosion routine ---------------------------------------------------------------------

class Explosions : public FleetTest {
 protected:
  // Picks out the blast images by the start of their path, since the layer can hold other objects,
  // and keeps the layer's child order, on which the indexes in the tests rely.
  std::vector<rt::Obj> blast_images() {
    std::vector<rt::Obj> out;
    for (const rt::Obj& child : effects_layer->children())
      if (child->path().rfind("images/explosions/", 0) == 0) out.push_back(child);
    return out;
  }
};

TEST_F(Explosions, ThreeImagesGrowFadeAndDriftThenGo) {
  struct BlastCase {
    bool long_blast, downward;
    double last_ms;  // the longest of the three animations
  };
  const BlastCase cases[] = {{false, false, 700}, {true, false, 1200}, {false, true, 700}, {true, true, 1200}};
  start_game();
  for (const BlastCase& c : cases) {
    // The sum tells the four cases apart in a failure message: 700, 1200, 701 and 1201.
    SCOPED_TRACE(c.last_ms + c.downward);
    create_explosion(200, 300, 100, c.long_blast, c.downward);
    std::vector<rt::Obj> images = blast_images();
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[2]->path(), "images/explosions/7.png");
    // Start sizes are read before any frame runs, because the images grow from then on.
    EXPECT_DOUBLE_EQ(images[0]->xScale * images[0]->width, 20);  // size / 5
    EXPECT_DOUBLE_EQ(images[1]->xScale * images[1]->width, 100.0 / 3);
    test::advance(c.last_ms - 100);
    EXPECT_FALSE(blast_images().empty());
    EXPECT_LT(images[2]->alpha, 1);
    EXPECT_EQ(images[2]->y > 300, c.downward);
    // From 100 ms before the end to 100 ms after it. The layer must be clear of blast images here,
    // or the next case would count more than three.
    test::advance(200);
    EXPECT_TRUE(blast_images().empty());
  }
}

TEST_F(Explosions, BlastsShareTheMusicGate) {
  start_game();
  test::advance(500);
  rt::take_started_sounds();
  // Two blasts at the same instant give one sound between them; the third, 400 ms later, is heard
  // again, which makes two.
  create_explosion(100, 100, 50);
  create_explosion(100, 100, 50);
  test::advance(400);
  create_explosion(100, 100, 50);
  std::vector<std::string> sounds = rt::take_started_sounds();
  ASSERT_EQ(sounds.size(), 2u);
  for (const std::string& s : sounds) EXPECT_EQ(s.rfind("sounds/blast", 0), 0u) << s;
  main.soundOn = false;
  // A second outlasts both the gate and the earlier images, so the silence comes from soundOn
  // alone and the three images counted below belong to the last blast.
  test::advance(1000);
  create_explosion(100, 100, 50);
  EXPECT_TRUE(rt::take_started_sounds().empty());
  EXPECT_EQ(blast_images().size(), 3u);  // sound off still draws
}

TEST_F(Explosions, TheFlagshipsDebrisExplodesHereToo) {
  start_game();
  launch_debris_part();
  rt::Obj part = rt::find_named("debris");
  ASSERT_TRUE(part);
  // With its tweens and body gone nothing moves the part, so it stays where the touch will land.
  rt::cancel_tweens_of(*part);
  rt::remove_body(*part);
  part->x = 200;
  part->y = 300;
  run("touch began 200 300");
  EXPECT_FALSE(part->exists());
  std::vector<rt::Obj> images = blast_images();
  ASSERT_EQ(images.size(), 3u);
  // No frame has run since the touch, so the image has not drifted and still stands exactly at the
  // part's position.
  EXPECT_EQ(images[0]->x, 200);
  EXPECT_EQ(images[0]->y, 300);
}

// ---- Debris parts ----------------------------------------------------------------------------

struct DebrisCase {
  const char* what;
  double x, y;
  bool touched;
  double gone_after_ms;  // when the part is removed
  bool explodes;
};

class DebrisLife : public Explosions, public ::testing::WithParamInterface<DebrisCase> {};

TEST_P(DebrisLife, PartsExplodeAfterSixSecondsOrLeaveQuietly) {
  const DebrisCase& c = GetParam();
  start_game();
  rt::Obj part = rt::new_image("images/ships/part-1.png");
  part->x = c.x;
  part->y = c.y;
  // Called once the position is set, because a part that starts off the screen is removed right
  // here.
  start_debris_life(part);
  if (c.touched) run("touch began " + number_text(c.x) + " " + number_text(c.y));
  // A time of 0 means the part must be gone before any frame runs; otherwise it must still exist
  // at 5900 ms and be gone by 6100 ms.
  if (c.gone_after_ms > 0) {
    test::advance(c.gone_after_ms - 100);
    EXPECT_TRUE(part->exists());
    test::advance(200);
  }
  EXPECT_FALSE(part->exists());
  // At most 100 ms have passed since a timed explosion, well within the 700 ms of a short blast,
  // so its images are still there to count.
  EXPECT_EQ(blast_images().size(), c.explodes ? 3u : 0u);
}

// Being off the screen below, left or right removes a part quietly at once. Above the screen does
// not count: that part lives its six seconds and explodes.
INSTANTIATE_TEST_SUITE_P(
    Cases, DebrisLife,
    ::testing::Values(DebrisCase{"on screen", 200, 300, false, 6000, true},
                      DebrisCase{"touched", 200, 300, true, 0, true},
                      DebrisCase{"below the screen", 200, 1000, false, 0, false},
                      DebrisCase{"left of the screen", -5, 300, false, 0, false},
                      DebrisCase{"right of the screen", 600, 300, false, 0, false},
                      DebrisCase{"above the screen", 200, -100, false, 6000, true}));

}  // namespace
}  // namespace vx
