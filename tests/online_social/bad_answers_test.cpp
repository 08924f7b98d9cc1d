// Answers a real server never gives, from a scripted peer, and a server that is away: clan
// records with missing, repeated or out-of-order markers, goods records of the wrong kind,
// display texts that are not text, gift records that are no object; and the transport error of
// every operation. The Part's rules or nothing: never a crash, never a NaN, never half a change.
#include <cmath>
#include <map>

#include "social_support.h"

namespace vx::test {
namespace {

// Feeds the game odd clan, goods, chat and gift answers and checks which state, alerts and
// requests follow. A test puts a text into answers under a path, calls a game operation directly,
// and lets deliver carry the request out and the reply back; the peer's list of paths shows what
// was sent. The last test uses a closed port in place of the peer. State is often set by hand
// before an operation, so that a value left alone can be told from one that was cleared.
class BadAnswersTest : public SocialTest {
 protected:
  void SetUp() override {
    SocialTest::SetUp();
    // The port is set before the game starts, so that requests made during the start already meet
    // the peer.
    use_port(peer.port());
    start_game();
    advance(1500);
    deliver();
    // Drops alerts raised during the start, which would otherwise turn up in a test's own list.
    rt::clear_alerts();
    play_as("Ann", "pw1");
  }
  // What the peer answers on a path; "no" elsewhere.
  std::map<std::string, std::string> answers = {{"/vexilon/try_load_game_cycles.php", "[]"},
                                                {"/vexilon/try_load_darkenergy.php", "5"}};
  // Declared after answers, so it is destroyed first: its destructor joins the thread whose
  // callback reads that map. The lookup uses find because operator[] would insert an entry from
  // that thread.
  ScriptedPeer peer{[this](const ScriptedPeer::Request& r) {
    auto it = answers.find(r.path);
    return it == answers.end() ? std::string("no") : it->second;
  }};
};

TEST_F(BadAnswersTest, AClanStateThatIsNoRecordLeavesTheStateAsItWas) {
  const std::string stats = "/vexilon/try_load_clan_stats.php";
  struct Case {
    std::string answer;
    ClanName clan;
    std::optional<std::string> slogan;
    std::optional<double> tax;
  };
  // A value runs from its marker to the next marker's first occurrence. In "VAR_SLOGAN=x VAR_TAX=1
  // yVAR_TAX=3VAR_LID=x" the slogan is "x " and the fee's text is "1 yVAR_TAX=3", which is no
  // number, so the fee is empty while name and slogan are still taken. A missing or misplaced
  // marker rejects the whole record instead.
  const ClanName before = std::string("Old");
  const Case cases[] = {
      {"VAR_NAME=AVAR_SLOGAN=sVAR_TAX=3", before, "kept", 9},           // a marker missing
      {"VAR_SLOGAN=sVAR_NAME=AVAR_TAX=3VAR_LID=x", before, "kept", 9},  // out of order
      {"", before, "kept", 9},
      {"ok\n", before, "kept", 9},
      {"VAR_NAME=AVAR_NAME=BVAR_SLOGAN=sVAR_TAX=3VAR_LID=x", std::string("AVAR_NAME=B"), "s", 3},
      // A slogan holding a marker: each part runs to the next marker's first occurrence.
      {"VAR_NAME=AVAR_SLOGAN=x VAR_TAX=1 yVAR_TAX=3VAR_LID=x", std::string("A"), "x ",
       std::nullopt},
      {"VAR_NAME=\xff\xfe\x01\tVAR_SLOGAN=\x1b[2JVAR_TAX=1e308VAR_LID=x",
       std::string("\xff\xfe\x01\t"), "\x1b[2J", 1e308},
      {"VAR_NAME=AVAR_SLOGAN=sVAR_TAX=nanVAR_LID=x", std::string("A"), "s", std::nullopt},
  };
  open_clan_window();
  for (const Case& c : cases) {
    // All three values are put back for each case, so nothing read from the previous record can
    // pass for a kept value.
    main.clan = before;
    main.clanLosung = "kept";
    main.clanTax = 9;
    answers[stats] = c.answer;
    loadClanState(main.login, main.pass);
    deliver();
    EXPECT_EQ(main.clan, c.clan) << c.answer;
    EXPECT_EQ(main.clanLosung, c.slogan) << c.answer;
    EXPECT_EQ(main.clanTax, c.tax) << c.answer;
    advance(600);  // the status lines show what was read
    // Draws the window with the odd bytes in it. The picture is compared with nothing; getting
    // through the drawing is the test.
    run({"screenshot " + docs.path() + "/frame.png"});
  }
  EXPECT_TRUE(alerts().empty());
}

TEST_F(BadAnswersTest, AJoinToAClanWithoutAUsableFeeIsNotOffered) {
  // Empty, negative, infinite, and too large: 1e999 is beyond a double, which ends at about
  // 1.8e308.
  for (const char* tax : {"", "-2", "inf", "1e999"}) {
    answers["/vexilon/try_load_clan_stats.php"] =
        std::string("VAR_NAME=AVAR_SLOGAN=VAR_TAX=") + tax + "VAR_LID=x";
    // A join first reads the clan's record for its fee. An offer would appear as an alert, so an
    // empty list means the join stopped there.
    tryToJoinClan(std::string("A"));
    deliver();
    EXPECT_TRUE(alerts().empty()) << tax;
  }
  EXPECT_EQ(peer.paths().back(), "/vexilon/try_load_clan_stats.php") << "no join was sent";
}

TEST_F(BadAnswersTest, AGoodsRecordOfTheWrongKindSetsEveryLevelToZero) {
  const std::string goods = "/vexilon/try_load_clan_goods.php";
  // The expected levels follow one rule: a missing key counts as 0 and the string "1" as 1, but a
  // single bad value, such as a supply of -1, also zeroes the good power of 2 beside it.
  struct Case {
    std::string answer;
    double power, supply, long_tap;
  };
  const Case cases[] = {
      {R"({"clanGoodStartPower":2,"clanGoodLongTap":"1"})", 2, 0, 1},
      {R"({"clanGoodStartPower":2,"clanGoodStartSupply":-1})", 0, 0, 0},
      {R"({"clanGoodStartPower":2.5})", 0, 0, 0},
      {R"({"clanGoodStartPower":1e308})", 0, 0, 0},
      {R"({"clanGoodStartPower":[1]})", 0, 0, 0},
      {R"({"clanGoodStartPower":true})", 0, 0, 0},
      {"[1,2,3]", 0, 0, 0},
      {"no", 0, 0, 0},
      {std::string(100, '[') + std::string(100, ']'), 0, 0, 0},
      {R"({"clanGoodStartSupply":308})", 0, 308, 0},
  };
  for (const Case& c : cases) {
    // Starts from 7, a level no case expects, so a zero proves that the answer was applied and not
    // ignored.
    main.clanGoodStartPower = main.clanGoodStartSupply = main.clanGoodLongTap = 7;
    answers[goods] = c.answer;
    loadClanSave(main.login, main.pass);
    deliver();
    EXPECT_EQ(main.clanGoodStartPower, c.power) << c.answer;
    EXPECT_EQ(main.clanGoodStartSupply, c.supply) << c.answer;
    EXPECT_EQ(main.clanGoodLongTap, c.long_tap) << c.answer;
  }
  // The largest level still starts a game with finite amounts.
  main.clanGoodStartPower = 308;
  // The expected count of 1e308 is close to the largest double, so this start runs at the edge of
  // overflow. Energy stops at its own cap.
  apply_clan_start_bonuses();
  EXPECT_EQ(main.energyNumber, energy_cap);
  EXPECT_EQ(P->count, 1e308);
}

TEST_F(BadAnswersTest, DisplayTextsAreShownAsTheyCome) {
  const std::string chat = "/chat/try_load.php";
  // An array and not a plain literal, because the text has a zero byte inside: sizeof less one
  // keeps that byte and drops only the terminator.
  const char controls[] = "tabs\tand\rcarriage\x07 bell \x1b[31m and\0nul";
  for (std::string text : {std::string("\xff\xfe broken \xc3 bytes \x80\x80 and more"),
                           std::string(controls, sizeof controls - 1), std::string(3000, '\n'),
                           std::string(2500, ' ') + "end", std::string(2000, '\xd0'),
                           std::string(1000, 'w') + std::string(1000, '\n')}) {
    answers[chat] = text;
    loadChat();
    deliver();
    advance(400);
    // Broken bytes and controls are kept, and only the length is cut: of 2500 spaces and "end",
    // the "end" falls past the 2000.
    EXPECT_EQ(rt::find_named("chat_text")->text(), utf8_prefix(text, 2000));
    run({"screenshot " + docs.path() + "/frame.png"});
  }
}

TEST_F(BadAnswersTest, AGiftThatIsNoObjectGivesNothing) {
  const std::string promo = "/vexilon/try_load_promo_code.php";
  // Valid JSON of the wrong kind and an object cut off midway give the same alert as a code the
  // server refuses.
  for (const char* gift : {"[1,2]", "5", "\"text\"", "{\"stars\":", "null"}) {
    answers[promo] = gift;
    activate_promo_code("CODE");
    deliver();
    EXPECT_EQ(alerts(), std::vector<std::string>{"error|This promo code already used or not exist"})
        << gift;
    rt::clear_alerts();
  }
  // None of the refused gifts may leave a record of a used promo code.
  EXPECT_FALSE(doc("lasttimeusedpromo"));
  answers[promo] = R"({"stars":3,"stars":4})";
  activate_promo_code("CODE");
  deliver();
  EXPECT_EQ(main.stars, 4) << "the decoder keeps the last of a repeated key";
  EXPECT_FALSE(std::isnan(main.energyNumber));
}

// A join whose own request is cut off: the fee is not paid.
TEST_F(BadAnswersTest, AJoinCutOffShowsItsErrorAndCostsNothing) {
  answers["/vexilon/try_load_clan_stats.php"] = "VAR_NAME=AVAR_SLOGAN=VAR_TAX=2VAR_LID=x";
  // The clan's record still arrives; just the join request that follows it loses its connection.
  answers["/vexilon/try_join_clan.php"] = ScriptedPeer::hang_up;
  read_clan_state();
  tryToJoinClan(std::string("A"));
  deliver();
  // Accepts the offer to join, which is what sends the join request.
  press(1);
  EXPECT_EQ(alerts(), std::vector<std::string>{
                          "Error|Server not responding try_join_clan. Sorry about that."});
  for (const std::string& path : peer.paths()) EXPECT_NE(path, "/vexilon/try_save_darkenergy.php");
  // The peer gave 5 dark energy at the start and the fee is 2, so a paid join would leave 3.
  EXPECT_EQ(dark_energy_count(), 5);
}

TEST_F(BadAnswersTest, ATransportErrorShowsEachOperationsOwnAlert) {
  use_closed_port();
  // Ann is made leader of a clan with a goods level, so the checks after the loop can show that
  // failed requests took nothing away.
  main.clan = std::string("Stars");
  main.clanLider = true;
  main.clanGoodStartPower = 2;
  const std::string away = "Error|Server not responding. Check Internet connection.";
  struct Case {
    const char* what;
    // Runs later, inside the loop, so main.login and main.pass are read at that time and not when
    // the table is built.
    std::function<void()> operation;
    std::vector<std::string> alerts;
  };
  const Case cases[] = {
      {"found",
       [] {
         // This case founds a clan, so the name set above is emptied first.
         main.clan = std::monostate{};
         createClan(std::string("New"));
       },
       {"Error|Server not responding try_create_clan. Sorry about that."}},
      {"leave",
       [] { tryToLeaveClan(); },
       {"Error|Server not responding tryToLeaveClan. Sorry about that."}},
      {"slogan", [] { change_clan_slogan("ours"); }, {away}},
      {"fee", [] { change_clan_entry_fee("3"); }, {away}},
      {"chat post", [] { sendChat(main.login, main.pass, std::string("hi")); }, {away}},
      {"promo",
       [] { usePromoCode(std::string("X")); },
       {"Error|Server not responding. Sorry about that."}},
      // Reads stay silent.
      {"clan state", [] { loadClanState(main.login, main.pass); }, {}},
      {"named clan", [] { tryToJoinClan(std::string("A")); }, {}},
      {"leader check", [] { loadClanAmILider(main.login, main.pass); }, {}},
      {"goods", [] { loadClanSave(main.login, main.pass); }, {}},
      {"goods save", [] { saveClanSave(); }, {}},
      {"chat read", [] { loadChat(); }, {}},
      {"donation", [] { donate_to_clan_leader("1"); }, {}},
  };
  // The cases share one game and run in order, so the alerts are cleared after each to keep them
  // out of the next comparison.
  for (const Case& c : cases) {
    c.operation();
    deliver();
    EXPECT_EQ(alerts(), c.alerts) << c.what;
    rt::clear_alerts();
  }
  EXPECT_EQ(main.clanLider, true);
  // An answer of "no" would have set this level to zero; a lost connection leaves it at 2.
  EXPECT_EQ(main.clanGoodStartPower, 2);
  EXPECT_FALSE(doc("lasttimeusedpromo"));
}

}  // namespace
}  // namespace vx::test
