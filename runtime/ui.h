// Native-style user interface, drawn by the runtime itself: alerts, one-line text fields and
// opening a web address.
//
// Design decisions:
// - Alerts are modal cards over the whole screen, above the stage; the game goes on running
//   beneath (timers, tweens). Open alerts queue: the oldest is shown and takes every touch;
//   pressing one of its buttons closes it and calls its handler with the button's 1-based index
//   on the event thread, after which the next one shows.
// - A text field is a display object (Kind::text_field) placed by the game like any other. A
//   touch on it gives it the keyboard (began); typed text gives editing events, the return key
//   submitted, losing the keyboard ended. Its text is plain UTF-8; isSecure only changes how it
//   is drawn.
// - Opened web addresses go to the system browser in the window backend and are recorded in
//   the headless one (the driver's `urls`).
// - Event thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/display.h"

namespace vx::rt {

// ---- Alerts -----------------------------------------------------------------------------------
using AlertId = int;  // 0 is never an alert
// Called with the pressed button's index (1-based), or 0 when the alert was cancelled.
using AlertHandler = std::function<void(int button)>;

struct AlertInfo {
  AlertId id = 0;
  std::string title;
  std::string message;
  std::vector<std::string> buttons;
};

AlertId show_alert(const std::string& title, const std::string& message,
                   const std::vector<std::string>& buttons, AlertHandler handler = nullptr);
void cancel_alert(AlertId id);              // closes it; its handler gets 0
std::vector<AlertInfo> open_alerts();       // oldest first
bool press_alert(int button);               // presses a button (1-based) of the oldest alert
Obj alert_layer();                          // the group the alert cards are drawn in
void clear_alerts();                        // drops every alert without calling handlers
void sync_alert_layer();                    // lays out the card of the alert shown (renderer)

// ---- Text fields ------------------------------------------------------------------------------
enum class InputPhase { began, editing, submitted, ended };

struct InputEvent {
  InputPhase phase = InputPhase::began;
  std::string text;           // the field's text after this event
  std::string newCharacters;  // editing: what was typed (empty for a deletion)
  Obj target;                 // the field
};

struct TextFieldOptions {
  double x = 0, y = 0;              // centre
  double width = 200, height = 40;
  double fontSize = 18;
  std::string placeholder;
  bool isSecure = false;
  std::string returnKey = "done";
  bool hasBackground = true;
  Color textColor{0, 0, 0, 1};      // the field's fill is its text colour
  Obj parent;
};
Obj new_text_field(const TextFieldOptions& options);

void set_keyboard_focus(const Obj& field);  // nullptr: no field has the keyboard
Obj keyboard_focus();
// The return key drawn at the right end of the field that has the keyboard, labelled with its
// returnKey, in the field's own coordinates; an empty box when the field has no keyboard.
// Pressing it submits the field, as the key of a phone's keyboard would.
Bounds return_key_box(const Object& field);
double return_key_font_size(const Object& field);  // size of the key's label

// Keyboard side (backends, driver): act on the field that has the keyboard.
void keyboard_text(const std::string& utf8);  // typed characters
void keyboard_backspace();                    // deletes the last character
void keyboard_return();                       // the return key
// Driver side: replaces the field's text as typing would (began first if it lacks the
// keyboard, then one editing event); submits it.
void type_into(const Obj& field, const std::string& text);
void submit(const Obj& field);

// ---- Web addresses ----------------------------------------------------------------------------
void open_url(const std::string& address);
std::vector<std::string> take_opened_urls();  // headless: opened since the last call
// Backend side: what opening does (the window backend passes SDL_OpenURL); unset it records.
void set_url_opener(std::function<void(const std::string&)> opener);

const char* input_phase_name(InputPhase phase);  // "began", "editing", "submitted", "ended"

}  // namespace vx::rt
