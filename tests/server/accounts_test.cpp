// Registering, logging in, the throttling of wrong passwords, and what the guest may do.
#include "server_suite.h"

namespace vx::test {
namespace {

constexpr const char* reg = "/vexilon/try_register.php";
constexpr const char* login_path = "/vexilon/try_login.php";

TEST_F(ServerSuite, RegisterThenLoginAnswersBareWords) {
  Player p = player("alice7");
  EXPECT_EQ(ask(reg, {{"login", "alice7"}, {"pass", "other"}}), "no") << "login taken";
  EXPECT_EQ(ask(login_path, {{"login", "alice7"}, {"pass", p.pass}}), "ok");
  EXPECT_EQ(ask(login_path, {{"login", "alice7"}, {"pass", "wrong"}}), "no");
  EXPECT_EQ(ask(login_path, {{"login", "nobody1"}, {"pass", "x"}}), "no");
  // The game's untouched log-in card sends the login "login" and an empty password.
  EXPECT_EQ(ask(login_path, {{"login", "login"}, {"pass", ""}}), "no");
}

TEST_F(ServerSuite, RegisterAcceptsOnlyLettersAndDigits) {
  struct Case {
    std::string login, pass, answer;
  };
  const std::string cyrillic32 = [] {
    std::string s;
    for (int i = 0; i < 16; ++i) s += "Жё";  // 32 Cyrillic letters
    return s;
  }();
  const Case cases[] = {
      {"Pilot2024", "p", "ok"},
      {cyrillic32, "пароль", "ok"},
      {"Long128", std::string(128, 'x'), "ok"},
      {cyrillic32 + "a", "p", "no"},              // 33 characters
      {std::string(33, 'a'), "p", "no"},
      {"", "p", "no"},
      {"two words", "p", "no"},
      {"dash-ed", "p", "no"},
      {"under_score", "p", "no"},
      {"Ünïcode", "p", "no"},                     // letters outside Latin and Cyrillic
      {"Guest", "p", "no"},                       // the guest is nobody's account
      {"gUEST", "p", "no"},
      {"NoPass", "", "no"},
      {"LongPass", std::string(129, 'x'), "no"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ask(reg, {{"login", c.login}, {"pass", c.pass}}), c.answer) << "login " << c.login;
  }
  EXPECT_EQ(ask(login_path, {{"login", cyrillic32}, {"pass", "пароль"}}), "ok");
}

Fields credentials(const Player& p, const std::string& pass) {
  return {{"login", p.login}, {"pass", pass}};
}

// An attacker guessing without pause, on a second server that never saw the owner's pair:
// the owner's right password from an address that has not been failing always passes.
TEST_F(ServerSuite, GuessingNeverLocksTheOwnerOut) {
  Player owner = player("guessedAt");
  ServerProcess fresh("server.db");  // the suite's database
  fresh.start();
  HttpClient attacker(fresh.port(), "127.0.0.2");
  HttpClient own(fresh.port());
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(attacker.post(login_path, credentials(owner, "guess" + std::to_string(i))).body,
              "no");
    if (i % 50 == 49) {
      EXPECT_EQ(own.post(login_path, credentials(owner, owner.pass)).body, "ok")
          << "after " << i + 1 << " guesses";
    }
  }
}

// Guesses made on one server slow the guesser on every server of the database: its right
// password waits out the delay there too, and passes once it has.
TEST_F(ServerSuite, GuessesAreSlowedOnEveryServerOfTheDatabase) {
  ServerProcess a("server.db"), b("server.db");
  a.start();
  b.start();
  HttpClient at_a(a.port(), "127.0.0.3"), at_b(b.port(), "127.0.0.3");
  Player p{"slowedDown", "pw-slowedDown"};
  ASSERT_EQ(at_a.post(reg, credentials(p, p.pass)).body, "ok");
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(at_a.post(login_path, credentials(p, "guess" + std::to_string(i))).body, "no");
  }
  EXPECT_EQ(at_b.post(login_path, credentials(p, p.pass)).body, "no") << "unchecked, too early";
  advance_server_clock(1000);
  EXPECT_EQ(at_b.post(login_path, credentials(p, p.pass)).body, "ok") << "after the first delay";
}

TEST_F(ServerSuite, GuestReadsTheChatAndListsOnly) {
  Player leader = player("guestHost");
  ASSERT_EQ(ask_as(leader, "/vexilon/try_create_clan.php", {{"clan_name", "Open Doors"}}), "ok");
  const Fields guest = {{"login", "Guest"}, {"pass", "427"}};
  auto with = [&](Fields extra) {
    Fields f = guest;
    f.insert(f.end(), extra.begin(), extra.end());
    return f;
  };
  // Reads the panel shows while logged out.
  EXPECT_NE(ask("/chat/try_load.php", guest), "no");
  EXPECT_NE(ask("/vexilon/try_load_rating.php", guest), "no");
  EXPECT_NE(ask("/vexilon/try_load_clan_list_detail.php", guest), "no");
  EXPECT_NE(ask("/vexilon/try_load_clan_rating.php", with({{"clan_name", "Open Doors"}})), "no");
  // Everything else is refused.
  struct Case {
    std::string path;
    Fields extra;
  };
  const Case refused[] = {
      {"/vexilon/try_login.php", {}},
      {"/vexilon/try_save.php", {{"save", "{}"}}},
      {"/vexilon/try_load.php", {}},
      {"/vexilon/try_load_darkenergy.php", {}},
      {"/vexilon/try_save_darkenergy.php", {{"darkenergy", "1"}}},
      {"/vexilon/try_load_game_cycles.php", {}},
      {"/vexilon/try_save_game_cycles.php", {{"game_cycles", "[1]"}}},
      {"/vexilon/try_create_clan.php", {{"clan_name", "Guests"}}},
      {"/vexilon/try_join_clan.php", {{"clan_name", "Open Doors"}}},
      {"/vexilon/try_leave_clan.php", {}},
      {"/vexilon/try_load_clan_stats.php", {{"clan_name", "Open Doors"}}},
      {"/vexilon/try_load_am_i_cl.php", {}},
      {"/vexilon/try_load_clan_goods.php", {}},
      {"/vexilon/try_save_clan_goods.php", {{"save", "{}"}}},
      {"/vexilon/try_save_slogan.php", {{"slogan", "x"}}},
      {"/vexilon/try_save_tax.php", {{"tax", "1"}}},
      {"/chat/try_save.php", {{"message", "hello"}}},
  };
  for (const auto& c : refused) EXPECT_EQ(ask(c.path, with(c.extra)), "no") << c.path;
  // The guest's credit to someone is refused like any other unknown sender.
  EXPECT_EQ(ask("/vexilon/try_save_darkenergy.php",
                {{"login", leader.login}, {"darkenergy", "0"}, {"only_add", "YES"},
                 {"sender_login", "Guest"}, {"sender_pass", "427"}}),
            "no");
  // A wrong guest password reads nothing.
  EXPECT_EQ(ask("/chat/try_load.php", {{"login", "Guest"}, {"pass", "428"}}), "no");
}

}  // namespace
}  // namespace vx::test
