#include <cmath>

#include "tests/runtime/support.h"

namespace vx::rt::test {
namespace {

class Physics : public RuntimeTest {
 protected:
  // The hull outline the game gives its debris, for a part drawn w x h.
  static std::vector<Point> hull(double w, double h) {
    return {{-0.35 * w, -0.15 * h}, {0, -0.45 * h}, {0.35 * w, -0.15 * h}, {0, 0.5 * h}};
  }
};

TEST_F(Physics, ADynamicBodyFallsUnderGravityThreeAtThirtyPixelsPerMetre) {
  Obj part = new_rect(270, 0, 40, 40);
  part->rotation = 0;
  BodySpec spec;
  spec.outline = hull(40, 40);
  spec.density = 100;
  spec.friction = 1000;
  ASSERT_TRUE(add_body(part, spec));
  run_until(1000);  // 30 steps of 1/30 s
  // 3 m/s^2 for 1 s: 1.5 m = 45 px by the formula, a little more with the stepper's
  // semi-implicit integration (g dt^2 n(n+1)/2 = 46.5 px).
  EXPECT_NEAR(part->y, 46.5, 1.0);
  EXPECT_NEAR(linear_velocity(part).y, 90, 1.0);
  EXPECT_NEAR(part->x, 270, 1e-3);
}

TEST_F(Physics, TimeSpentSuspendedMovesNothing) {
  Obj part = new_rect(100, 0, 30, 30);
  ASSERT_TRUE(add_body(part, BodySpec{}));
  run_until(1000);
  emit_suspend();
  run_until(20'000);
  double y = part->y, vy = linear_velocity(part).y;
  emit_resume();
  run_until(20'000 + 1000.0 / 30);  // one frame: one step of 1/30 s, not of the gap
  EXPECT_NEAR(linear_velocity(part).y - vy, 90.0 / 30, 0.01);  // g dt: 90 px/s^2 for 1/30 s
  EXPECT_NEAR(part->y - y, (vy + 3.0) / 30, 0.01);
}

TEST_F(Physics, AForceIsAOneStepPushOfFOverMTimesTheStep) {
  Obj box = new_rect(100, 100, 30, 30);  // exactly 1 m x 1 m
  BodySpec spec;
  spec.density = 10;  // 10 kg
  ASSERT_TRUE(add_body(box, spec));
  set_gravity(0, 0);
  apply_force(box, 0, -300, box->x, box->y);  // 300 N upwards at the centre
  run_until(1000.0 / 30);
  // dv = F / m * dt = 30 * (1/30) = 1 m/s = 30 px/s, and it stays once the force is gone.
  EXPECT_NEAR(linear_velocity(box).y, -30, 0.01);
  run_until(500);
  EXPECT_NEAR(linear_velocity(box).y, -30, 0.01);
}

TEST_F(Physics, AStaticBodyFollowsItsObjectAndStopsADynamicOne) {
  Obj ship = new_rect(100, 300, 200, 40);
  BodySpec ground;
  ground.type = BodyType::static_body;
  ASSERT_TRUE(add_body(ship, ground));
  ship->x = 300;  // moved by the game (a tween)
  Obj part = new_rect(300, 200, 20, 20);
  ASSERT_TRUE(add_body(part, BodySpec{}));
  run_until(4000);
  EXPECT_NEAR(part->y, 300 - 20 - 10, 2);  // resting on the ship's top edge
  EXPECT_EQ(ship->x, 300);
}

// Hulls far from every moving body are left where they stood; one that moved meanwhile must be
// met where its object is now, and leave no ghost where it was.
TEST_F(Physics, AHullMovedWhileNothingFellIsMetWhereItIsNow) {
  Obj ship = new_rect(100, 300, 120, 40);
  BodySpec hull_spec;
  hull_spec.type = BodyType::static_body;
  ASSERT_TRUE(add_body(ship, hull_spec));
  for (int step = 1; step <= 30; ++step) {  // flies right for a second with nothing around
    ship->x = 100 + 10 * step;
    run_until(step * 1000.0 / 30);
  }
  Obj on_new = new_rect(400, 200, 20, 20);
  Obj on_old = new_rect(100, 200, 20, 20);
  ASSERT_TRUE(add_body(on_new, BodySpec{}));
  ASSERT_TRUE(add_body(on_old, BodySpec{}));
  run_until(5000);
  EXPECT_NEAR(on_new->y, 300 - 20 - 10, 2);  // rests on the hull at its new place
  EXPECT_GT(on_old->y, 400);                 // falls straight through where the hull was
}

TEST_F(Physics, UnusableOutlinesAreRefusedAndRemovalDropsTheBody) {
  Obj empty = new_image("images/missing.png");  // size 0: the hull collapses to a point
  BodySpec spec;
  spec.outline = hull(empty->width, empty->height);
  EXPECT_FALSE(add_body(empty, spec));
  Obj flat_part = new_rect(0, 0, 10, 10);
  spec.outline = {{0, 0}, {10, 0}, {20, 0}};
  EXPECT_FALSE(add_body(flat_part, spec));
  spec.outline = std::vector<Point>(9, Point{1, 1});
  EXPECT_FALSE(add_body(flat_part, spec));
  EXPECT_EQ(body_count(), 0);

  Obj layer = new_group();
  Obj part = new_rect(0, 0, 30, 30, layer);
  ASSERT_TRUE(add_body(part, BodySpec{}));
  EXPECT_EQ(body_count(), 1);
  layer->removeSelf();  // the layer goes, the part with it, and its body
  EXPECT_EQ(body_count(), 0);
  EXPECT_FALSE(has_body(*part));
  run_until(100);  // stepping a world without it is fine
}

}  // namespace
}  // namespace vx::rt::test
