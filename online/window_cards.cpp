// The frame of the web and clan windows' cards, the two rows of cards that slide in along the top
// edge: help text, text fields, status line and the main button with its thin bar.
//
// Owns nothing: a card's parts live in the card, its status refresh in a timer that ends with it.
#include "online/online.h"
#include "runtime/timers.h"
#include "runtime/tween.h"

namespace vx {

namespace {

constexpr double status_refresh_ms = 500;
constexpr rt::Color card_fill{0.03, 0.06, 0.15, 1};  // the HUD stays out of the texts
constexpr rt::Color card_frame{0, 0.49, 1};
constexpr rt::Color button_stroke{0.4, 0.7, 1, 1};
constexpr rt::Color bar_colour{0.45, 0.9, 0.55, 0.9};
constexpr double thin_bar_share = 0.18;  // of the button's height

double card_width() { return W() / 2.1; }
double card_height() { return std::min(0.32 * VH(), card_width()); }
double font_base() { return std::min(VH(), W()) * size_coeff; }

// Places on the card, as shares of its height from its centre.
constexpr double help_y = -0.29, help_box = 0.36;
constexpr double field_y = -0.03, field_height = 0.14;
constexpr double status_y = 0.145, status_box = 0.22;  // two lines
constexpr double button_y = 0.36, button_height = 0.2, button_width = 0.62;
constexpr double text_box = 0.92;  // of the card's width

void set_status(const rt::Obj& status, const std::string& text) {
  if (status->text() == text) return;
  fit_text(status, text, text_box * card_width(), status_box * card_height(), font_base() / 26);
}

// The toolkit's bar fills its button; a window's is a thin strip along the button's bottom.
void make_bar_thin(const CardButton& b, double height) {
  double thin = thin_bar_share * height;
  b.bar->height = thin;
  b.bar->y = height / 2 - thin / 2 - 2;
}

void run_bar(const CardButton& b, double bar_ms, std::function<void()> on_snap_back) {
  rt::Obj bar = b.bar;
  rt::cancel_tweens_of(*bar);
  bar->width = 0;
  rt::transition_to(bar, {.time = bar_ms, .width = b.bar_width, .on_complete = [bar, on_snap_back] {
                            bar->width = 0;
                            if (on_snap_back) on_snap_back();
                          }});
}

}  // namespace

WindowCard new_window_card(CardKind kind, int key, const std::string& help) {
  double w = card_width(), h = card_height();
  WindowCard c;
  c.card = new_card(kind, key, {w, h, card_fill, card_frame});
  rt::Obj help_text = card_text(c.card, "help", "", {0, help_y * h}, font_base() / 28);
  fit_text(help_text, help, text_box * w, help_box * h, font_base() / 28);
  c.status = card_text(c.card, "status", "", {0, status_y * h}, font_base() / 26);
  c.status->setTextStyle(rt::TextStyle::bold);
  return c;
}

rt::Obj add_window_field(const WindowCard& card, const char* part, const std::string& text,
                         FieldPlace place, bool secure) {
  double w = card_width(), h = card_height();
  rt::Obj field = add_card_field(card.card, part,
                                 {.x = place.x * w,
                                  .y = field_y * h,
                                  .width = place.width * w,
                                  .height = field_height * h,
                                  .fontSize = font_base() / 26,
                                  .isSecure = secure});
  field->setText(text);
  return field;
}

void add_window_button(WindowCard& card, const std::string& label, double bar_ms,
                       std::function<void()> action, rt::Color fill,
                       std::function<void()> on_snap_back) {
  double w = card_width(), h = card_height();
  ButtonLook look{.part = "button",
                  .at = {0, button_y * h},
                  .width = button_width * w,
                  .height = button_height * h,
                  .label = label,
                  .font_size = font_base() / 22,
                  .fill = fill,
                  .stroke = button_stroke,
                  .bar = bar_colour};
  std::shared_ptr<CardButton> pressed = std::make_shared<CardButton>();
  card.button = add_action_button(card.card, look, [pressed, bar_ms, action, on_snap_back] {
    if (bar_ms > 0 && rt::exists(pressed->bar)) run_bar(*pressed, bar_ms, on_snap_back);
    action();
  });
  *pressed = card.button;
  make_bar_thin(card.button, look.height);
  card.label = card.button.button->children().back();
  card.label->name = part_name(card.card, "label");
}

void show_window_status(const WindowCard& card, std::function<std::string()> text) {
  set_status(card.status, text());
  std::weak_ptr<rt::Object> weak = card.status;
  rt::every_while_exists(card.card, status_refresh_ms, [weak, text] {
    if (rt::Obj status = weak.lock()) set_status(status, text());
  });
}

}  // namespace vx
