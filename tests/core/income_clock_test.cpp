// The income tick, the autosave groups on the simulated clock, the suspend save and the offline
// bonus at start-up and on resume.
#include <cmath>
#include <ostream>

#include "runtime/settings.h"
#include "support.h"

namespace vx {
namespace {

using test::GameTest;

// Drives the income code through the shared `main` state and checks both that state and the saved
// documents. The first tests call income_tick directly; the timer and autosave tests call
// start_income_clock and run_startup_once, then step simulated time with test::advance. The
// suspend test has to call register_system_events before it emits the event. The offline tests
// store an earlier ostime, call pay_offline_bonus and compare the credit with the play time held
// in bonusseconds; the last one goes through start_game, suspend and resume instead.
class IncomeClock : public GameTest {
 protected:
  // Rates of 1 leave the income equal to addEnergyOnSec unless a test changes them. The
  // timeoffline of 216000 s, 60 hours, is the cap that the long resume case of the offline table
  // runs into.
  void SetUp() override {
    GameTest::SetUp();
    main.timespeed = 1;
    main.miltiply_army_power = 1;
    main.timeacsrate = 1;
    main.timeoffline = 216000;
  }

  // The item is owned by crafttable; its count is expected back in the document craft_<id>.
  void add_craft_item(int id, double count) {
    auto item = std::make_unique<CraftItem>();
    item->id = id;
    item->count = count;
    main.crafttable.push_back(std::move(item));
  }

  // Whole seconds, because ostime is stored without a fraction.
  double now() { return std::floor(rt::wall_clock()); }
};

// A tick covers 0.2 s, so it pays 10 * 2 * 3 * 4 / 5 = 48. The 0.4 s of acceleration last two
// ticks, and the third pays 10 * 2 * 3 / 5 = 12, which makes 108.
TEST_F(IncomeClock, TickAddsAFifthOfTheMultipliedIncome) {
  main.addEnergyOnSec = 10;
  main.timespeed = 2;
  main.miltiply_army_power = 3;
  main.timeacsrate = 4;
  main.secoftimeacs = 0.4;
  income_tick();
  EXPECT_DOUBLE_EQ(main.energyNumber, 48);
  EXPECT_DOUBLE_EQ(main.energyNumberEver, 48);
  // The counters advance by real time: timespeed 2 doubles the pay, not these 0.2 s.
  EXPECT_DOUBLE_EQ(main.seconds, 0.2);
  EXPECT_DOUBLE_EQ(main.bonusseconds, 0.2);
  EXPECT_DOUBLE_EQ(main.secoftimeacs, 0.2);
  EXPECT_EQ(main.timeacsrate, 4);
  // The tick that ends the acceleration still pays at the accelerated rate.
  income_tick();
  EXPECT_DOUBLE_EQ(main.energyNumber, 96);
  EXPECT_EQ(main.secoftimeacs, 0);
  EXPECT_EQ(main.timeacsrate, 1);
  income_tick();
  EXPECT_DOUBLE_EQ(main.energyNumber, 108);
  EXPECT_EQ(main.secoftimeacs, 0);
}

// A stored acceleration that is negative or no finite number counts as none: the tick pays at
// rate 1, and the acceleration ends at once when its time left is no number.
TEST_F(IncomeClock, AStoredAccelerationThatIsNoRateCountsAsNone) {
  struct Case {
    double rate, seconds, paid, seconds_after, rate_after;
  };
  const double nan = std::nan(""), inf = INFINITY;
  // With an income of 10 a tick pays 2 at rate 1 and 8 at rate 4. An unusable rate stays stored
  // while its time runs from 30 down to 29.8; a time of NaN or -inf still pays this tick at rate
  // 4, then becomes 0 and resets the rate to 1.
  const Case cases[] = {
      {-5, 30, 2, 29.8, -5}, {nan, 30, 2, 29.8, nan}, {inf, 30, 2, 29.8, inf},
      {4, nan, 8, 0, 1},     {4, -inf, 8, 0, 1},      {4, 30, 8, 29.8, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " " << c.seconds);
    main.energyNumber = main.energyNumberEver = 0;
    main.addEnergyOnSec = 10;
    main.timeacsrate = c.rate;
    main.secoftimeacs = c.seconds;
    income_tick();
    EXPECT_DOUBLE_EQ(main.energyNumber, c.paid);
    EXPECT_DOUBLE_EQ(main.energyNumberEver, c.paid);
    EXPECT_DOUBLE_EQ(main.secoftimeacs, c.seconds_after);
    // NaN is unequal to itself, so EXPECT_EQ would fail even on the right result.
    if (std::isnan(c.rate_after)) EXPECT_TRUE(std::isnan(main.timeacsrate));
    else EXPECT_EQ(main.timeacsrate, c.rate_after);
  }
}

TEST_F(IncomeClock, BalanceIsCappedButEnergyEverIsNot) {
  main.energyNumber = 1e100;
  main.energyNumberEver = 1e100;
  main.addEnergyOnSec = 1e99;
  for (int i = 0; i < 3; ++i) {
    income_tick();
    EXPECT_EQ(main.energyNumber, energy_cap);
  }
  // Each tick earns 1e99 / 5 = 2e98, and the lifetime total keeps all three although the balance
  // stands at energy_cap.
  EXPECT_DOUBLE_EQ(main.energyNumberEver, 1e100 + 3 * 2e98);
}

TEST_F(IncomeClock, TimerTicksFiveTimesASecond) {
  main.addEnergyOnSec = 100;
  start_income_clock();
  // No start-up function is passed, so run_startup does not load documents over the fields set
  // here.
  rt::run_startup_once(nullptr);
  test::advance(1000);
  EXPECT_DOUBLE_EQ(main.energyNumber, 100);
  // Repeated additions of 0.2 need not sum to exactly 1, hence the tolerance.
  EXPECT_NEAR(main.seconds, 1, 1e-9);
}

TEST_F(IncomeClock, AutosaveWritesItsThreeGroupsAtZeroThreeAndSixSeconds) {
  main.energyNumber = 1234.5;
  main.bonusseconds = 99.8;
  main.stars = 7;
  main.secoftimeacs = 3;
  main.aliendamage = 2;
  add_craft_item(35, 4);
  add_craft_item(1, 0);
  start_income_clock();
  rt::run_startup_once(nullptr);
  main.addEnergyOnSec = 0;

  // The first group falls due at 60 s; 10 ms earlier nothing may have been written.
  test::advance(59990);
  EXPECT_EQ(doc("energyNumber"), std::nullopt);
  test::advance(10);
  EXPECT_EQ(doc("energyNumber"), "1234.5");
  EXPECT_EQ(doc("bonusseconds"), "159");  // 99.8 + 300 ticks of 0.2, rounded down
  EXPECT_EQ(doc("ostime"), number_text(now()));
  // The 3 s of acceleration are used up after 15 ticks, long before this save.
  EXPECT_EQ(doc("secoftimeacs"), "0");
  EXPECT_EQ(doc("timeoffline"), "216000");
  EXPECT_EQ(doc("stars"), std::nullopt);  // the autosave never writes stars
  EXPECT_EQ(doc("craft_35"), std::nullopt);
  EXPECT_EQ(doc("aliendamage"), std::nullopt);

  add_craft_item(2, 9);  // the follow-ups write the catalogue of their own moment
  test::advance(3000);
  EXPECT_EQ(doc("craft_35"), "4");
  EXPECT_EQ(doc("craft_1"), "0");
  EXPECT_EQ(doc("craft_2"), "9");
  EXPECT_EQ(doc("aliendamage"), std::nullopt);
  // Changed after the first two groups: the third, at 66 s, must write the value of that moment, 5
  // and not 2.
  main.aliendamage = 5;
  test::advance(3000);
  EXPECT_EQ(doc("aliendamage"), "5");
  EXPECT_EQ(doc("alienfreez"), "0");
  EXPECT_EQ(doc("stars"), std::nullopt);
}

TEST_F(IncomeClock, ForgotToAutoSaveSkipsTheWholeCycleOrItsFollowUps) {
  add_craft_item(35, 4);
  start_income_clock();
  rt::run_startup_once(nullptr);
  forgot_to_auto_save = true;
  test::advance(66000);
  EXPECT_EQ(doc("energyNumber"), std::nullopt);
  EXPECT_EQ(doc("craft_35"), std::nullopt);
  EXPECT_EQ(doc("aliendamage"), std::nullopt);

  // A reset that begins between the groups stops the ones still due.
  forgot_to_auto_save = false;
  // Loop time goes from 66 s to 121 s, one second past the second cycle's first group at 120 s.
  // Its follow-ups would come at 123 s and 126 s, both inside the 6 s stepped below.
  test::advance(54000 + 1000);
  EXPECT_EQ(doc("energyNumber"), "0");
  forgot_to_auto_save = true;
  test::advance(6000);
  EXPECT_EQ(doc("craft_35"), std::nullopt);
  EXPECT_EQ(doc("aliendamage"), std::nullopt);
}

// The suspend list is not the autosave's first group: it includes stars and leaves out
// bonusseconds and secoftimeacs. The craft counts are written at once, not 3 s later.
TEST_F(IncomeClock, SuspendWritesItsListAndTheCraftCounts) {
  main.energyNumber = 10;
  main.stars = 7;
  main.bonusseconds = 50;
  main.secoftimeacs = 3;
  main.alienblast = 2;
  add_craft_item(49, 3);
  register_system_events();
  rt::emit_suspend();
  EXPECT_EQ(doc("energyNumber"), "10");
  EXPECT_EQ(doc("stars"), "7");
  EXPECT_EQ(doc("alienblast"), "2");
  EXPECT_EQ(doc("craft_49"), "3");
  EXPECT_EQ(doc("ostime"), number_text(now()));
  EXPECT_EQ(doc("rateoffline"), "100");
  EXPECT_EQ(doc("bonusseconds"), std::nullopt);
  EXPECT_EQ(doc("secoftimeacs"), std::nullopt);
}

// One absence and its expected outcome. `credited` counts seconds of income after timespeed, worth
// 10 energy each in this test; bonusseconds is the play time that backs them.
struct BonusCase {
  const char* name;
  bool on_resume;
  double away_s;
  double bonusseconds;
  double timespeed;
  double credited;
  double bonusseconds_after;
  bool bonusseconds_written;
  bool alert;
};

// Tests and failures name a case by its name, not by its bytes.
void PrintTo(const BonusCase& c, std::ostream* os) { *os << c.name; }

class OfflineBonusCases : public IncomeClock, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(OfflineBonusCases, CreditsTheTimeAway) {
  const BonusCase& c = GetParam();
  main.addEnergyOnSec = 10;
  main.energyNumber = 5;
  main.seconds = 100;
  main.bonusseconds = c.bonusseconds;
  main.timespeed = c.timespeed;
  // A negative away_s puts ostime in the future, as after a clock set back.
  put("ostime", number_text(now() - c.away_s));

  pay_offline_bonus(c.on_resume);

  EXPECT_DOUBLE_EQ(main.energyNumber, 5 + c.credited * 10);
  EXPECT_DOUBLE_EQ(main.energyNumberEver, c.credited * 10);
  // main.seconds takes real time, so timespeed is divided out: 3600 s away at speed 2 credit 7200
  // but add 3600 here.
  EXPECT_DOUBLE_EQ(main.seconds, 100 + c.credited / c.timespeed);
  EXPECT_DOUBLE_EQ(main.bonusseconds, c.bonusseconds_after);
  EXPECT_EQ(doc("bonusseconds"),
            c.bonusseconds_written ? std::optional(number_text(c.bonusseconds_after)) : std::nullopt);
  // ostime moves to now even when nothing is credited, so the same absence is not paid twice.
  EXPECT_EQ(doc("ostime"), number_text(now()));
  EXPECT_EQ(rt::open_alerts().size(), c.alert ? 1u : 0u);
}

// Play backs 30 times its length: 100 s cover 3000 of 36000. If that falls short, bonusseconds
// drops to 0 at start-up or to half on resume (50 to 25) and is saved; if it suffices, it stays as
// it was. The cap applies on resume only, cutting 360000 to 216000. The alert depends on the
// credited time, not the time away: ten hours that credit 3000 s open none, while 7200 credited
// seconds do.
INSTANTIATE_TEST_SUITE_P(
    StartUpAndResume, OfflineBonusCases,
    ::testing::Values(
        BonusCase{"TwoHoursAtStartUp", false, 7200, 1000, 1, 7200, 1000, false, true},
        BonusCase{"TenHoursBackedByLittlePlay", false, 36000, 100, 1, 3000, 0, true, false},
        BonusCase{"HundredHoursAtStartUpHasNoCap", false, 360000, 1e6, 1, 360000, 1e6, false, true},
        BonusCase{"HundredHoursOnResumeIsCapped", true, 360000, 1e6, 1, 216000, 1e6, false, true},
        BonusCase{"ResumeHalvesTheBackingPlay", true, 3600, 50, 1, 1500, 25, true, false},
        BonusCase{"TimeSpeedTwo", false, 3600, 1e6, 2, 7200, 1e6, false, true},
        BonusCase{"ClockSetBack", false, -5000, 1000, 1, 0, 1000, false, false},
        BonusCase{"ClockSetBackOnResume", true, -5000, 1000, 1, 0, 1000, false, false},
        BonusCase{"NoPlayNoBonus", false, 7200, 0, 1, 0, 0, true, false},
        BonusCase{"JustUnderAnHour", false, 3599, 1e6, 1, 3599, 1e6, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// An absent ostime and one that is no number both pay nothing, and the unreadable text stays in
// place.
TEST_F(IncomeClock, NoOstimeNoBonusAndNoOstimeWritten) {
  main.addEnergyOnSec = 10;
  main.bonusseconds = 1000;
  pay_offline_bonus(false);
  put("ostime", "yesterday");
  pay_offline_bonus(true);
  EXPECT_EQ(main.energyNumber, 0);
  EXPECT_EQ(doc("ostime"), "yesterday");
  EXPECT_TRUE(rt::open_alerts().empty());
}

TEST_F(IncomeClock, WelcomeBackAlertAtStartUpInBothLanguages) {
  main.addEnergyOnSec = 10;
  main.bonusseconds = 1000;
  put("ostime", number_text(now() - 7200));
  pay_offline_bonus(false);
  language = "ru";
  main.bonusseconds = 1000;
  // The first call moved ostime to now; without this the second would find no time away.
  put("ostime", number_text(now() - 7200));
  pay_offline_bonus(false);

  std::vector<rt::AlertInfo> alerts = rt::open_alerts();
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[0].title, "Welcome back");
  EXPECT_EQ(alerts[0].message, "Welcome back! Your bonus: \n\n72 000    energy");
  EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"OK"});
  EXPECT_EQ(alerts[1].title, "Welcome back");
  EXPECT_EQ(alerts[1].message, "С возвращением! Ваш бонус: \n\n72 000    энергии");
}

TEST_F(IncomeClock, ResumeAfterAnHourPaysUnderTheSettingsTitleAndRebuildsTheBackground) {
  // With ostime at now, start-up has no absence to pay, so the single alert below comes from the
  // resume.
  put("ostime", number_text(now()));
  put("Energy per sec", "10");
  put("bonusseconds", "1000000");
  start_game();
  int bg_id = main.bg_id;
  rt::emit_suspend();
  // Only the wall clock jumps; loop time stands still, so no tick adds to the 3 * 3600 * 10 =
  // 108000.
  rt::set_wall_clock(rt::wall_clock() + 3 * 3600);
  rt::emit_resume();

  std::vector<rt::AlertInfo> alerts = rt::open_alerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title, rt::settings().resumeBonusTitle);
  EXPECT_EQ(alerts[0].message, "Welcome back! Your bonus: \n\n108 000    energy");
  EXPECT_DOUBLE_EQ(main.energyNumber, 108000);
  // Stops short of 1 s to show that resuming does not rebuild the background at once.
  test::advance(900);
  EXPECT_EQ(main.bg_id, bg_id);
  test::advance(200);
  // The resume's rebuild and the layout pass after start-up both fall at 1 s.
  EXPECT_EQ(main.bg_id, bg_id + 2);
}

}  // namespace
}  // namespace vx
