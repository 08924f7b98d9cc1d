// The card toolkit: the parts every card of the bottom panel is built from — the card with its
// frame at the next slot, texts and pictures, the help mark, the star, the cross, the action
// button with its progress bar, text fields — and the press rule every control of the game
// follows. A kind of card is then a table of places plus its texts and actions.
//
// Design decisions:
// - A card is a group in `bottom_panel` (the strip current when it is made), named KIND/KEY and
//   placed at the next slot (next_card_slot). Its parts are named KIND/KEY/PART and placed
//   relative to the card's centre. Cards stand on the strip's bottom edge; the web and clan
//   windows' cards on its top edge.
// - What a card remembers lives in its tag and goes with the card: controls and refreshes reach
//   it through weak handles, and a refresh stops by itself once its card is gone.
// - Controls act on the release of a touch that began on them, and never claim a touch: the
//   strip still drags when a finger starts on a control, and the touch counter sees every
//   finger. A control that shrinks while pressed stands up again when the finger is lifted,
//   wherever that is.
// - Everything runs on the event thread.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "runtime/display.h"
#include "runtime/touch.h"
#include "runtime/ui.h"
#include "screen/bottom_panel.h"

namespace vx {

// ---- The card -----------------------------------------------------------------------------------

struct CardLook {
  double width, height;  // the card's size
  rt::Color fill;        // inside the frame
  rt::Color stroke;      // the frame's 2 px outline
};

// "ship", "lab", ...: the KIND of the cards' names.
const char* card_kind_name(CardKind kind);
// The card KIND/KEY with its frame at the next slot of the strip.
rt::Obj new_card(CardKind kind, int key, const CardLook& look);
// KIND/KEY/PART of a part of `card`.
std::string part_name(const rt::Obj& card, const char* part);

// ---- Texts and pictures -------------------------------------------------------------------------

// A centred text of the card in the regular font; `part` null leaves it unnamed.
rt::Obj card_text(const rt::Obj& card, const char* part, const std::string& text, rt::Point at,
                  double size);
// Sets a wrapped text and lowers its font from `size` (to half of it at the most) until it fits
// the box; long Russian texts need it.
void fit_text(const rt::Obj& text, const std::string& content, double box_width, double box_height,
              double size);
// Scales a picture uniformly so that its longer side becomes `side`.
void fit_image(const rt::Obj& image, double side);
// A picture of the card, its longer side `side`; `part` null leaves it unnamed.
rt::Obj card_image(const rt::Obj& card, const char* part, const std::string& path, rt::Point at,
                   double side);
// The help mark "images/question.png" at half opacity; a tap shows the help.
rt::Obj add_help_mark(const rt::Obj& card, rt::Point at, double side,
                      std::function<void()> show_help);
// The star "images/littlestar.png"; a tap calls on_tap. Its colour is the card's to paint.
rt::Obj add_star(const rt::Obj& card, rt::Point at, double side, std::function<void()> on_tap);
// The cross "images/cross.png" (wipe, destroy); a tap calls on_tap.
rt::Obj add_cross(const rt::Obj& card, rt::Point at, double side, std::function<void()> on_tap);

// ---- The action button and its progress bar -----------------------------------------------------

struct ButtonLook {
  const char* part;              // "buy", "upgrade", "button", ...
  rt::Point at;                  // the button's centre
  double width, height;          // its size
  std::string label;             // bold, centred
  double font_size;              // of the label
  rt::Color fill, stroke;        // the button's base and its 1 px outline
  std::optional<rt::Color> bar;  // a progress bar inside the button, in this colour
};

struct CardButton {
  rt::Obj button;        // the group that shrinks to 90 % while pressed
  rt::Obj bar;           // the progress bar, null without one
  double bar_width = 0;  // the bar's full width
};

// The button, acting on a release that began on it.
CardButton add_action_button(const rt::Obj& card, const ButtonLook& look,
                             std::function<void()> action);
// The bar shows min(1, balance / price) of its full width; a price of 0 or less fills it.
void fill_progress(const CardButton& button, double balance, double price);
// A new label or base colour for a button whose card changes state.
void relabel_button(const CardButton& button, const std::string& label);
void paint_button(const CardButton& button, rt::Color fill);
// Calls refresh once a second for as long as the card exists.
void refresh_every_second(const rt::Obj& card, std::function<void()> refresh);

// ---- Text fields --------------------------------------------------------------------------------

// A text field of the card (options.parent is the card), named KIND/KEY/PART.
rt::Obj add_card_field(const rt::Obj& card, const char* part, rt::TextFieldOptions options);

// ---- The press rule -----------------------------------------------------------------------------

// Whether the touch began inside the control as it stands now.
bool began_on(const rt::Object& control, const rt::TouchEvent& event);
// Makes `control` act on the release of a touch that began on it; pressing shrinks it to
// `pressed_scale` (1: it stays as it is).
void on_release(const rt::Obj& control, double pressed_scale, std::function<void()> action);

}  // namespace vx
