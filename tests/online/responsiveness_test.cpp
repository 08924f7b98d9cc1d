// Requests whose answers never come hold nothing up: the whole game, started as it starts, keeps
// its frames, timers and taps while a server holds every connection open, in the window's loop
// and through the headless driver, whose frames pause once for late answers and then run on.
#include <chrono>

#include "online_support.h"
#include "runtime/loop.h"

namespace vx::test {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

class ResponsivenessTest : public OnlineGameTest {
 protected:
  void SetUp() override {
    OnlineGameTest::SetUp();
    use_port(silent.port());
    start_game();
    main.login = "Ann42";
    main.pass = "pw1";
    makeLogin("Ann42", "pw1");
    saveSave(main.login, main.pass);
    loadSave(main.login, main.pass);
    loadDarkEnergy(main.login, main.pass);
    ASSERT_TRUE(silent.wait_for_requests(4));
  }
  // A tap on the flagship raises the energy.
  bool flagship_takes_a_tap() {
    double energy = main.energyNumber;
    run({"tap flagship"});
    return main.energyNumber > energy;
  }

  ScriptedPeer silent;
};

TEST_F(ResponsivenessTest, TheWindowsLoopNeverWaitsForAnAnswer) {
  double played = main.seconds;
  Clock::time_point start = Clock::now();
  advance(30000);
  EXPECT_LT(seconds_since(start), 4.0) << "no frame waited for the held answers";
  EXPECT_NEAR(main.seconds - played, 30, 0.5) << "the income tick kept its pace";
  EXPECT_TRUE(flagship_takes_a_tap());
  EXPECT_FALSE(rt::wait_external_idle(0)) << "the requests are still waiting";
  EXPECT_TRUE(rt::open_alerts().empty());
}

TEST_F(ResponsivenessTest, TheDriverPausesOnceForLateAnswersAndThenRunsOn) {
  double played = main.seconds;
  Clock::time_point start = Clock::now();
  run({"advance 30000"});
  double first = seconds_since(start);
  EXPECT_GE(first, 4.9) << "the first frame waited its 5 s for the answers";
  EXPECT_LT(first, 12.0) << "one pause, not one per frame or per request";
  EXPECT_NEAR(main.seconds - played, 30, 0.5);
  EXPECT_TRUE(flagship_takes_a_tap());

  // Later requests to the same server cost no pause while the answers are late.
  start = Clock::now();
  saveSave(main.login, main.pass);
  run({"advance 70000"});
  EXPECT_LT(seconds_since(start), 5.0);
  EXPECT_GT(silent.requests().size(), 5u) << "the refresh went on sending";
  EXPECT_TRUE(rt::open_alerts().empty());
}

// Once every late answer is in, frames wait again, so a run is repeatable from there on.
TEST(FrameWait, LateAnswersEndTheWaitUntilEveryAnswerIsIn) {
  rt::external_work_started();
  EXPECT_FALSE(rt::wait_external_answers(0.05)) << "the wait ran out";
  rt::external_work_started();
  Clock::time_point start = Clock::now();
  EXPECT_TRUE(rt::wait_external_answers(5));
  EXPECT_LT(seconds_since(start), 1.0) << "late answers are not waited for";
  rt::external_work_finished();
  EXPECT_TRUE(rt::wait_external_answers(5)) << "one answer is still late";
  rt::external_work_finished();

  rt::external_work_started();
  start = Clock::now();
  EXPECT_FALSE(rt::wait_external_answers(0.2));
  EXPECT_GE(seconds_since(start), 0.19) << "with every answer in, a frame waits again";
  rt::external_work_finished();
  EXPECT_TRUE(rt::wait_external_answers(0));
}

}  // namespace
}  // namespace vx::test
