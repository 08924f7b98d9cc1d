// Promo codes against a real server: a code added with `vexilon-server promo add` redeemed once,
// the one-a-day rule through the next day and across the new year, every kind of gift with its
// text, and the answers that give nothing.
#include "craft/craft.h"
#include "social_support.h"

namespace vx::test {
namespace {

// The game is already running against the server when a test body starts, since SetUp sees to
// both. Results are read from three places: the alerts, main's state and the stored documents.
class PromoTest : public SocialTest {
 protected:
  void SetUp() override {
    SocialTest::SetUp();
    start_against_server();
  }
  void add_code(const std::string& code, int uses, const std::string& gift) {
    auto [status, out] =
        server.admin({"promo", "add", code, "--uses", std::to_string(uses), "--gift", gift});
    ASSERT_EQ(status, 0) << out;
  }
  // The promo card's action, answered.
  std::vector<std::string> activate(const std::string& code) {
    // A code that is sent gets its answer only in deliver(), so the alerts must be read after it.
    // They are cleared afterwards, so that the next call returns nothing but its own.
    activate_promo_code(code);
    deliver();
    std::vector<std::string> shown = alerts();
    rt::clear_alerts();
    return shown;
  }
  // The local calendar moved on by whole days, as the clock moves it.
  // The game started anew in another language, on the same server and documents.
  void restart_in(const std::string& locale) {
    // The port and the language are set between restart and start_game, so that the new start
    // already talks to the test's server and builds its texts in the chosen language.
    restart(docs.path());
    use_port(server.port());
    rt::set_preferred_language_from_locale(locale);
    start_game();
    advance(1500);
  }
  // Moves the wall clock by 86400 s a day and the day of the year follows, 365 becoming 1;
  // today_is leaves the time alone and sets the day of the year directly.
  void days_pass(int days) { rt::set_wall_clock(rt::wall_clock() + 86400.0 * days); }
  void today_is(int day) { rt::use_simulated_clock(rt::wall_clock(), day); }
  std::string uses_left() {
    auto [status, out] = server.admin({"promo", "list"});
    return out;
  }
};

const std::string wisp_gift = "succes!|You have got present: 100 stars 5 of Plasma wisp";
const std::string not_today = "Error|Sorry, you can check another code only on next day.";
const std::string used_up = "error|This promo code already used or not exist";

TEST_F(PromoTest, ACodeGivesItsGiftOnceAndTheDeviceTakesOneCodeADay) {
  add_code("SPRING", 1, R"({"stars":100,"craft_1":5})");
  add_code("SUMMER", 5, R"({"energyNumber":250})");
  EXPECT_EQ(activate("SPRING"), std::vector<std::string>{wisp_gift});
  EXPECT_EQ(main.stars, 100);
  EXPECT_EQ(P->count, 5);
  EXPECT_EQ(doc("stars"), "100");
  EXPECT_EQ(doc("craft_1"), "5");
  EXPECT_EQ(doc("lasttimeusedpromo"), "318");

  std::string before = uses_left();
  EXPECT_EQ(activate("SUMMER"), std::vector<std::string>{not_today});
  EXPECT_EQ(uses_left(), before) << "refused on the device, nothing sent";
  EXPECT_EQ(main.energyNumber, 0);

  // On day 319 SPRING passes the day rule, but its single use is gone. That refusal leaves 318
  // stored, so SUMMER still counts as the first code of the day.
  days_pass(1);
  EXPECT_EQ(activate("SPRING"), std::vector<std::string>{used_up});
  EXPECT_EQ(doc("lasttimeusedpromo"), "318") << "only a success stores the day";
  EXPECT_EQ(activate("SUMMER"),
            std::vector<std::string>{"succes!|You have got present: 250 energy "})
      << "a refused code can be followed by another at once";
  EXPECT_EQ(main.energyNumber, 250);
  EXPECT_EQ(doc("lasttimeusedpromo"), "319");
}

TEST_F(PromoTest, TheYearsTurnIsANewDay) {
  // Five uses are exactly what the test spends: days 45, 365, 1, 19 and 121 succeed, and the
  // refusals between them take none.
  add_code("WINTER", 5, R"({"stars":1})");
  today_is(45);
  EXPECT_EQ(activate("WINTER").size(), 1u);
  EXPECT_EQ(doc("lasttimeusedpromo"), "045") << "three digits";

  today_is(365);
  EXPECT_EQ(activate("WINTER"), std::vector<std::string>{"succes!|You have got present: 1 stars "});
  days_pass(1);
  ASSERT_EQ(rt::day_of_year(), 1);
  EXPECT_EQ(activate("WINTER"), std::vector<std::string>{"succes!|You have got present: 1 stars "})
      << "1 - 365 is below -100";
  EXPECT_EQ(doc("lasttimeusedpromo"), "001");
  EXPECT_EQ(activate("WINTER"), std::vector<std::string>{not_today});

  // A clock set back: refused until the stored day has passed, or lies more than 100 days ahead.
  put("lasttimeusedpromo", "120");
  // With 120 stored, day 50 gives -70 and day 120 gives 0: neither is above 0 nor below -100, so
  // both are refused.
  for (int day : {50, 120}) {
    today_is(day);
    EXPECT_EQ(activate("WINTER"), std::vector<std::string>{not_today}) << day;
  }
  // 20 - 120 is exactly -100 and still refused; 19 gives -101 and is let through.
  today_is(20);
  EXPECT_EQ(activate("WINTER"), std::vector<std::string>{not_today}) << "100 days ahead";
  today_is(19);
  EXPECT_EQ(activate("WINTER").size(), 1u) << "101 days ahead: the year has turned";
  today_is(121);
  // The success on day 19 has overwritten the stored day, so 120 is put back to try the plain case
  // of one day later.
  put("lasttimeusedpromo", "120");
  EXPECT_EQ(activate("WINTER").size(), 1u);
}

TEST_F(PromoTest, EveryKindOfGiftIsAddedAndNamed) {
  // Ship 3 is known only in memory and ship 1001 only in its document. Both must be added to, not
  // started from zero: 2 + 1 gives 3, and 1 + 1 gives 2.
  main.t_ships[3] = 2;
  put("how_many_me1001", "1");  // owned, though its card was never made this run
  struct Case {
    std::string gift, text;
  };
  // Items and ships are named by rising number whatever their order in the gift, and a ship is
  // named without its amount: two of ship 41 still read "Ship number 41". An amount may be text,
  // as 1.5e6 is. Keys that are no gift, such as price1, add nothing, yet the alert still opens.
  const Case cases[] = {
      {R"({"stars":100,"craft_1":5})", "100 stars 5 of Plasma wisp"},
      {R"({"energyNumber":"1.5e6"})", "1500000 energy "},
      {R"({"craft_3":2,"craft_2":1})", "1 of Neutron matter2 of Micro-singularity"},
      {R"({"how_many_me41":2,"how_many_me3":1})", " Ship number 3 Ship number 41"},
      {R"({"how_many_me1001":1,"how_many_me1002":1})", " Bosses ship  Bosses ship "},
      {R"({"price1":77,"something":1})", ""},
  };
  for (const Case& c : cases) {
    addSaveTable(Json::parse(c.gift));
    EXPECT_EQ(alerts(), std::vector<std::string>{"succes!|You have got present: " + c.text})
        << c.gift;
    rt::clear_alerts();
  }
  EXPECT_EQ(main.stars, 100);
  EXPECT_EQ(main.energyNumber, 1.5e6);
  EXPECT_EQ(doc("energyNumber"), "1500000");
  EXPECT_EQ(N->count, 1);
  EXPECT_EQ(doc("craft_3"), "2");
  EXPECT_EQ(main.t_ships[3], 3);
  EXPECT_EQ(doc("how_many_me3"), "3");
  EXPECT_EQ(main.t_ships[41], 2);
  EXPECT_EQ(main.t_ships[1001], 2);
  EXPECT_EQ(doc("how_many_me1001"), "2");
  EXPECT_EQ(doc("how_many_me1002"), "1");
  EXPECT_EQ(main.addEnergyOnSec, 0) << "gifted ships do not change the EPS";
  EXPECT_EQ(main.t_ships_prices[1], 5) << "a ship's price is no gift";
}

TEST_F(PromoTest, TheGiftIsNamedInRussian) {
  restart_in("ru_RU");
  addSaveTable(Json::parse(R"({"stars":100,"energyNumber":2,"craft_1":5,"craft_2":1,
                               "how_many_me3":1,"how_many_me1002":1})"));
  EXPECT_EQ(alerts(), std::vector<std::string>{
                          "succes!|Вы получили в подарок 100 опыта 2 энергии 5 единиц Плазменный "
                          "пучок1 единиц Нейтронная материя Корабль номер 3 Корабль босса "});
}

TEST_F(PromoTest, AmountsThatAreNoFiniteNumberOfZeroOrMoreAddNothing) {
  main.stars = 7;
  P->count = 1;
  // Only craft_1 and how_many_me4 pass. craft_99 and ships 42 and 0 name nothing, and the others
  // carry a word, a negative, a truth value, a list or null. The one wisp already owned vanishes
  // in the sum, because 1e308 + 1 is 1e308 in a double.
  addSaveTable(Json::parse(R"({"stars":"many","energyNumber":-5,"craft_1":1e308,"craft_2":true,
                               "craft_3":[1],"craft_99":4,"how_many_me42":1,"how_many_me0":1,
                               "how_many_me2":null,"how_many_me4":"2"})"));
  EXPECT_EQ(alerts(), std::vector<std::string>{
                          "succes!|You have got present: 1e+308 of Plasma wisp Ship number 4"});
  rt::clear_alerts();
  EXPECT_EQ(main.stars, 7);
  EXPECT_EQ(main.energyNumber, 0);
  EXPECT_EQ(P->count, 1e308);
  EXPECT_EQ(main.t_ships[4], 2);
  EXPECT_FALSE(main.t_ships.count(42));
  EXPECT_FALSE(doc("how_many_me42"));
  // A sum beyond the largest number adds nothing, rather than an infinity.
  addSaveTable(Json::parse(R"({"craft_1":1e308,"stars":1})"));
  EXPECT_EQ(alerts(), std::vector<std::string>{"succes!|You have got present: 1 stars "});
  EXPECT_EQ(P->count, 1e308);
  EXPECT_EQ(doc("craft_1"), "1e+308");
}

TEST_F(PromoTest, NothingComesOfAFailedOrRefusedCode) {
  EXPECT_EQ(activate("NOSUCH"), std::vector<std::string>{used_up});
  // The refusal of NOSUCH stored no day, so ANY gets past the device's rule and fails at the
  // connection.
  use_closed_port();
  EXPECT_EQ(activate("ANY"),
            std::vector<std::string>{"Error|Server not responding. Sorry about that."});
  EXPECT_FALSE(doc("lasttimeusedpromo"));
  EXPECT_EQ(main.stars, 0);
}

}  // namespace
}  // namespace vx::test
