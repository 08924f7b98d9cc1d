/*
 * Drives dispatch_touch with made-up fingers and checks who hears each touch and in what order.
 * Most listeners come from logger, which appends to the fixture's shared log and returns whether
 * it claims the touch; an unclaimed touch travels from the topmost object down and ends at the
 * screen listener. That makes a "screen:" entry the sign that nothing above claimed the touch.
 * Rects are placed by their centre, which the chosen points depend on.
 */
#include <string>
#include <vector>

#include "tests/runtime/support.h"

namespace vx::rt::test {
namespace {

class Touches : public RuntimeTest {
 protected:
  std::vector<std::string> log;

  // A listener that logs "name:phase" and claims when asked to.
  TouchListener logger(const std::string& name, bool claims) {
    // The name is captured by value because the listener outlives the argument; the log is reached
    // through this, so all listeners of a test write to one sequence.
    return [this, name, claims](const TouchEvent& e) {
      log.push_back(name + ":" + phase_name(e.phase));
      return claims;
    };
  }
};

TEST_F(Touches, TopmostListenerFirstAndAClaimStopsThePassage) {
  struct Case {
    bool top_claims, bottom_claims;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {true, true, {"top:began"}},
      {false, true, {"top:began", "bottom:began"}},
      {false, false, {"top:began", "bottom:began", "screen:began"}},
  };
  for (const Case& c : cases) {
    // Each case needs an empty runtime, or objects and screen listeners of the previous case would
    // hear the touch too. The log belongs to the fixture object, not the runtime, so it is cleared
    // separately.
    SetUp();
    log.clear();
    // The rects cover 50..150 and 70..170 on both axes, so the touch at (110, 110) is inside both;
    // the one created later lies on top.
    Obj bottom = new_rect(100, 100, 100, 100);
    Obj top = new_rect(120, 120, 100, 100);
    bottom->touch = logger("bottom", c.bottom_claims);
    top->touch = logger("top", c.top_claims);
    add_screen_touch_listener(logger("screen", false));
    dispatch_touch(Phase::began, 110, 110, 1);
    EXPECT_EQ(log, c.expected) << c.top_claims << c.bottom_claims;
  }
}

TEST_F(Touches, OnlyObjectsUnderThePointThatCanBeSeenAreHit) {
  Obj rotated = new_rect(200, 200, 200, 20);
  rotated->rotation = 90;  // now 20 wide, 200 tall
  rotated->touch = logger("rotated", true);
  Obj hidden = new_rect(50, 50, 40, 40);
  hidden->isVisible = false;
  hidden->touch = logger("hidden", true);
  Obj clear = new_rect(50, 150, 40, 40);
  clear->alpha = 0;
  clear->touch = logger("clear", true);
  Obj clear_but_testable = new_rect(150, 50, 40, 40);
  clear_but_testable->alpha = 0;
  clear_but_testable->isHitTestable = true;
  clear_but_testable->touch = logger("testable", true);
  add_screen_touch_listener(logger("screen", false));

  // The first two points tell whether rotation counts. (200, 280) is 80 below the centre, inside
  // the turned rect's half height of 100 but outside the original 10; (280, 200) is 80 to the
  // side, where only the unturned rect would reach.
  const std::pair<Point, std::string> cases[] = {
      {{200, 280}, "rotated:began"}, {{280, 200}, "screen:began"}, {{50, 50}, "screen:began"},
      {{50, 150}, "screen:began"},   {{150, 50}, "testable:began"},
  };
  for (const auto& [p, expected] : cases) {
    log.clear();
    dispatch_touch(Phase::began, p.x, p.y, 1);
    // Cancelling finishes the touch so that id 1 can begin again at the next point. It may add a
    // log entry of its own, which is why just the first entry is compared.
    dispatch_touch(Phase::cancelled, p.x, p.y, 1);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), expected) << p.x << "," << p.y;
  }
}

// A group that receivesTouchesWhileInvisible takes touches over its transparent or hidden
// parts, and only there; without the flag the same group is not under the point.
TEST_F(Touches, AGroupCanReceiveTouchesThroughItsInvisibleParts) {
  struct Case {
    const char* what;
    bool flag;
    double group_alpha, picture_alpha;
    bool picture_visible;
    const char* at_picture;  // who hears a touch on the picture
  };
  const Case cases[] = {
      {"transparent picture", true, 1, 0, true, "group:began"},
      {"hidden picture", true, 1, 1, false, "group:began"},
      {"transparent group", true, 0, 1, true, "group:began"},
      {"transparent picture, no flag", false, 1, 0, true, "screen:began"},
      {"hidden picture, no flag", false, 1, 1, false, "screen:began"},
  };
  for (const Case& c : cases) {
    SetUp();
    Obj group = new_group();
    group->x = 200;
    group->y = 200;
    group->alpha = c.group_alpha;
    group->receivesTouchesWhileInvisible = c.flag;
    group->touch = logger("group", true);
    Obj picture = new_rect(0, 0, 60, 60, group);
    picture->alpha = c.picture_alpha;
    picture->isVisible = c.picture_visible;
    add_screen_touch_listener(logger("screen", false));
    // The picture spans 170..230 on both axes around the group's origin, so (210, 190) is on it.
    // (300, 300) is off it and must reach the screen even when the flag is set.
    for (Point p : {Point{210, 190}, Point{300, 300}}) {
      log.clear();
      dispatch_touch(Phase::began, p.x, p.y, 1);
      dispatch_touch(Phase::cancelled, p.x, p.y, 1);
      ASSERT_FALSE(log.empty());
      EXPECT_EQ(log.front(), p.x == 210 ? c.at_picture : "screen:began") << c.what << " at " << p.x;
    }
  }
}

TEST_F(Touches, GroupListenerHearsAfterItsChildrenAndContainersClip) {
  Obj group = new_group();
  // With y left at 0, the child covers 75..125 by -25..25, so the touch at (100, 0) hits it. The
  // child declines, the group claims, and the screen hears nothing of that finger.
  group->x = 100;
  Obj child = new_rect(0, 0, 50, 50, group);
  child->touch = logger("child", false);
  group->touch = logger("group", true);
  Obj box = new_container(40, 40);
  box->x = 300;
  box->y = 300;
  // Unclipped, this rect would span 200..400 and include x = 360; the container cuts it to
  // 280..320, so 305 hits and 360 misses.
  Obj inside = new_rect(0, 0, 200, 200, box);  // reaches far beyond the container
  inside->touch = logger("inside", true);
  add_screen_touch_listener(logger("screen", false));
  EXPECT_EQ(object_at(100, 0), child);  // the topmost object with a listener
  EXPECT_EQ(object_at(360, 300), nullptr);

  dispatch_touch(Phase::began, 100, 0, 1);
  dispatch_touch(Phase::began, 305, 305, 2);
  dispatch_touch(Phase::began, 360, 300, 3);  // on the rect, outside the clip
  EXPECT_EQ(log, (std::vector<std::string>{"child:began", "group:began", "inside:began", "screen:began"}));
}

TEST_F(Touches, FocusedTouchGoesToItsObjectWhereverTheFingerMoves) {
  Obj button = new_rect(100, 100, 50, 50);
  button->touch = [this](const TouchEvent& e) {
    log.push_back(std::string("button:") + phase_name(e.phase));
    // Focus is bound to this finger's id. The later move and end happen over the other rect, which
    // would claim them if they were routed by position.
    if (e.phase == Phase::began) set_focus(e.target, e.id);
    return true;
  };
  Obj other = new_rect(400, 400, 50, 50);
  other->touch = logger("other", true);
  dispatch_touch(Phase::began, 100, 100, 1);
  dispatch_touch(Phase::moved, 400, 400, 1);
  dispatch_touch(Phase::ended, 400, 400, 1);
  // The same id begins again at the same place, and now the position decides, so the other rect
  // hears it.
  dispatch_touch(Phase::began, 400, 400, 1);  // focus ended with the touch
  EXPECT_EQ(log, (std::vector<std::string>{"button:began", "button:moved", "button:ended", "other:began"}));
  EXPECT_EQ(focus_of(1), nullptr);
}

TEST_F(Touches, FingersAreTrackedApartWithTheirOwnStartPoints) {
  std::vector<TouchEvent> seen;
  add_screen_touch_listener([&](const TouchEvent& e) {
    // Events are copied, so the start points can be compared after the touches have moved on or
    // ended.
    seen.push_back(e);
    return false;
  });
  dispatch_touch(Phase::began, 10, 20, 1);
  dispatch_touch(Phase::began, 300, 400, 2);
  EXPECT_EQ(touches_in_progress(), 2);
  dispatch_touch(Phase::moved, 50, 60, 1);
  EXPECT_EQ(touch_point(1), (Point{50, 60}));
  EXPECT_EQ(touch_point(2), (Point{300, 400}));
  dispatch_touch(Phase::ended, 310, 410, 2);
  EXPECT_EQ(touch_point(2), std::nullopt);
  dispatch_touch(Phase::moved, 0, 0, 7);  // never began: dropped
  // Two begans, one move and one end; the move of finger 7 adds nothing. The third event was sent
  // at (50, 60) yet still carries the start (10, 20), and beginning finger 2 in between did not
  // overwrite it.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[2].id, 1);
  EXPECT_EQ(seen[2].xStart, 10);
  EXPECT_EQ(seen[2].yStart, 20);
  EXPECT_EQ(seen[3].id, 2);
  EXPECT_EQ(seen[3].xStart, 300);
  EXPECT_EQ(touches_in_progress(), 1);
}

TEST_F(Touches, AListenerThatRemovesTheObjectBelowStopsItsTurn) {
  Obj bottom = new_rect(100, 100, 100, 100);
  bottom->touch = logger("bottom", true);
  Obj top = new_rect(100, 100, 100, 100);
  // Both objects are under the point when the touch begins, and this listener removes them while
  // it is being dispatched. The bottom one would claim the touch, so the screen entry proves that
  // its turn was skipped and the passage still went on.
  top->touch = [&](const TouchEvent&) {
    bottom->removeSelf();
    top->removeSelf();
    return false;
  };
  add_screen_touch_listener(logger("screen", false));
  dispatch_touch(Phase::began, 100, 100, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"screen:began"}));
}

}  // namespace
}  // namespace vx::rt::test
