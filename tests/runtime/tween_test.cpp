/*
 * Checks the easing curves by themselves and then the tweens that apply them to object properties.
 * A test fills in a Tween, starts it with transition_to or transition_then_remove, and steps it by
 * passing times to update_tweens, without running frames. Times count from the loop clock, which
 * stays at 0 except where a completion starts another tween.
 */
#include <cmath>

#include "tests/runtime/support.h"

namespace vx::rt::test {
namespace {

class Tweens : public RuntimeTest {};

struct EaseCase {
  Easing easing;
  double t;
  double expected;
};

// Needs no fixture, since ease depends on its arguments alone. The exponential curves follow
// 2^(10(t-1)): inExpo at 0.5 is 2^-5 = 0.03125, and outExpo mirrors it to 0.96875. At t = 0 that
// formula gives 2^-10 rather than 0, so the rows for the exact ends catch a missing special case.
TEST(Easing, MatchesTheCommonFormulas) {
  const EaseCase cases[] = {
      {Easing::linear, 0.3, 0.3},       {Easing::inQuad, 0.5, 0.25},       {Easing::inQuad, 0.9, 0.81},
      {Easing::outQuad, 0.5, 0.75},     {Easing::outQuad, 0.1, 0.19},      {Easing::inOutQuad, 0.25, 0.125},
      {Easing::inOutQuad, 0.5, 0.5},    {Easing::inOutQuad, 0.75, 0.875},  {Easing::inExpo, 0, 0},
      {Easing::inExpo, 0.5, 0.03125},   {Easing::inExpo, 0.9, 0.5},        {Easing::outExpo, 0.5, 0.96875},
      {Easing::outExpo, 0.1, 0.5},      {Easing::outExpo, 1, 1},           {Easing::inOutQuad, 1, 1},
  };
  for (const EaseCase& c : cases)
    EXPECT_NEAR(ease(c.easing, c.t), c.expected, 1e-12) << "easing " << static_cast<int>(c.easing) << " at " << c.t;
}

TEST_F(Tweens, ValuesAtChosenTimesFollowTheEasingAfterTheDelay) {
  struct Case {
    Easing easing;
    double at_ms;  // loop time; the tween runs 200..1200
    double expected_x;
  };
  const Case cases[] = {
      {Easing::linear, 100, 0},   {Easing::linear, 700, 50},  {Easing::inQuad, 700, 25},
      {Easing::outQuad, 700, 75}, {Easing::inOutQuad, 450, 12.5}, {Easing::outExpo, 1200, 100},
      {Easing::linear, 5000, 100},
  };
  for (const Case& c : cases) {
    SetUp();
    Obj box = new_rect(0, 0, 10, 10);
    Tween t;
    t.time = 1000;
    t.delay = 200;
    t.easing = c.easing;
    t.x = 100;
    transition_to(box, t);
    update_tweens(0);
    // One jump goes straight to the sampled time, so at 5000 the tween must start and finish in
    // the same update. For inOutQuad at 450, t = (450 - 200) / 1000 = 0.25, which eases to 0.125
    // and gives x = 12.5.
    update_tweens(c.at_ms);
    EXPECT_NEAR(box->x, c.expected_x, 1e-9) << "easing " << static_cast<int>(c.easing) << " at " << c.at_ms;
  }
}

TEST_F(Tweens, StartValuesAreTakenWhenTheDelayEnds) {
  Obj box = new_rect(0, 0, 10, 10);
  Tween t;
  t.time = 100;
  t.delay = 500;
  t.alpha = 0;
  transition_to(box, t);
  box->alpha = 0.5;  // changed before the tween starts
  // This update falls exactly at the end of the delay and fixes the start value at 0.5. Halfway
  // through the 100 ms, the way from 0.5 to 0 has reached 0.25.
  update_tweens(500);
  update_tweens(550);
  EXPECT_NEAR(box->alpha, 0.25, 1e-9);
}

TEST_F(Tweens, CompletionSetsTheExactTargetAndRunsOnce) {
  Obj box = new_rect(0, 0, 10, 10);
  int completions = 0;
  Tween t;
  t.time = 300;
  t.y = 40;
  t.xScale = 2;
  t.strokeWidth = 1;
  t.width = 77;
  t.on_complete = [&] { ++completions; };
  transition_to(box, t);
  // The steps are summed in floating point and need not hit 300 exactly, yet the targets below are
  // compared for equality. Running on to 1000 would expose a second completion.
  for (double ms = 0; ms <= 1000; ms += 1000.0 / 30) update_tweens(ms);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(box->y, 40);
  EXPECT_EQ(box->xScale, 2);
  EXPECT_EQ(box->strokeWidth, 1);
  EXPECT_EQ(box->width, 77);
  EXPECT_EQ(tween_count(), 0);
}

TEST_F(Tweens, RemovedObjectEndsSilentlyAndCancelledTweenNeverCompletes) {
  Obj removed = new_rect(0, 0, 10, 10);
  Obj cancelled = new_rect(0, 0, 10, 10);
  int completions = 0;
  Tween t;
  t.time = 100;
  t.x = 50;
  t.on_complete = [&] { ++completions; };
  transition_to(removed, t);
  TweenId id = transition_to(cancelled, t);
  update_tweens(50);
  removed->removeSelf();
  cancel_tween(id);
  // The value is kept because the cancelled object must stay where it was, neither jumping to the
  // target nor back to its start.
  double x_at_cancel = cancelled->x;
  update_tweens(500);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(cancelled->x, x_at_cancel);
  EXPECT_FALSE(tween_running(id));
}

TEST_F(Tweens, ACompletionCanCancelAnotherEndingInTheSameFrameAndChainANewOne) {
  Obj a = new_rect(0, 0, 10, 10), b = new_rect(0, 0, 10, 10);
  int b_done = 0;
  Tween tb;
  tb.time = 100;
  tb.x = 10;
  tb.on_complete = [&] { ++b_done; };
  Tween ta = tb;
  TweenId b_id = 0;
  // b_id is captured by reference because it is assigned only after this tween has been started.
  // The tween on a is started first, so its completion runs before b's, although both end at 100.
  ta.on_complete = [&] {
    cancel_tween(b_id);
    Tween next;
    next.time = 100;
    next.y = 30;
    transition_to(a, next);
  };
  transition_to(a, ta);
  b_id = transition_to(b, tb);
  // The chained tween takes its start time from the loop clock, so the clock must be moved as well
  // as the time given to update_tweens. At 150 it is half done: 30 / 2 = 15.
  set_loop_time_ms(100);
  update_tweens(100);
  EXPECT_EQ(b_done, 0);
  update_tweens(150);
  EXPECT_NEAR(a->y, 15, 1e-9);  // the chained tween started at 100 from y = 0
}

TEST_F(Tweens, CancelTweensOfStopsEveryTweenOfThatObjectOnly) {
  Obj a = new_rect(0, 0, 10, 10), b = new_rect(0, 0, 10, 10);
  Tween t;
  t.time = 100;
  t.x = 100;
  transition_to(a, t);
  // The same Tween is reused with alpha added, so a holds two tweens and b one; all of a's must
  // stop while b still reaches its target.
  t.alpha = 0;
  transition_to(a, t);
  transition_to(b, t);
  cancel_tweens_of(*a);
  update_tweens(100);
  EXPECT_EQ(a->x, 0);
  EXPECT_EQ(b->x, 100);
}

TEST_F(Tweens, ThenRemoveRunsTheCompletionAndThenRemovesTheObject) {
  Obj group = new_group();
  Obj a = new_rect(0, 0, 10, 10, group);
  bool existed_at_completion = false;
  Tween t;
  t.time = 100;
  t.x = 50;
  // Reads the object's state from inside the completion, which tells removal before the callback
  // from removal after it.
  t.on_complete = [&] { existed_at_completion = a->exists(); };
  transition_then_remove(a, t);
  update_tweens(50);
  EXPECT_TRUE(a->exists());
  update_tweens(100);
  EXPECT_TRUE(existed_at_completion);
  EXPECT_FALSE(a->exists());
  EXPECT_EQ(group->numChildren(), 0);
}

}  // namespace
}  // namespace vx::rt::test
