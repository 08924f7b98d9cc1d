// Shared by the clan, chat and promo tests: the whole game started against a real server on
// loopback, players made on the server directly, balances raised as the server lets them rise,
// and the cards and alerts read as a player sees them.
#pragma once

#include <string>
#include <vector>

#include "../online/online_support.h"
#include "online/online.h"

namespace vx::test {

class SocialTest : public OnlineGameTest {
 protected:
  void SetUp() override {
    OnlineGameTest::SetUp();
    for (const char* name : {"enter", "question"})
      write_picture(asset(std::string("images/") + name + ".png"), 64, 64);
  }

  // The whole game against the test's server, its layout pass done and its first reads in.
  void start_against_server() {
    start_server();
    start_game();
    advance(1500);
    deliver();
  }

  // The game against the server, where the players Ann (password pw1) and Bob (pw2) exist.
  void start_with_ann_and_bob() {
    start_against_server();
    make_player("Ann", "pw1");
    make_player("Bob", "pw2");
  }
  // A player made on the server directly.
  void make_player(const std::string& login, const std::string& pass) {
    ASSERT_EQ(post("/vexilon/try_register.php", {{"login", login}, {"pass", pass}}), "ok");
  }
  // The game plays as this account from now on.
  void play_as(const std::string& login, const std::string& pass) {
    main.login = login;
    main.pass = pass;
  }
  // Raises a player's balance to n as the server lets it rise, one unit a quarter of an hour.
  void give_balance(const std::string& login, const std::string& pass, int n) {
    std::optional<std::string> own_login = main.login, own_pass = main.pass;
    play_as(login, pass);
    raise_balance_to(n);
    main.login = own_login;
    main.pass = own_pass;
  }
  std::string balance_of(const std::string& login, const std::string& pass) {
    return post("/vexilon/try_load_darkenergy.php", {{"login", login}, {"pass", pass}});
  }
  // A clan founded on the server by its leader, with its entry fee.
  void found_on_server(const std::string& leader, const std::string& pass, const std::string& clan,
                       int fee = 0) {
    Fields account = {{"login", leader}, {"pass", pass}};
    Fields create = account;
    create.emplace_back("clan_name", clan);
    ASSERT_EQ(post("/vexilon/try_create_clan.php", create), "ok");
    Fields tax = account;
    tax.emplace_back("tax", std::to_string(fee));
    ASSERT_EQ(post("/vexilon/try_save_tax.php", tax), "ok");
  }
  void join_on_server(const std::string& login, const std::string& pass, const std::string& clan) {
    ASSERT_EQ(
        post("/vexilon/try_join_clan.php", {{"login", login}, {"pass", pass}, {"clan_name", clan}}),
        "ok");
  }
  std::string clan_record(const std::string& clan) {
    return post("/vexilon/try_load_clan_stats.php",
                {{"login", *main.login}, {"pass", *main.pass}, {"clan_name", clan}});
  }

  // The clan state as the online refresh reads it.
  void read_clan_state() {
    loadClanState(main.login, main.pass);
    loadClanSave(main.login, main.pass);
    loadDarkEnergy(main.login, main.pass);
    deliver();
  }

  // Opens the clan window as its side button does and lets its eight cards come.
  void open_clan_window() { run({"tap laboratory5", "advance 1500"}); }
  // Moves the strip so that the card stands in the middle of the screen, or as near as the
  // strip's ends let it.
  void show(const std::string& card) {
    rt::Obj obj = rt::find_named(card);
    ASSERT_TRUE(obj) << "no card " << card;
    rt::cancel_tweens_of(*bottom_panel);
    bottom_panel->x = W() / 2 - obj->x;
    clamp_panel();
  }
  // A tap on a part of a clan card, its card brought into view first, and what it sends answered.
  void tap_card(int card, const std::string& part) {
    show("clan/" + std::to_string(card));
    run({"tap clan/" + std::to_string(card) + "/" + part});
    deliver();
  }
  void type_into_card(int card, const std::string& text) {
    run({"type clan/" + std::to_string(card) + "/field " + text});
  }
  std::string text_of(const std::string& name) {
    rt::Obj obj = rt::find_named(name);
    return obj ? obj->text() : "<" + name + " missing>";
  }
  bool shows(const std::string& name) { return rt::exists(rt::find_named(name)); }

  // The open alerts as "title|message", oldest first, left open.
  std::vector<std::string> alerts() {
    std::vector<std::string> out;
    for (const rt::AlertInfo& a : rt::open_alerts()) out.push_back(a.title + "|" + a.message);
    return out;
  }
  std::vector<std::string> alert_buttons() {
    std::vector<rt::AlertInfo> open = rt::open_alerts();
    return open.empty() ? std::vector<std::string>{} : open.front().buttons;
  }
  // Presses button k of the oldest alert and lets what it sends be answered.
  void press(int k) {
    ASSERT_TRUE(rt::press_alert(k)) << "no alert to press";
    deliver();
  }
};

}  // namespace vx::test
