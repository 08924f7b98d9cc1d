// The chat and ratings panel: its five modes with their reads and colours, the 5 s reads (and
// the one at 1 s), the guest's reads while logged out, the 2000-byte cut, switching by button,
// arrows and swipe, scrolling, and the input line that posts to the chat.
#include "social_support.h"

namespace vx::test {
namespace {

const rt::Color red{1, 0, 0}, green{0, 1, 0.1}, yellow{1, 1, 0}, light_blue{0, 0.5, 1},
    blue{0, 0, 1};

// Fixture that drives the panel by named taps, raw touches and loop time. The helpers look objects
// up afresh at each call, so no handle is kept across a mode switch.
class ChatPanelTest : public SocialTest {
 protected:
  rt::Obj text() { return rt::find_named("chat_text"); }
  double text_alpha() { return text()->alpha; }
  rt::Color button_colour() { return buttonBye4->fill; }
  // The old text slides out, then the answer's slides in.
  void switch_forward() {
    // The 700 ms leave both slides time to end, because callers check the text's place and alpha
    // straight afterwards.
    run({"tap buttonBye4"});
    deliver();
    advance_answered(700);
  }
  // A finger on the background from one point to another in small moves.
  void drag(rt::Point from, rt::Point to, int steps = 10) {
    // One touch id, 5, runs through began, moved and ended, so the moves belong to a single
    // finger. With 10 steps, a drag from 0.3w to -0.3w moves 0.06w at a time, and the last move
    // lands exactly on the end point.
    run({"touch began " + std::to_string(from.x) + " " + std::to_string(from.y) + " 5"});
    for (int i = 1; i <= steps; ++i) {
      double x = from.x + (to.x - from.x) * i / steps, y = from.y + (to.y - from.y) * i / steps;
      run({"touch moved " + std::to_string(x) + " " + std::to_string(y) + " 5"});
    }
    run({"touch ended " + std::to_string(to.x) + " " + std::to_string(to.y) + " 5"});
    deliver();
    advance_answered(400);
  }
  // Offsets count from the panel's own position, positive to the right and downwards, so drags can
  // be given as shares of the screen.
  rt::Point panel_point(double dx, double dy) {
    rt::Obj panel = rt::find_named("chat_panel");
    return {panel->x + dx, panel->y + dy};
  }
};

TEST_F(ChatPanelTest, ModesReadTheirTextsAndColourTheChatButton) {
  start_against_server();
  make_player("Ann", "pw1");
  // The 2 here and the fee of 5 below come back in the rating, clan and member texts expected
  // further on.
  give_balance("Ann", "pw1", 2);
  found_on_server("Ann", "pw1", "Stars", 5);
  play_as("Ann", "pw1");
  read_clan_state();
  // Posted straight to the server, past the input line, so only a read by the panel can bring the
  // message in.
  ASSERT_EQ(
      post("/chat/try_save.php", {{"login", "Ann"}, {"pass", "pw1"}, {"message", "hello all"}}),
      "ok");
  EXPECT_EQ(chat_mode, 1);
  EXPECT_EQ(button_colour(), green);
  // Five seconds take in a timed read; the 400 ms after its answer let the text fade in to full
  // alpha.
  advance(5000);
  deliver();
  advance_answered(400);
  EXPECT_EQ(text()->text(), "Ann [Stars]: hello all");
  EXPECT_EQ(text_alpha(), 1);

  struct Mode {
    int mode;
    rt::Color colour;
    std::string text;
  };
  // Listed in the order the forward switch visits them from mode 1; the loop taps once per row, so
  // reordering rows breaks the test.
  const Mode modes[] = {
      {2, yellow, "Players rating (dark energy):\n1. Ann 2"},
      {3, light_blue, "Clans:\n1. Stars: 1 members, entry fee 5"},
      {4, blue, "Clan member list:\n1. Ann 2 (leader)"},
  };
  for (const Mode& m : modes) {
    switch_forward();
    EXPECT_EQ(chat_mode, m.mode);
    EXPECT_EQ(button_colour(), m.colour) << m.mode;
    EXPECT_EQ(text()->text(), m.text) << m.mode;
    EXPECT_EQ(text_alpha(), 1) << m.mode;
    // The slides move the text sideways, so its x must return to rest. On a 400 by 800 screen that
    // is -0.425 * 400 = -170.
    EXPECT_NEAR(text()->x, -0.425 * std::min(W(), H()), 1e-9) << "back at the centre";
  }
  // The fourth switch from the chat hides the panel; the next brings the chat back.
  switch_forward();
  // Forward goes 1, 2, 3, 4, 0 and then 1 again.
  EXPECT_EQ(chat_mode, 0);
  EXPECT_EQ(button_colour(), red);
  EXPECT_EQ(rt::find_named("chat_background")->alpha, 0);
  EXPECT_EQ(text_alpha(), 0);
  switch_forward();
  EXPECT_EQ(chat_mode, 1);
  EXPECT_EQ(button_colour(), green);
  EXPECT_EQ(text()->text(), "Ann [Stars]: hello all");
  EXPECT_EQ(rt::find_named("chat_background")->alpha, 1);
  EXPECT_TRUE(alerts().empty());
}

TEST_F(ChatPanelTest, ReadsComeAtOneSecondAndEveryFiveAsTheGuestWhileLoggedOut) {
  ScriptedPeer peer([](const ScriptedPeer::Request&) { return std::string("Guest chat line"); });
  use_port(peer.port());
  start_game();
  advance(999);
  deliver();
  EXPECT_TRUE(peer.requests().empty());
  // 999 + 35 = 1034 ms: just past the one-second mark, with room for the frame in which the timer
  // fires.
  advance(35);
  deliver();
  ASSERT_EQ(peer.requests().size(), 1u);
  EXPECT_EQ(peer.requests()[0].path, "/chat/try_load.php");
  EXPECT_EQ(peer.requests()[0].body, "login=Guest&pass=427");
  EXPECT_EQ(text()->text(), "Guest chat line");
  for (int read = 1; read <= 3; ++read) {
    // Advancing to an absolute time keeps the time spent in deliver() from adding up: the second
    // pass stops at 10035 ms whatever the first one took.
    advance(5000.0 * read + 35 - rt::now_ms());
    deliver();
    EXPECT_EQ(peer.requests().size(), 1u + read) << "at " << rt::now_ms();
  }
  // A player in a clan sends the clan's name with every read.
  play_as("Ann", "pw1");
  main.clan = std::string("Stars");
  run({"tap chat_right"});
  deliver();
  EXPECT_EQ(peer.requests().back().path, "/vexilon/try_load_rating.php");
  EXPECT_EQ(peer.requests().back().body, "login=Ann&pass=pw1&clan_name=Stars");
  size_t before = peer.requests().size();
  // From mode 2, three steps back visit 1, 0 and 4. Modes 1 and 4 each send a read and 0 sends
  // none, hence two more requests, the members' list last.
  for (int i = 0; i < 3; ++i) run({"tap chat_left"});
  deliver();
  EXPECT_EQ(chat_mode, 4);
  EXPECT_EQ(peer.requests().size(), before + 2) << "the hidden mode reads nothing";
  EXPECT_EQ(peer.requests().back().path, "/vexilon/try_load_clan_rating.php");

  // Outside a clan the members' mode shows its own text and asks for nothing.
  main.clan = false;
  before = peer.requests().size();
  loadChat();
  advance_answered(700);  // the text of the last switch slides out first
  EXPECT_EQ(peer.requests().size(), before);
  EXPECT_EQ(text()->text(), "Clan member list:\nYou have not joined any clan yet.");
  EXPECT_EQ(text_alpha(), 1);
  // Long enough for a timed read to fall due, which must stay silent too.
  run({"advance 5000"});
  EXPECT_EQ(peer.requests().size(), before);
}

TEST_F(ChatPanelTest, GuestReadsOfARealServerShowTheChatAndTheRatings) {
  start_against_server();
  make_player("Ann", "pw1");
  // give_balance() puts the previous login back when done, so the game itself is still logged out
  // for the reads below.
  give_balance("Ann", "pw1", 3);
  ASSERT_EQ(post("/chat/try_save.php", {{"login", "Ann"}, {"pass", "pw1"}, {"message", "hi"}}),
            "ok");
  advance(5000);
  deliver();
  EXPECT_FALSE(logged_in());
  EXPECT_EQ(text()->text(), "Ann: hi");
  switch_forward();
  EXPECT_EQ(text()->text(), "Players rating (dark energy):\n1. Ann 3");
  switch_forward();
  EXPECT_EQ(text()->text(), "Clans:\nNo clans yet.");
}

TEST_F(ChatPanelTest, AnAnswerShowsItsFirstTwoThousandBytesAndAShortOneDoesNotFadeIn) {
  std::string answer;
  // The peer holds a reference to answer, so each assignment below changes what the next read
  // receives; answer is declared first and so outlives the peer.
  ScriptedPeer peer([&answer](const ScriptedPeer::Request&) { return answer; });
  use_port(peer.port());
  start_game();
  answer = std::string(5000, 'x');
  advance(1100);
  deliver();
  advance(400);
  EXPECT_EQ(text()->text(), std::string(2000, 'x'));
  // A character the cut would break in two stays out.
  answer = std::string(1999, 'y') + "ё and more";
  loadChat();
  deliver();
  // The letter takes two bytes in UTF-8, so 1999 + 2 = 2001 and a cut at 2000 would keep half of
  // it. The whole letter goes and 1999 bytes remain.
  EXPECT_EQ(text()->text(), std::string(1999, 'y'));

  answer = "tiny";
  switch_forward();
  EXPECT_EQ(text()->text(), "tiny");
  // The switch has faded the old text out and the four-byte answer starts no fade, so alpha stays
  // at 0 although the text is set.
  EXPECT_EQ(text_alpha(), 0) << "ten bytes or fewer set the text without fading it in";
  // Twelve bytes are above the limit of ten, so a plain reload in the same mode brings the alpha
  // back.
  answer = "twelve bytes";
  loadChat();
  deliver();
  advance_answered(400);
  EXPECT_EQ(text_alpha(), 1);
}

TEST_F(ChatPanelTest, AnAnswerForAnotherModeIsDropped) {
  // Echoing the path shows which read supplied the text on the panel.
  ScriptedPeer peer([](const ScriptedPeer::Request& r) { return "the text of " + r.path; });
  use_port(peer.port());
  start_game();
  advance(1100);  // the first read is in flight
  // The tap must come before any deliver(): the chat's answer is then still outstanding when the
  // mode becomes 2, and both answers arrive together.
  run({"tap buttonBye4"});
  deliver();
  advance(400);
  EXPECT_EQ(chat_mode, 2);
  EXPECT_EQ(text()->text(), "the text of /vexilon/try_load_rating.php");
}

TEST_F(ChatPanelTest, ArrowsAndSwipesSwitchAndADragScrollsTheText) {
  ScriptedPeer peer([](const ScriptedPeer::Request&) {
    std::string lines;
    for (int i = 1; i <= 60; ++i) lines += "line " + std::to_string(i) + "\n";
    return lines;
  });
  use_port(peer.port());
  start_game();
  advance(1500);
  deliver();
  // Back from 1 gives 0 and then 4, so the backward cycle wraps as well; two steps right return to
  // 1.
  run({"tap chat_left"});
  EXPECT_EQ(chat_mode, 0);
  run({"tap chat_left"});
  EXPECT_EQ(chat_mode, 4);
  run({"tap chat_right", "tap chat_right"});
  EXPECT_EQ(chat_mode, 1);
  deliver();
  advance(400);

  double w = W();
  drag(panel_point(0.3 * w, 0), panel_point(-0.3 * w, 0));
  EXPECT_EQ(chat_mode, 2) << "more than half the width to the left: forward";
  drag(panel_point(-0.3 * w, 0), panel_point(0.3 * w, 0));
  EXPECT_EQ(chat_mode, 1) << "to the right: backward";
  // The finger travels 0.6w across, enough for a swipe, but also 0.21 of the height, just over the
  // fifth allowed.
  drag(panel_point(0.3 * w, -0.1 * VH()), panel_point(-0.3 * w, 0.11 * VH()));
  EXPECT_EQ(chat_mode, 1) << "a fifth of the height up or down is no swipe";
  drag(panel_point(0.2 * w, 0), panel_point(-0.2 * w, 0));
  EXPECT_EQ(chat_mode, 1) << "less than half the width is no swipe";

  double rest = text()->y;
  drag(panel_point(0, 0.1 * VH()), panel_point(0, -0.1 * VH()));
  EXPECT_NEAR(text()->y, rest - 0.2 * VH(), 1e-9) << "the text follows the finger up";
  // 0.15 of the height down from an offset of -0.2 leaves -0.05.
  drag(panel_point(0, -0.1 * VH()), panel_point(0, 0.05 * VH()));
  EXPECT_NEAR(text()->y, rest - 0.05 * VH(), 1e-9);
  // Another 0.2 down would give +0.15, so the text is held at its rest, compared exactly here.
  drag(panel_point(0, -0.1 * VH()), panel_point(0, 0.1 * VH()));
  EXPECT_EQ(text()->y, rest) << "never below its rest";
  // Scrolled away again first, or the check after the switch would pass without any reset.
  drag(panel_point(0, 0.1 * VH()), panel_point(0, -0.1 * VH()));
  run({"tap chat_right"});
  EXPECT_EQ(text()->y, rest) << "a switch brings it back";
  EXPECT_EQ(rt::get_path("global.touches_down"), 0) << "every finger was counted and let go";
}

TEST_F(ChatPanelTest, TheInputLinePostsAsTypedAndReadsTheChatAtOnce) {
  start_against_server();
  run({"tap chat_input"});
  EXPECT_EQ(alerts(), std::vector<std::string>{"Error|Log in, please."});
  // Closing the first alert means the single one found after the submit is a new one with the same
  // words.
  press(1);
  run({"type chat_input hello", "submit chat_input"});  // the field has the keyboard by now
  EXPECT_EQ(alerts(), std::vector<std::string>{"Error|Log in, please."});
  rt::clear_alerts();

  make_player("Ann", "pw1");
  play_as("Ann", "pw1");
  // These characters have a meaning in a form body: a bare & would end the field and a bare +
  // would read as a space. The text survives only if it is escaped.
  const std::string message = "a+b=c & 100% sure";
  run({"type chat_input " + message, "submit chat_input"});
  EXPECT_EQ(text_of("chat_input"), "") << "emptied when sent";
  deliver();
  advance(400);
  EXPECT_EQ(text()->text(), "Ann: " + message) << "read at once, not at the next tick";

  // Within the server's two seconds a second post is refused; the send button acts like the
  // return key.
  run({"type chat_input again", "tap chat_send"});
  deliver();
  EXPECT_EQ(alerts(), std::vector<std::string>{"error|Send message error. Try to relogin."});
  // The field is emptied even when the server refuses the message.
  EXPECT_EQ(text_of("chat_input"), "");
}

TEST_F(ChatPanelTest, TheSendButtonShrinksToFourFifthsWhilePressed) {
  start_against_server();
  rt::Obj send = rt::find_named("chat_send");
  double rest = send->xScale;
  rt::Point c = centre(send);
  // Touches are dispatched by hand, since the size has to be read between press and release.
  rt::dispatch_touch(rt::Phase::began, c.x, c.y, 4);
  EXPECT_NEAR(send->xScale, 0.8 * rest, 1e-9);
  rt::dispatch_touch(rt::Phase::ended, c.x, c.y, 4);
  EXPECT_EQ(send->xScale, rest);
  // The release still counts as a tap, and sending while logged out raises the alert.
  EXPECT_EQ(alerts(), std::vector<std::string>{"Error|Log in, please."});
}

TEST_F(ChatPanelTest, AFailedReadLeavesTheTextAndAFailedPostSaysSo) {
  start_against_server();
  advance(5000);
  deliver();
  std::string shown = text()->text();
  ASSERT_EQ(shown, "No messages yet.");
  // From here requests fail to connect. The timed read stays quiet about it and keeps the old
  // text, while a post raises an alert.
  use_closed_port();
  advance(5000);
  deliver();
  EXPECT_EQ(text()->text(), shown);
  EXPECT_TRUE(alerts().empty());
  // Ann was not registered on this server, which does not matter because the post gets no answer.
  play_as("Ann", "pw1");
  sendChat(main.login, main.pass, std::string("hello"));
  deliver();
  EXPECT_EQ(alerts(),
            std::vector<std::string>{"Error|Server not responding. Check Internet connection."});
}

}  // namespace
}  // namespace vx::test
