// The save record, dark energy with its integrity rules, finished cycles and promo codes.
#include "server_suite.h"

namespace vx::test {
namespace {

// Writes saves, balances, finished cycles and promo codes over HTTP and checks both the answer and
// what a later read returns. A refused write must answer "no" and leave the stored value alone, so
// the tests read again after a run of bad input. Starting balances come from give_dark_energy,
// because a player's own write may raise the balance by 1 at most, once per interval.
// advance_server_clock moves the server past such waits. For payments the order of calls decides
// whether a credit uses up an earlier decrease or comes out of the sender's balance.
constexpr const char* save_path = "/vexilon/try_save.php";
constexpr const char* load_path = "/vexilon/try_load.php";
constexpr const char* de_save = "/vexilon/try_save_darkenergy.php";
constexpr const char* cycles_load = "/vexilon/try_load_game_cycles.php";
constexpr const char* cycles_save = "/vexilon/try_save_game_cycles.php";

// The recipient goes under "login" without a password; the sender's login and password authorise
// the write. The amount is text so that tests can also send "nan" or "abc".
Fields credit(const Player& sender, const std::string& recipient, const std::string& amount) {
  return {{"login", recipient},        {"darkenergy", amount},   {"only_add", "YES"},
          {"sender_login", sender.login}, {"sender_pass", sender.pass}};
}

TEST_F(ServerSuite, SaveIsLoadedBackAsStored) {
  Player p = player("saver1");
  EXPECT_EQ(ask_as(p, load_path), "no") << "no save yet";
  const std::string record =
      R"({"stars":"2.500000","everwin":true,"price7":0,"game_cycle_id":"1234567890",)"
      R"("note":"a+b=c&d %41 \u00e9 ж"})";
  EXPECT_EQ(ask_as(p, save_path, {{"save", record}}), "ok");
  EXPECT_EQ(ask_as(p, load_path), record);
  EXPECT_EQ(ask_as(p, save_path, {{"save", R"({"stars":"3.000000"})"}}), "ok");
  EXPECT_EQ(ask_as(p, load_path), R"({"stars":"3.000000"})") << "a save replaces the last";

  // The text around the padding takes 8 + 2 = 10 bytes. A size under 10 would wrap around, as the
  // type is unsigned.
  auto padded = [](std::size_t bytes) {  // a JSON object of exactly that many bytes
    return R"({"pad":")" + std::string(bytes - 10, 'x') + R"("})";
  };
  EXPECT_EQ(ask_as(p, save_path, {{"save", padded(256 * 1024)}}), "ok");
  EXPECT_EQ(ask_as(p, load_path), padded(256 * 1024));
  EXPECT_EQ(ask_as(p, save_path, {{"save", R"({"stars":"3.000000"})"}}), "ok");
  const std::string refused[] = {"[1,2]", "5", "\"text\"", "not json", "{\"a\":", "",
                                 padded(256 * 1024 + 1)};
  for (const auto& r : refused) {
    EXPECT_EQ(ask_as(p, save_path, {{"save", r}}), "no") << r.substr(0, 20);
  }
  EXPECT_EQ(ask_as(p, load_path), R"({"stars":"3.000000"})") << "refusals change nothing";
  EXPECT_EQ(ask(save_path, {{"login", p.login}, {"pass", "wrong"}, {"save", "{}"}}), "no");
}

// Such records were stored as sent; the game would read 1e400 as infinite and keep the last
// of two keys.
TEST_F(ServerSuite, SavesTheGameWouldMisreadAreRefused) {
  Player p = player("misread");
  const std::string good = R"({"energyNumber":"1e+300","stars":"2.000000"})";
  ASSERT_EQ(ask_as(p, save_path, {{"save", good}}), "ok");
  for (const char* bad : {R"({"energyNumber":1e400})", R"({"stars":"1.000000","stars":"9.0"})",
                          R"({"craft":{"a":1,"\u0061":2}})"}) {
    EXPECT_EQ(ask_as(p, save_path, {{"save", bad}}), "no") << bad;
  }
  EXPECT_EQ(ask_as(p, load_path), good);
}

TEST_F(ServerSuite, DarkEnergyRisesByOneAtMost) {
  Player p = player("nullBomber");
  EXPECT_EQ(dark_energy(p), "0");
  give_dark_energy(p, 5);
  EXPECT_EQ(dark_energy(p), "5") << "whole numbers carry no decimal point";
  // With the interval over, the two refusals below can only be due to the size of the raise.
  advance_server_clock(self_raise_interval_ms);
  EXPECT_EQ(ask_as(p, de_save, {{"darkenergy", "7"}}), "no") << "a raise of 2";
  EXPECT_EQ(ask_as(p, de_save, {{"darkenergy", "6.5"}}), "no") << "a raise of 1.5";
  EXPECT_EQ(ask_as(p, de_save, {{"darkenergy", "2.25"}}), "ok") << "spending";
  EXPECT_EQ(dark_energy(p), "2.25");
  // Some of these would slip past a check on the raise alone: -1 is below the balance and looks
  // like spending, and NaN compares false with every number, so "more than 1 above" would not
  // catch it.
  for (const char* bad : {"-1", "nan", "NaN", "inf", "-inf", "1e999", "abc", "", "5 ", "0x10"}) {
    EXPECT_EQ(ask_as(p, de_save, {{"darkenergy", bad}}), "no") << bad;
  }
  EXPECT_EQ(dark_energy(p), "2.25") << "refusals change nothing";
  EXPECT_EQ(ask(de_save, {{"login", p.login}, {"pass", "wrong"}, {"darkenergy", "1"}}), "no");
}

// A player once raised their own balance by 1 per write without end (500 in 0.15 s).
TEST_F(ServerSuite, OwnBalanceRisesOncePerInterval) {
  Player p = player("selfRaiser");
  EXPECT_EQ(ask_as(p, de_save, {{"darkenergy", "1"}}), "ok") << "a null-bomb";
  int more = 0;
  for (int i = 0; i < 500; ++i) {
    // The balance is 1 + more, so each write asks for exactly 1 above it. The size is allowed and
    // only the interval can refuse it.
    more += ask_as(p, de_save, {{"darkenergy", std::to_string(2 + more)}}) == "ok";
  }
  EXPECT_EQ(more, 0);
  EXPECT_EQ(ask_as(p, de_save, {{"darkenergy", "0.5"}}), "ok") << "spending is never held up";
  // The two advances add up to one interval. The raise refused in between must not start the wait
  // again, or the write after the second advance would fail.
  advance_server_clock(self_raise_interval_ms - 1000);
  EXPECT_EQ(ask_as(p, de_save, {{"darkenergy", "1.5"}}), "no") << "a second early";
  advance_server_clock(1000);
  EXPECT_EQ(ask_as(p, de_save, {{"darkenergy", "1.5"}}), "ok") << "the next null-bomb";
  EXPECT_EQ(dark_energy(p), "1.5");
}

TEST_F(ServerSuite, CreditNeedsTheSendersOwnDecrease) {
  Player payer = player("payer1"), payee = player("payee1");
  give_dark_energy(payer, 3);
  // The join fee: the payer's balance goes down by 2, then the leader is credited 2.
  ASSERT_EQ(ask_as(payer, de_save, {{"darkenergy", "1"}}), "ok");
  EXPECT_EQ(ask(de_save, credit(payer, payee.login, "2")), "ok");
  EXPECT_EQ(dark_energy(payer), "1");
  EXPECT_EQ(dark_energy(payee), "2");
  // That decrease is used up; a second credit would have to come out of the balance (1).
  EXPECT_EQ(ask(de_save, credit(payer, payee.login, "2")), "no");
  EXPECT_EQ(dark_energy(payer), "1");
  EXPECT_EQ(dark_energy(payee), "2") << "a refused credit changes nothing";

  struct Case {
    Fields fields;
    const char* why;
  };
  // The payer still has 1, so the cases that send "1" could be paid from the balance. They are
  // refused only for the reason named beside them.
  const Case refused[] = {
      {credit(payer, "noSuchPlayer", "1"), "unknown recipient"},
      {credit({payer.login, "wrong"}, payee.login, "1"), "wrong sender password"},
      {credit(payer, payee.login, "-1"), "negative amount"},
      {credit(payer, payee.login, "nan"), "NaN"},
      {credit(payer, payee.login, "inf"), "infinite"},
      {credit(payer, payee.login, "abc"), "not a number"},
      {{{"login", payee.login}, {"darkenergy", "1"}, {"only_add", "YES"},
        {"sender_login", payer.login}}, "no sender password"},
      {{{"login", payee.login}, {"darkenergy", "1"}, {"only_add", "NO"},
        {"sender_login", payer.login}, {"sender_pass", payer.pass}}, "only_add not YES"},
  };
  for (const auto& c : refused) EXPECT_EQ(ask(de_save, c.fields), "no") << c.why;
  EXPECT_EQ(dark_energy(payer), "1");
  EXPECT_EQ(dark_energy(payee), "2");
}

// The game sends the lowered balance and the credit together, so the credit can arrive first.
TEST_F(ServerSuite, CreditBeforeTheBalanceWriteEndsTheSame) {
  Player payer = player("earlyPayer"), payee = player("earlyPayee");
  give_dark_energy(payer, 4);
  // No decrease came before, so the 3 is taken from the balance: 4 - 3 = 1. The write of 1 that
  // follows then changes nothing and must not count as a new decrease.
  EXPECT_EQ(ask(de_save, credit(payer, payee.login, "3")), "ok");
  EXPECT_EQ(ask_as(payer, de_save, {{"darkenergy", "1"}}), "ok");  // b - F, sent with it
  EXPECT_EQ(dark_energy(payer), "1");
  EXPECT_EQ(dark_energy(payee), "3");
  // Nothing was left over to cover another credit: it can only come out of the balance.
  EXPECT_EQ(ask(de_save, credit(payer, payee.login, "2")), "no");
  EXPECT_EQ(ask(de_save, credit(payer, payee.login, "1")), "ok");
  EXPECT_EQ(dark_energy(payer), "0");
  EXPECT_EQ(dark_energy(payee), "4");
}

TEST_F(ServerSuite, FinishedCyclesOnlyGrow) {
  Player p = player("cycler1");
  EXPECT_EQ(ask_as(p, cycles_load), "[]");
  // An id may come as a number or as a quoted number; both are read back as plain numbers.
  EXPECT_EQ(ask_as(p, cycles_save, {{"game_cycles", R"([1234567890,"1500000001"])"}}), "ok");
  EXPECT_EQ(ask_as(p, cycles_load), "[1234567890,1500000001]");
  // The game writes what it read plus the finished id; a list that lost the earlier ids (a read
  // that failed on the way) must not wipe them.
  EXPECT_EQ(ask_as(p, cycles_save, {{"game_cycles", "[1999999999]"}}), "ok");
  EXPECT_EQ(ask_as(p, cycles_load), "[1234567890,1500000001,1999999999]");
  for (const char* bad : {"[true]", "{}", R"(["abc"])", "[null]", "[[1]]", "not json", "1"}) {
    EXPECT_EQ(ask_as(p, cycles_save, {{"game_cycles", bad}}), "no") << bad;
  }
  std::string too_many = "[";
  // The loop includes 100000, which makes 100001 entries. They all repeat the id 1, so the limit
  // must count entries as sent, before duplicates are merged.
  for (int i = 0; i <= 100000; ++i) too_many += (i ? ",1" : "1");
  EXPECT_EQ(ask_as(p, cycles_save, {{"game_cycles", too_many + "]"}}), "no") << "100001 ids";
  EXPECT_EQ(ask_as(p, cycles_load), "[1234567890,1500000001,1999999999]");
}

TEST_F(ServerSuite, PromoCodeGivesItsGiftWhileUsesRemain) {
  const std::string gift = R"({"stars":100,"craft_1":"5"})";
  auto [status, out] = server().admin({"promo", "add", "SPRING24", "--uses", "2", "--gift", gift});
  ASSERT_EQ(status, 0) << out;
  const char* path = "/vexilon/try_load_promo_code.php";
  // No login is sent, so uses are counted for the code as a whole and not for each player.
  EXPECT_EQ(ask(path, {{"code", "SPRING24"}}), gift);
  EXPECT_EQ(ask(path, {{"code", "SPRING24"}}), gift);
  EXPECT_EQ(ask(path, {{"code", "SPRING24"}}), "no") << "used up";
  EXPECT_EQ(ask(path, {{"code", "spring24"}}), "no");
  EXPECT_EQ(ask(path, {{"code", "enter code here"}}), "no");
  EXPECT_EQ(ask(path, {{"code", ""}}), "no");
  auto [list_status, list] = server().admin({"promo", "list"});
  EXPECT_EQ(list_status, 0);
  // The columns are the code, the uses left and the gift, split by tabs. A used-up code stays in
  // the list with 0.
  EXPECT_NE(list.find("SPRING24\t0\t" + gift), std::string::npos) << list;
  auto [bad_status, bad] = server().admin({"promo", "add", "X", "--uses", "1", "--gift", "[1]"});
  EXPECT_NE(bad_status, 0) << "a gift must be a JSON object";
}

// Trying codes from one address was once as fast as the server answers (3,500 a second).
TEST_F(ServerSuite, WrongPromoCodesSlowTheGuesserOnly) {
  const std::string gift = R"({"stars":5})";
  ASSERT_EQ(server().admin({"promo", "add", "GUESSME", "--uses", "5", "--gift", gift}).first, 0);
  const char* path = "/vexilon/try_load_promo_code.php";
  // The clients connect from different loopback addresses, so the server can tell them apart by
  // address.
  HttpClient guesser(server().port(), "127.0.0.4"), other(server().port(), "127.0.0.5");
  for (int i = 0; i < 2000; ++i) {
    // A wrong code and a client made to wait get the same "no", so this loop does not show when
    // the waiting starts.
    ASSERT_EQ(guesser.post(path, {{"code", "GUESS" + std::to_string(i)}}).body, "no");
  }
  EXPECT_EQ(guesser.post(path, {{"code", "GUESSME"}}).body, "no") << "the guesser waits";
  EXPECT_EQ(other.post(path, {{"code", "GUESSME"}}).body, gift) << "nobody else does";
  // 15 * 60 * 1000 ms is 15 minutes. It is enough even after 2000 misses, so the delay must stop
  // growing at some point.
  advance_server_clock(15 * 60 * 1000);
  EXPECT_EQ(guesser.post(path, {{"code", "GUESSME"}}).body, gift) << "after the longest delay";
}

}  // namespace
}  // namespace vx::test
