// The web window through the driver's commands, on the whole game against a real server: its
// seven cards with their texts and fields, registering, logging in and out through the cards,
// the cards that need an account, the reset card, the bars, and the Russian texts.
#include "online_support.h"
#include "runtime/credentials.h"
#include "runtime/system.h"

namespace vx::test {
namespace {

using rt::Json;

// Plays the web window as a user would, through text commands that name objects by path, such as
// web/2/field1 for the second card's first field, and reads back texts, alerts and game state.
// SetUp puts a real server behind the game; three tests call use_port or use_closed_port before
// open_window, so their game starts against a scripted or a closed port instead. A tap and its
// answer are separate steps: press joins them through deliver, while a test that checks the moment
// between runs the tap itself. Alerts come back as "title|message".
class WebWindowTest : public OnlineGameTest {
 protected:
  void SetUp() override {
    OnlineGameTest::SetUp();
    start_server();
  }
  // The game started, settled after its layout pass, with the web window open.
  void open_window(const char* locale = "en_US") {
    // The locale is set before the game starts, so that the window's texts are built in that
    // language.
    rt::set_preferred_language_from_locale(locale);
    start_game();
    run({"advance 2000", "tap laboratory6", "advance 1000"});
  }
  static Json find(const std::string& name) { return rt::run_command_line("find " + name); }
  static std::string text(const std::string& name) { return find(name)["text"]; }
  // The type command takes the rest of its line as the text, so a value may hold spaces and signs:
  // the chat test types "1+1=2 & 100% sure" without quotes.
  void type_pair(int card, const std::string& login, const std::string& pass) {
    run({"type web/" + std::to_string(card) + "/field1 " + login,
         "type web/" + std::to_string(card) + "/field2 " + pass});
  }
  // Taps a card's button and lets the server answer.
  void press(int card) {
    // A changed label or a question shows right after the tap; an alert about the server's answer
    // needs the deliver that follows.
    run({"tap web/" + std::to_string(card) + "/button"});
    deliver();
  }
  static std::string status(int card) { return text("web/" + std::to_string(card) + "/status"); }
  static std::string label(int card) { return text("web/" + std::to_string(card) + "/label"); }
};

TEST_F(WebWindowTest, SevenCardsAlongTheTopWithTheirTextsAndFields) {
  open_window();
  // The texts are compared exactly, with the leading space that every label but "Log in" carries.
  const char* labels[] = {" Create", "Log in", " Save", " Load", " Send", " Reset", " Activate"};
  for (int k = 1; k <= 7; ++k) {
    std::string card = "web/" + std::to_string(k);
    ASSERT_TRUE(find(card)["exists"]) << card;
    EXPECT_LT(find(card)["y"].get<double>(), rt::visible_height() / 2) << card;
    EXPECT_EQ(label(k), labels[k - 1]);
    // Cards 1 to 5 show the account's state. Cards 6 and 7, reset and promo code, work without an
    // account, so their line is empty.
    EXPECT_EQ(status(k), k <= 5 ? "Please, log in" : "") << card;
    EXPECT_TRUE(find(card + "/help")["exists"]) << card;
  }
  EXPECT_EQ(text("web/1/help"),
            "Make account to save and load your progress from the server. Only "
            "letters and numbers allowed");
  for (int k : {1, 2}) {
    std::string card = "web/" + std::to_string(k);
    EXPECT_EQ(text(card + "/field1"), "login");
    EXPECT_EQ(text(card + "/field2"), "");
    // The secure flag and the placeholder are read from the object itself. The password starts
    // empty with "pass" as a mere placeholder, while the login field really holds the text
    // "login".
    rt::Obj password = rt::find_named(card + "/field2");
    ASSERT_TRUE(password);
    EXPECT_TRUE(password->isSecure);
    EXPECT_EQ(password->placeholder, "pass");
  }
  EXPECT_EQ(text("web/5/field1"), "");
  EXPECT_EQ(text("web/7/field1"), "enter code here");
  EXPECT_FALSE(find("web/3/field1")["exists"]);
  EXPECT_FALSE(find("web/6/field1")["exists"]);

  // The login field's return key leads on to the password; the password's closes the keyboard.
  run({"type web/2/field1 Ann42", "submit web/2/field1"});
  EXPECT_EQ(rt::keyboard_focus(), rt::find_named("web/2/field2"));
  run({"submit web/2/field2"});
  EXPECT_EQ(rt::keyboard_focus(), nullptr);
}

TEST_F(WebWindowTest, RegisteringAndLoggingInThroughTheCards) {
  open_window();
  // The password holds the signs that structure a form body: sent raw, "&" would end the value at
  // "a+b=c" and "+" would be read as a space.
  type_pair(1, "Ann42", "a+b=c&d%e");
  press(1);
  EXPECT_EQ(take_alerts(),
            std::vector<std::string>{"ok|You created account successfully. Now you can log in."});
  // The status lines get 600 ms of game time to catch up before they are read.
  run({"advance 600"});
  EXPECT_EQ(status(1), "Please, log in") << "registering does not log in";

  // A refused log-in: the label turned at once, the status line tells the truth.
  type_pair(2, "Ann42", "wrong");
  // Tapped without press, so that the label is read before the server's refusal is delivered.
  run({"tap web/2/button"});
  EXPECT_EQ(label(2), "Log out");
  deliver();
  EXPECT_EQ(take_alerts(), std::vector<std::string>{"error|Wrong login or password."});
  run({"advance 600"});
  EXPECT_EQ(status(2), "Please, log in");
  // The label keeps "Log out" even after the refusal, so on this card it does not tell whether an
  // account is logged in; the status line does.
  EXPECT_EQ(label(2), "Log out");

  // The next tap tries again, with the password as typed.
  type_pair(2, "Ann42", "a+b=c&d%e");
  press(2);
  EXPECT_EQ(take_alerts(),
            std::vector<std::string>{
                "ok|You logged in successfully. Now you can save and load from server."});
  EXPECT_EQ(main.pass, "a+b=c&d%e");
  // A successful log-in leaves the password in two places, the game's state and the credential
  // store. The log-out test checks that both are cleared.
  EXPECT_EQ(rt::credential_get("pass"), "a+b=c&d%e");
  run({"advance 600"});
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(status(k), "Logged as 'Ann42'") << k;
  EXPECT_EQ(status(6), "");
}

TEST_F(WebWindowTest, AnUntouchedLogInCardSendsLoginAndAnEmptyPassword) {
  ScriptedPeer peer([](const ScriptedPeer::Request&) { return "no"; });
  use_port(peer.port());
  open_window();
  press(2);
  std::vector<std::string> bodies;
  // Other requests may reach the peer too, so the bodies are picked by path. Comparing the whole
  // list also proves that one tap sent exactly one log-in.
  for (const ScriptedPeer::Request& r : peer.requests())
    if (r.path == "/vexilon/try_login.php") bodies.push_back(r.body);
  EXPECT_EQ(bodies, std::vector<std::string>{"login=login&pass="});
  EXPECT_EQ(take_alerts(), std::vector<std::string>{"error|Wrong login or password."});
}

TEST_F(WebWindowTest, CardsThatNeedAnAccountAskForOne) {
  open_window();
  // Save and load stop at an alert without an account. Its title is "Error", where a refused
  // log-in has "error", and the comparison tells them apart.
  for (int k : {3, 4}) {
    press(k);
    EXPECT_EQ(take_alerts(), std::vector<std::string>{"Error|Log in, please."}) << k;
  }
}

TEST_F(WebWindowTest, TheChatCardPostsAsTypedAndEmptiesItsField) {
  open_window();
  // Without an account the post is refused and "hello" stays in the field; the field is emptied
  // once a post goes out for an account.
  run({"type web/5/field1 hello"});
  press(5);
  EXPECT_EQ(take_alerts(), std::vector<std::string>{"Error|Log in, please."});
  EXPECT_EQ(text("web/5/field1"), "hello");

  log_in_as("Ann42", "pw1");
  run({"type web/5/field1 1+1=2 & 100% sure"});
  press(5);
  EXPECT_EQ(text("web/5/field1"), "");
  // Without this step the second post would fall within the limit, and the search for it below
  // would fail.
  advance_server_clock(3000);  // the server takes one post in 2 s from an account
  run({"type web/5/field1 again, by the return key", "submit web/5/field1"});
  deliver();
  EXPECT_EQ(text("web/5/field1"), "");
  EXPECT_TRUE(take_alerts().empty());
  // Reads the chat straight from the server, so a text that the game merely showed would not pass.
  // The signs "+", "&" and "%" must survive the trip.
  std::string chat = post("/chat/try_load.php", {{"login", "Ann42"}, {"pass", "pw1"}});
  EXPECT_NE(chat.find("1+1=2 & 100% sure"), std::string::npos) << chat;
  EXPECT_NE(chat.find("again, by the return key"), std::string::npos) << chat;
}

TEST_F(WebWindowTest, ThePromoCardSendsItsCode) {
  ScriptedPeer peer([](const ScriptedPeer::Request&) { return "no"; });
  use_port(peer.port());
  open_window();
  // The typed code replaces the field's first text, "enter code here", so the body carries
  // GIFT2024 alone.
  run({"type web/7/field1 GIFT2024"});
  press(7);
  std::vector<std::string> bodies;
  for (const ScriptedPeer::Request& r : peer.requests())
    if (r.path == "/vexilon/try_load_promo_code.php") bodies.push_back(r.body);
  EXPECT_EQ(bodies, std::vector<std::string>{"code=GIFT2024"});
}

TEST_F(WebWindowTest, LogOutErasesTheDeviceButNotTheServerCopy) {
  open_window();
  log_in_as("Ann42", "pw1");
  // The password and the login are stored by hand, so that the checks for their absence after the
  // log-out have something to find gone.
  ASSERT_TRUE(rt::credential_set("pass", "pw1"));
  saveData("login", "Ann42");
  main.energyNumber = 5000;
  main.t_ships[3] = 2;
  main.achievPirate = true;
  saveData("achievPirate", 1);
  // The save must come before the log-out: the server's copy of 5000 energy and t_ships[3] of 2 is
  // what the load at the end brings back over the device's zeros.
  press(3);
  EXPECT_EQ(take_alerts(),
            std::vector<std::string>{
                "ok|You successfully saved progress. Now you can restore it on any device."});
  // Going to laboratory2 and back makes the window build its cards again, this time with an
  // account logged in.
  run({"tap laboratory2", "advance 1000", "tap laboratory6", "advance 1000"});
  EXPECT_EQ(label(2), "Log out") << "a card built while logged in offers the log-out";

  run({"tap web/2/button"});
  std::vector<rt::AlertInfo> asked = rt::open_alerts();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, "Realy?");
  EXPECT_EQ(asked[0].message,
            "If you log out, all your progress on this device will be erased. Continue?");
  EXPECT_EQ(asked[0].buttons, (std::vector<std::string>{"Erase all and logout", "No!"}));
  // Alert buttons count from 1 in the order listed, so 2 is "No!" and 1 confirms.
  run({"press-alert 2"});
  EXPECT_TRUE(logged_in());
  EXPECT_EQ(main.energyNumber, 5000);

  run({"tap web/2/button", "press-alert 1"});
  EXPECT_FALSE(main.login);
  EXPECT_FALSE(main.pass);
  EXPECT_FALSE(rt::credential_get("pass"));
  EXPECT_FALSE(doc("login"));
  EXPECT_EQ(main.energyNumber, 0);
  EXPECT_EQ(main.t_ships[3], 0);
  EXPECT_FALSE(main.achievPirate);
  // The login record is gone, but the achievement's record stays and reads "0": it is overwritten,
  // not removed.
  EXPECT_EQ(doc("achievPirate"), "0");
  EXPECT_EQ(label(2), "Log in");
  EXPECT_TRUE(find("reset_flash")["exists"]);
  deliver();
  EXPECT_TRUE(take_alerts().empty()) << "logging out never asks the server";

  // The server kept the progress: logging in again and loading brings it back.
  type_pair(2, "Ann42", "pw1");
  press(2);
  EXPECT_EQ(take_alerts(),
            std::vector<std::string>{
                "ok|You logged in successfully. Now you can save and load from server."});
  press(4);
  EXPECT_EQ(take_alerts(), std::vector<std::string>{"ok|Progress successfully loaded."});
  EXPECT_EQ(main.energyNumber, 5000);
  EXPECT_EQ(main.t_ships[3], 2);
  EXPECT_TRUE(main.achievPirate);
}

TEST_F(WebWindowTest, TheResetCardAsksFirst) {
  open_window();
  // No account is logged in here: the reset works on the device's own progress.
  main.energyNumber = 500;
  run({"tap web/6/button"});
  std::vector<rt::AlertInfo> asked = rt::open_alerts();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, "Realy?");
  EXPECT_EQ(asked[0].message, "Do you REALY want to clear all your progress on this device?");
  EXPECT_EQ(asked[0].buttons, (std::vector<std::string>{"Erase it", "No!"}));
  run({"press-alert 2"});
  EXPECT_EQ(main.energyNumber, 500);
  run({"tap web/6/button", "press-alert 1"});
  EXPECT_EQ(main.energyNumber, 0);
  EXPECT_TRUE(find("reset_flash")["exists"]);
}

// The bar grows across the button in the card's time and snaps back; it follows no request.
TEST_F(WebWindowTest, BarsShowTheTapWasTaken) {
  // With nothing listening on the port, no answer can move or stop a bar; the advanced time alone
  // does.
  use_closed_port();
  open_window();
  double full = find("web/1/button")["width"].get<double>();
  // Pairs of a card and the full run of its bar in ms. Card 6 is left out because its bar stays at
  // zero, which is checked after the loop.
  const std::pair<int, double> cards[] = {{1, 3000}, {2, 1000}, {3, 3000},
                                          {4, 3000}, {5, 1000}, {7, 3000}};
  for (const auto& [card, ms] : cards) {
    std::string bar = "web/" + std::to_string(card) + "/bar";
    run({"tap web/" + std::to_string(card) + "/button", "advance " + number_text(ms / 2)});
    double half = find(bar)["width"].get<double>();
    // At half time, 1500 of 3000 ms for card 1, the bar must be half as wide as the button, give
    // or take 6 percent of the full width.
    EXPECT_NEAR(half, full / 2, full * 0.06) << bar;
    // Card 1 has now run 1500 + 1600 = 3100 ms, 100 past its end.
    run({"advance " + number_text(ms / 2 + 100)});
    EXPECT_EQ(find(bar)["width"], 0) << bar << " snapped back";
    // Save and load, for instance, leave a "Log in, please." alert, which must not stay open into
    // the next card's tap.
    rt::clear_alerts();
  }
  run({"tap web/6/button"});
  rt::clear_alerts();
  run({"advance 100"});
  EXPECT_EQ(find("web/6/bar")["width"], 0) << "the reset card's bar does not run";

  // At 2900 ms the code still stands; at 3100 the bar's 3000 ms are over and the field is back to
  // its first text, though no answer came.
  run({"type web/7/field1 GIFT2024", "tap web/7/button", "advance 2900"});
  EXPECT_EQ(text("web/7/field1"), "GIFT2024");
  run({"advance 200"});
  EXPECT_EQ(text("web/7/field1"), "enter code here");
}

TEST_F(WebWindowTest, RussianTexts) {
  open_window("ru_RU");
  const char* labels[] = {" Создать", "Войти",  " Сохранить",   " Загрузить",
                          " Послать", " Сброс", " Активировать"};
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(label(k), labels[k - 1]);
  EXPECT_EQ(status(1), "Пожалуйста, войдите в аккаунт");
  EXPECT_EQ(text("web/6/help"),
            "Сбросить прогресс - ваше текущее сохранение на устройстве будет полностью "
            "аннулировано");
  press(3);
  // The alert's title stays "Error" in Russian too; the message is what gets translated.
  EXPECT_EQ(take_alerts(), std::vector<std::string>{"Error|Пожалуйста, войдите в свой аккаунт."});
  run({"tap web/6/button"});
  // An assertion that ends the test, because indexing an empty list below would be undefined
  // behaviour.
  ASSERT_EQ(rt::open_alerts().size(), 1u);
  EXPECT_EQ(rt::open_alerts()[0].title, "Точно?");
  EXPECT_EQ(rt::open_alerts()[0].buttons, (std::vector<std::string>{"Удалить всё", "Нет!"}));
  rt::clear_alerts();

  log_in_as("Ann42", "pw1");
  run({"advance 600"});
  EXPECT_EQ(status(3), "Залогинен как 'Ann42'");
  run({"tap web/2/button"});
  ASSERT_EQ(rt::open_alerts().size(), 1u);
  EXPECT_EQ(
      rt::open_alerts()[0].message,
      "Если вы выйдите из аккаунта, то весь прогресс на устройстве БУДЕТ ОБНУЛЁН! Вы уверены?");
  EXPECT_EQ(rt::open_alerts()[0].buttons,
            (std::vector<std::string>{"Удалить всё и выйти", "Нет!"}));
  // The language must outlast the erasing: the label set by the log-out is still Russian.
  run({"press-alert 1"});
  EXPECT_EQ(label(2), "Войти");
}

}  // namespace
}  // namespace vx::test
