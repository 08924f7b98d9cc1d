/*
 * Covers alerts, text fields and opened addresses, through both direct calls and simulated
 * touches. Alerts wait in a queue whose oldest entry is the one answered, and each reports a
 * button number to its handler. The Fields fixture turns input events into strings, so a test can
 * compare the whole sequence that focus, typing and the return key produce.
 */
#include <string>
#include <vector>

#include "tests/runtime/support.h"

namespace vx::rt::test {
namespace {

class Ui : public RuntimeTest {};

// The alert card lives in its own layer; find its parts there.
Obj alert_part(const std::string& name) {
  // Searches depth first, a parent before its children, and gives the first match or null when
  // nothing has that name. It is a std::function held by reference so that it can call itself.
  std::function<Obj(const Obj&)> walk = [&](const Obj& o) -> Obj {
    if (o->name == name) return o;
    for (const Obj& c : o->children())
      if (Obj hit = walk(c)) return hit;
    return nullptr;
  };
  return walk(alert_layer());
}

TEST_F(Ui, AlertsQueueOldestFirstAndReportTheButtonPressed) {
  std::vector<std::string> answers;
  show_alert("Rate me", "Please", {"I like it!", "No"}, [&](int b) { answers.push_back("rate:" + std::to_string(b)); });
  show_alert("Error", "Server not responding.", {"OK"}, [&](int b) { answers.push_back("error:" + std::to_string(b)); });
  // Works on a copy of the queue; the list is fetched again after a press to see the change.
  auto open = open_alerts();
  ASSERT_EQ(open.size(), 2u);
  EXPECT_EQ(open[0].title, "Rate me");
  EXPECT_EQ(open[0].buttons, (std::vector<std::string>{"I like it!", "No"}));
  EXPECT_FALSE(press_alert(3));  // no such button: nothing happens
  // Buttons are numbered from 1, so 2 is "No". The press answers the oldest alert, and "Error"
  // moves to the front.
  EXPECT_TRUE(press_alert(2));
  EXPECT_EQ(answers, (std::vector<std::string>{"rate:2"}));
  ASSERT_EQ(open_alerts().size(), 1u);
  EXPECT_EQ(open_alerts()[0].title, "Error");
  EXPECT_TRUE(press_alert(1));
  EXPECT_EQ(answers, (std::vector<std::string>{"rate:2", "error:1"}));
  EXPECT_TRUE(open_alerts().empty());
  EXPECT_FALSE(press_alert(1));
}

TEST_F(Ui, AnOpenAlertTakesEveryTouchAndItsButtonsArePressedByTouch) {
  int game_touches = 0, chosen = 0;
  Obj game_button = new_rect(270, 480, 540, 960);  // covers the whole screen beneath
  // Counts the touch and claims it in one expression, since the count is above 0 once incremented.
  game_button->touch = [&](const TouchEvent&) { return ++game_touches > 0; };
  show_alert("Meteorites", "Hit meteorites!", {"OK", "Later"}, [&](int b) { chosen = b; });
  Obj later = alert_part("alert/button/2");
  ASSERT_TRUE(later);
  // dispatch_touch takes content coordinates, so the middle of the button is worked out from its
  // content bounds, whatever the card's layout.
  Bounds b = content_bounds(*later);
  Point p{(b.x_min + b.x_max) / 2, (b.y_min + b.y_max) / 2};
  dispatch_touch(Phase::began, 5, 5, 1);  // outside the card
  dispatch_touch(Phase::ended, 5, 5, 1);
  dispatch_touch(Phase::began, p.x, p.y, 1);
  dispatch_touch(Phase::ended, p.x, p.y, 1);
  EXPECT_EQ(chosen, 2);
  EXPECT_EQ(game_touches, 0);
  dispatch_touch(Phase::began, 5, 5, 1);  // no alert now: the game gets it
  EXPECT_EQ(game_touches, 1);
}

TEST_F(Ui, AHandlerMayOpenTheNextAlertAndCancellingReportsZero) {
  int cancelled_with = -1;
  // The new alert is opened while the first is still being answered, so closing the first must not
  // take the second with it.
  show_alert("First", "", {"OK"}, [](int) { show_alert("Second", "", {"OK"}); });
  press_alert(1);
  ASSERT_EQ(open_alerts().size(), 1u);
  EXPECT_EQ(open_alerts()[0].title, "Second");
  // This alert waits behind "Second", so it has to be cancelled by id rather than as the front of
  // the queue. The handler gets 0, which no button uses, and the starting -1 would show that it
  // was never called.
  AlertId id = show_alert("Third", "", {"OK"}, [&](int b) { cancelled_with = b; });
  cancel_alert(id);
  EXPECT_EQ(cancelled_with, 0);
  EXPECT_EQ(open_alerts().size(), 1u);
}

// Creates one field with a "send" key and logs its events as "phase|text|newCharacters".
// Googletest builds a new fixture object for each test, so the log starts empty.
class Fields : public RuntimeTest {
 protected:
  std::vector<std::string> events;
  Obj field;

  void SetUp() override {
    // Has to come first: the field must be created in the fresh runtime, not in one about to be
    // replaced.
    RuntimeTest::SetUp();
    TextFieldOptions o;
    o.x = 200;
    o.y = 100;
    o.placeholder = "write to chat here";
    o.returnKey = "send";
    field = new_text_field(o);
    field->name = "chat_input";
    field->userInput = [this](const InputEvent& e) {
      events.push_back(std::string(input_phase_name(e.phase)) + "|" + e.text + "|" + e.newCharacters);
    };
  }
};

TEST_F(Fields, TouchTypingDeletingAndReturnGiveTheirEvents) {
  dispatch_touch(Phase::began, 200, 100, 1);
  dispatch_touch(Phase::ended, 200, 100, 1);
  keyboard_text("Пр");
  keyboard_text("и");
  keyboard_backspace();  // one Cyrillic letter is two bytes: both go
  keyboard_return();
  // newCharacters holds just what the last input added, so it is empty for the deletion and the
  // submit, while the text part is the field's whole content after the change. Submitting leaves
  // that content in place.
  EXPECT_EQ(events, (std::vector<std::string>{"began||", "editing|Пр|Пр", "editing|При|и", "editing|Пр|",
                                              "submitted|Пр|"}));
  EXPECT_EQ(field->text(), "Пр");
}

TEST_F(Fields, KeyboardMovesBetweenFieldsWithEndedAndBegan) {
  TextFieldOptions o;
  o.isSecure = true;
  Obj pass = new_text_field(o);
  std::vector<std::string> pass_events;
  pass->userInput = [&](const InputEvent& e) { pass_events.push_back(input_phase_name(e.phase)); };
  set_keyboard_focus(field);
  // Typing moves the focus first, so the old field ends and the new one begins before any text
  // arrives. The whole string then counts as one edit, not one per letter.
  type_into(pass, "secret");  // takes the keyboard as typing would
  EXPECT_EQ(events, (std::vector<std::string>{"began||", "ended||"}));
  EXPECT_EQ(pass_events, (std::vector<std::string>{"began", "editing"}));
  EXPECT_EQ(pass->text(), "secret");  // masking only changes how it is drawn
  keyboard_text("!");
  EXPECT_EQ(pass->text(), "secret!");
  pass->removeSelf();
  keyboard_text("?");  // a removed field has no keyboard
  EXPECT_EQ(keyboard_focus(), nullptr);
}

TEST_F(Fields, TheDrawnReturnKeySubmitsOnlyWhileTheFieldHasTheKeyboard) {
  EXPECT_LE(return_key_box(*field).width(), 0);  // no keyboard, no key
  set_keyboard_focus(field);
  // The box is in the field's own coordinates with the origin at its centre, so the right edge is
  // width / 2 and a positive x_min puts the key in the right half.
  Bounds key = return_key_box(*field);
  ASSERT_GT(key.width(), 0);
  EXPECT_LE(key.x_max, field->width / 2);  // inside the field, at its right end
  EXPECT_GT(key.x_min, 0);
  // Converts the key's middle to content coordinates for dispatch_touch; 0 is the field's vertical
  // middle.
  Point on_key = local_to_content(*field, (key.x_min + key.x_max) / 2, 0);
  dispatch_touch(Phase::began, on_key.x, on_key.y, 1);
  dispatch_touch(Phase::ended, on_key.x, on_key.y, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"began||", "submitted||"}));
  // 5 units in from the left edge is well away from the key. The field already has the keyboard,
  // so this touch must add neither a submit nor a second began.
  dispatch_touch(Phase::began, field->x - field->width / 2 + 5, field->y, 1);
  dispatch_touch(Phase::ended, field->x - field->width / 2 + 5, field->y, 1);  // the text part
  EXPECT_EQ(events.size(), 2u);
}

TEST(Urls, OpenedAddressesAreRecordedUntilTaken) {
  // With no opener set, the record is what gets checked. Taking it returns the addresses in order,
  // the space unescaped, and empties the list.
  set_url_opener(nullptr);
  open_url("https://vk.com/vexilon");
  open_url("https://example.org/a b");
  EXPECT_EQ(take_opened_urls(), (std::vector<std::string>{"https://vk.com/vexilon", "https://example.org/a b"}));
  EXPECT_TRUE(take_opened_urls().empty());
}

}  // namespace
}  // namespace vx::rt::test
