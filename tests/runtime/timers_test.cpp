/*
 * Checks one-shot, repeating and object-bound timers against the simulated clock. Some tests hand
 * a time straight to fire_due_timers, which exercises a single pass; others go through run_until
 * and so through whole frames, as the start-up and suspend rules need. Callbacks record into
 * locals captured by reference, so what fired, and when, is compared after the pass.
 */
#include <string>
#include <vector>

#include "tests/runtime/support.h"

namespace vx::rt::test {
namespace {

class Timers : public RuntimeTest {};

TEST_F(Timers, FireInDueOrderAndEqualTimesInSchedulingOrder) {
  std::vector<std::string> fired;
  after(300, [&] { fired.push_back("c300"); });
  after(100, [&] { fired.push_back("a100"); });
  after(200, [&] { fired.push_back("b200"); });
  after(100, [&] { fired.push_back("a100-second"); });
  fire_due_timers(150);
  EXPECT_EQ(fired, (std::vector<std::string>{"a100", "a100-second"}));
  fire_due_timers(1000);
  EXPECT_EQ(fired, (std::vector<std::string>{"a100", "a100-second", "b200", "c300"}));
}

TEST_F(Timers, RepeatingTimerFiresOncePerPeriodAndCountedOneStops) {
  int forever = 0, three = 0;
  every(200, [&] { ++forever; });
  every(100, [&] { ++three; }, 3);
  // Multiplying before dividing makes the last pass exactly 1000, so the fifth call of the 200 ms
  // timer is due within the loop.
  for (int k = 0; k <= 30; ++k) fire_due_timers(k * 1000.0 / 30);
  EXPECT_EQ(forever, 5);  // 200, 400, 600, 800, 1000
  EXPECT_EQ(three, 3);
}

TEST_F(Timers, CancelledTimersNeverFireEvenFromAnEarlierCallback) {
  int fired = 0;
  TimerId later = after(200, [&] { ++fired; });
  // The single pass at 500 finds both timers due; the one due at 100 runs first and must still be
  // able to stop the one due at 200.
  after(100, [&] { cancel(later); });
  TimerId repeating = every(50, [&] { ++fired; });
  cancel(repeating);
  fire_due_timers(500);
  EXPECT_EQ(fired, 0);
  EXPECT_FALSE(timer_pending(later));
}

TEST_F(Timers, TimerScheduledInACallbackWaitsForTheNextPass) {
  std::vector<double> fired_at;
  set_loop_time_ms(100);
  after(0, [&] {
    fired_at.push_back(now_ms());
    after(0, [&] { fired_at.push_back(now_ms()); });  // due now, but not in this pass
  });
  fire_due_timers(100);
  ASSERT_EQ(fired_at.size(), 1u);
  set_loop_time_ms(133);
  fire_due_timers(133);
  EXPECT_EQ(fired_at, (std::vector<double>{100, 133}));
}

TEST_F(Timers, ReschedulingItselfFromTheCallbackKeepsAChainGoing) {
  // The pattern of the game's generators: each run schedules the next.
  int runs = 0;
  // The lambda schedules step by name, so step has to be a variable that outlives the firings.
  std::function<void()> step = [&] {
    ++runs;
    after(250, step);
  };
  after(250, step);
  for (int k = 0; k <= 30; ++k) {
    // The clock moves before the pass because a new timer counts from loop time, not from the old
    // due time. The runs land on the frames at 266.7, 533.3 and 800; the fourth would be due at
    // 1050, past the last frame.
    set_loop_time_ms(k * 1000.0 / 30);
    fire_due_timers(now_ms());
  }
  EXPECT_EQ(runs, 3);  // 250, ~500+, ~750+; each waits for a frame after the last
}

TEST_F(Timers, NothingFiresWhileStartUpRuns) {
  // The fixture hands over a runtime whose start-up is over, so that state is reset to let
  // run_startup_once run one.
  reset_frame_state();
  // A static can be used by lambdas without captures; it is set to 0 separately because its value
  // would survive a repeated run of the test.
  static int fired;
  fired = 0;
  run_startup_once([] {
    after(0, [] { ++fired; });
    set_loop_time_ms(5000);
    run_frame(5000);  // a frame asked for during start-up does nothing
    EXPECT_EQ(fired, 0);
  });
  EXPECT_EQ(fired, 0);
  run_frame(5000);
  EXPECT_EQ(fired, 1);
}

TEST_F(Timers, SuspendHoldsTimersAndResumeGoesOnWhereTheyStood) {
  std::vector<double> fired_at;
  after(1000, [&] { fired_at.push_back(now_ms()); });
  run_until(500);
  emit_suspend();
  run_until(10'000);  // frames do nothing while suspended
  EXPECT_TRUE(fired_at.empty());
  emit_resume();      // 9500 ms stood still: the timer is due at 10500 now
  run_until(10'400);
  EXPECT_TRUE(fired_at.empty());
  run_until(10'600);
  ASSERT_EQ(fired_at.size(), 1u);
  EXPECT_NEAR(fired_at[0], 10'500, 1000.0 / 30);
}

TEST_F(Timers, EveryWhileExistsStopsOnceItsObjectIsRemoved) {
  Obj card = new_rect(0, 0, 10, 10);
  std::vector<double> calls;
  every_while_exists(card, 1000, [&] { calls.push_back(now_ms()); });
  // The second call is counted from the frame that ran the first, so lateness can add up; hence
  // the two-frame tolerance below.
  run_until(2500);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_NEAR(calls[0], 1000, 1000.0 / 30);
  EXPECT_NEAR(calls[1], 2000, 2 * 1000.0 / 30);
  card->removeSelf();
  run_until(10'000);
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_LT(next_timer_due(), 0);  // the chain left nothing behind

  // An object that is already gone never gets a call.
  int never = 0;
  // The handle still points to the removed object, so this differs from the null case that
  // follows.
  every_while_exists(card, 100, [&] { ++never; });
  every_while_exists(nullptr, 100, [&] { ++never; });
  run_until(11'000);
  EXPECT_EQ(never, 0);
}

}  // namespace
}  // namespace vx::rt::test
