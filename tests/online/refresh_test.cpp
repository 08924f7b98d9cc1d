// The online refresh on the simulated clock: once at 500 ms, then every 60 s with its reads a
// second apart, only while logged in at the tick, and silent when the server is away.
#include <set>

#include "online_support.h"

namespace vx::test {
namespace {

const std::string load_path = "/vexilon/try_load.php";
const std::string cycles_path = "/vexilon/try_load_game_cycles.php";
const std::string balance_path = "/vexilon/try_load_darkenergy.php";
const std::string clan_path = "/vexilon/try_load_clan_stats.php";
const std::string goods_path = "/vexilon/try_load_clan_goods.php";

std::string answer_for(const ScriptedPeer::Request& r) {
  if (r.path == load_path) return R"({"achievPirate":0,"achievTrader":1})";
  if (r.path == cycles_path) return "[]";
  if (r.path == balance_path) return "4";
  if (r.path == goods_path) return R"({"clanGoodLongTap":2})";
  return "no";
}

class RefreshTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    use_port(peer.port());
    start_online_game();
    start_online_refresh();
  }
  // Runs the clock to `until` ms and lets the answers in; the paths sent meanwhile.
  std::vector<std::string> run_to(double until) {
    advance(until - rt::now_ms());
    deliver();
    std::vector<std::string> all = peer.paths();
    std::vector<std::string> fresh(all.begin() + static_cast<long>(seen), all.end());
    seen = all.size();
    return fresh;
  }
  void log_in() {
    main.login = "Ann42";
    main.pass = "pw1";
  }

  ScriptedPeer peer{answer_for};
  size_t seen = 0;
};

TEST_F(RefreshTest, ReadsAtHalfASecondThenASecondApartAfterEveryMinute) {
  log_in();
  EXPECT_TRUE(run_to(499).empty());
  // The four reads leave together; the balance follows its cycle check.
  std::vector<std::string> first = run_to(500);
  ASSERT_EQ(first.size(), 5u);
  EXPECT_EQ(std::set<std::string>(first.begin(), first.begin() + 4),
            (std::set<std::string>{load_path, cycles_path, clan_path, goods_path}));
  EXPECT_EQ(first[4], balance_path);
  EXPECT_EQ(craft_at(49)->count, 4);
  EXPECT_TRUE(main.achievTrader);
  EXPECT_EQ(main.clan, ClanName(false)) << "not in a clan";
  EXPECT_EQ(main.clanGoodLongTap, 2);

  // Timers fire at the first frame at or after their time, so each read may come a frame late.
  const double frame = rt::frame_ms;
  for (double tick : {60000.0, 120000.0}) {
    main.achievTrader = false;
    EXPECT_TRUE(run_to(tick + 999).empty()) << tick;
    EXPECT_EQ(run_to(tick + 1000 + frame), std::vector<std::string>{load_path}) << tick;
    EXPECT_TRUE(main.achievTrader) << "the achievement sync runs every minute";
    EXPECT_TRUE(run_to(tick + 1999).empty()) << tick;
    EXPECT_EQ(run_to(tick + 2000 + frame), (std::vector<std::string>{cycles_path, balance_path}))
        << tick;
    EXPECT_TRUE(run_to(tick + 2999).empty()) << tick;
    EXPECT_EQ(run_to(tick + 3000 + frame), std::vector<std::string>{clan_path}) << tick;
    EXPECT_TRUE(run_to(tick + 3999).empty()) << tick;
    EXPECT_EQ(run_to(tick + 4000 + frame), std::vector<std::string>{goods_path}) << tick;
    EXPECT_TRUE(run_to(tick + 5000 + frame).empty()) << tick;
  }
  EXPECT_TRUE(take_alerts().empty());
}

TEST_F(RefreshTest, OnlyTheLogInAtTheTickCounts) {
  EXPECT_TRUE(run_to(30000).empty()) << "logged out at 500 ms";
  log_in();
  EXPECT_EQ(run_to(64100).size(), 5u) << "logged in at the 60 s tick";

  main.login.reset();
  run_to(120100);
  log_in();  // just after the tick at 120 s: its reads are not sent
  EXPECT_TRUE(run_to(179999).empty());
  EXPECT_EQ(run_to(184100).size(), 5u);
}

using RefreshOfflineTest = OnlineTest;

TEST_F(RefreshOfflineTest, AServerThatIsAwayShowsNoAlert) {
  use_closed_port();
  start_online_game();
  start_online_refresh();
  main.login = "Ann42";
  main.pass = "pw1";
  craft_at(49)->count = 3;
  for (double until : {500.0, 61000.0, 62000.0, 63000.0, 64000.0}) {
    advance(until - rt::now_ms());
    deliver();
  }
  EXPECT_TRUE(take_alerts().empty());
  EXPECT_EQ(craft_at(49)->count, 3);
}

}  // namespace
}  // namespace vx::test
