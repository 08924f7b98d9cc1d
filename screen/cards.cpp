// The card toolkit and the press rule of every control. See cards.h.
//
// Owns nothing: each card's parts and state live in the card, its refresh in a timer that ends
// with the card.
#include "screen/cards.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/core.h"
#include "runtime/timers.h"
#include "screen/hud.h"

namespace vx {

namespace {

// Builds cards and their controls as display objects inside the current strip. new_card names the
// group and takes its slot, and the part builders then add children whose names extend the card's
// name. Controls get their touch behaviour from on_release, which shrinks them on the press,
// restores them on the release and runs the action only if began_on accepts the touch. A timer
// restores a control whose release never reached it.
constexpr double refresh_ms = 1000;
constexpr double stand_up_check_ms = 100;

// The name is put together from the card's name at this moment, so the card must be named before
// its parts are added. A null part leaves the object unnamed.
rt::Obj named(rt::Obj obj, const rt::Obj& card, const char* part) {
  if (part) obj->name = part_name(card, part);
  return obj;
}

// Has to agree with is_top_window: the strip hides by sliding its own height, which works only if
// the cards stand on the edge it slides past.
bool on_top_edge(CardKind kind) { return kind == CardKind::web || kind == CardKind::clan; }

// A control's press: the scale it rests at, kept while it is shrunk.
struct Press {
  double pressed_scale = 1;
  bool down = false;
  // Read from the control at the press, since fitted pictures seldom rest at a scale of 1.
  double rest_x = 1, rest_y = 1;
};

void press(rt::Object& control, Press& p) {
  // A second press while the control is down must not take the shrunk scale for the resting one:
  // at rest 0.5 and pressed 0.9 it would record 0.45, and the control would stay small.
  if (!p.down) {
    p.rest_x = control.xScale;
    p.rest_y = control.yScale;
  }
  p.down = true;
  control.xScale = p.rest_x * p.pressed_scale;
  control.yScale = p.rest_y * p.pressed_scale;
}

void stand_up(rt::Object& control, Press& p) {
  // Both the release and the timer end up here; whichever comes second does nothing.
  if (!p.down) return;
  p.down = false;
  control.xScale = p.rest_x;
  control.yScale = p.rest_y;
}

// A finger that pressed a control may be lifted anywhere once the strip has moved under it;
// the control stands up again when that touch is over.
void stand_up_when_lifted(std::weak_ptr<rt::Object> weak, std::shared_ptr<Press> p, int touch_id) {
  // Looks again every 100 ms while the touch lasts. The weak handle lets a removed control be
  // freed meanwhile, which also ends the checks.
  rt::after(stand_up_check_ms, [weak, p, touch_id] {
    rt::Obj control = weak.lock();
    if (!rt::exists(control)) return;
    if (rt::touch_in_progress(touch_id)) return stand_up_when_lifted(weak, p, touch_id);
    stand_up(*control, *p);
  });
}

}  // namespace

// ---- The card -----------------------------------------------------------------------------------

const char* card_kind_name(CardKind kind) {
  switch (kind) {
    case CardKind::ship: return "ship";
    case CardKind::planet: return "planet";
    case CardKind::lab: return "lab";
    case CardKind::star: return "star";
    case CardKind::craft: return "craft";
    case CardKind::category: return "category";
    case CardKind::factory: return "factory";
    case CardKind::achiev: return "achiev";
    case CardKind::web: return "web";
    case CardKind::clan: return "clan";
  }
  // Reached only by a value outside the enum.
  return "card";
}

rt::Obj new_card(CardKind kind, int key, const CardLook& look) {
  rt::Obj card = rt::new_group(bottom_panel);
  card->name = std::string(card_kind_name(kind)) + "/" + std::to_string(key);
  // Advances main.but_count, so each card may ask for its slot only once.
  card->x = next_card_slot(look.width);
  // The y of the centre: with VH = 1000 and a height of 200 it is 900 at the bottom edge, or 100
  // at the top edge.
  card->y = on_top_edge(kind) ? look.height / 2 : VH() - look.height / 2;
  // Four less than the slot each way, which leaves a gap between neighbouring cards.
  rt::Obj frame = rt::new_rect(0, 0, look.width - 4, look.height - 4, card);
  frame->fill = look.fill;
  frame->stroke = look.stroke;
  frame->strokeWidth = 2;
  return card;
}

std::string part_name(const rt::Obj& card, const char* part) { return card->name + "/" + part; }

// ---- Texts and pictures -------------------------------------------------------------------------

rt::Obj card_text(const rt::Obj& card, const char* part, const std::string& text, rt::Point at,
                  double size) {
  return named(rt::new_text({.text = text, .x = at.x, .y = at.y, .fontSize = size, .parent = card}),
               card, part);
}

void fit_text(const rt::Obj& text, const std::string& content, double box_width, double box_height,
              double size) {
  constexpr double smallest_share = 0.5;
  text->setWrapWidth(box_width);
  text->setText(content);
  // Starts again from the full size, so a shorter text grows back after a long one had shrunk it.
  text->setFontSize(size);
  // Each step takes 8% off, at most nine times: from size 20 the last step goes from about 10.3 to
  // 9.4. A text still too tall then is left overflowing the box.
  while (text->height > box_height && text->fontSize() > size * smallest_share)
    text->setFontSize(text->fontSize() * 0.92);
}

void fit_image(const rt::Obj& image, double side) {
  // The longer side becomes side and the proportions stay: 400 × 200 fitted to 50 is scaled by
  // 0.125 to 50 × 25. An image without a size keeps scale 1 instead of dividing by zero.
  double own = std::max(image->width, image->height);
  image->xScale = image->yScale = own > 0 ? side / own : 1;
}

rt::Obj card_image(const rt::Obj& card, const char* part, const std::string& path, rt::Point at,
                   double side) {
  rt::Obj image = named(rt::new_image(path, card), card, part);
  fit_image(image, side);
  image->x = at.x;
  image->y = at.y;
  return image;
}

rt::Obj add_help_mark(const rt::Obj& card, rt::Point at, double side,
                      std::function<void()> show_help) {
  rt::Obj help = card_image(card, "help", "images/question.png", at, side);
  help->alpha = 0.5;
  // A pressed scale of 1 means no shrinking, so on_release starts no stand-up timer for it either.
  on_release(help, 1, std::move(show_help));
  return help;
}

rt::Obj add_star(const rt::Obj& card, rt::Point at, double side, std::function<void()> on_tap) {
  rt::Obj star = card_image(card, "star", "images/littlestar.png", at, side);
  on_release(star, 1, std::move(on_tap));
  return star;
}

rt::Obj add_cross(const rt::Obj& card, rt::Point at, double side, std::function<void()> on_tap) {
  rt::Obj cross = card_image(card, "cross", "images/cross.png", at, side);
  on_release(cross, 1, std::move(on_tap));
  return cross;
}

// ---- The action button and its progress bar -----------------------------------------------------

CardButton add_action_button(const rt::Obj& card, const ButtonLook& look,
                             std::function<void()> action) {
  CardButton b;
  b.button = named(rt::new_group(card), card, look.part);
  b.button->x = look.at.x;
  b.button->y = look.at.y;
  rt::Obj base = rt::new_rect(0, 0, look.width, look.height, b.button);
  base->fill = look.fill;
  base->stroke = look.stroke;
  base->strokeWidth = 1;
  if (look.bar) {
    b.bar_width = look.width - 4;
    // Starts empty at the left end and, with its anchor there, grows to the right: a button 104
    // wide gets a bar of up to 100 starting at x = −50.
    b.bar = named(rt::new_rect(-b.bar_width / 2, 0, 0, look.height - 4, b.button), card, "bar");
    b.bar->anchorX = 0;
    b.bar->fill = *look.bar;
  }
  // Added last, so it is drawn over the bar and stays the child that relabel_button finds at the
  // back; a part added after it would be relabelled instead.
  rt::new_text({.text = look.label,
                .fontSize = look.font_size,
                .style = rt::TextStyle::bold,
                .parent = b.button});
  on_release(b.button, 0.9, std::move(action));
  return b;
}

void fill_progress(const CardButton& button, double balance, double price) {
  if (!rt::exists(button.bar)) return;
  // A price of 0 or less counts as paid and fills the bar. Otherwise a balance of 30 against 120
  // fills a quarter, and a negative balance nothing.
  double share = price > 0 ? balance / price : 1;
  // NaN is replaced first because clamp would let it through to the width.
  button.bar->width = button.bar_width * std::clamp(std::isnan(share) ? 0.0 : share, 0.0, 1.0);
}

// The base is the button's first part, the label its last.
void relabel_button(const CardButton& button, const std::string& label) {
  if (rt::exists(button.button)) button.button->children().back()->setText(label);
}

void paint_button(const CardButton& button, rt::Color fill) {
  if (rt::exists(button.button)) button.button->children().front()->fill = fill;
}

void refresh_every_second(const rt::Obj& card, std::function<void()> refresh) {
  rt::every_while_exists(card, refresh_ms, std::move(refresh));
}

// ---- Text fields --------------------------------------------------------------------------------

rt::Obj add_card_field(const rt::Obj& card, const char* part, rt::TextFieldOptions options) {
  options.parent = card;
  return named(rt::new_text_field(options), card, part);
}

// ---- The press rule -----------------------------------------------------------------------------

bool began_on(const rt::Object& control, const rt::TouchEvent& e) {
  // Tests where the touch began against where the control is now. If a button spanning 350 to 450
  // is dragged along by 60, a touch that began at 400 lies outside 410 to 510, so a drag of the
  // strip does not count as a tap.
  rt::Bounds box = rt::content_bounds(control);
  return e.xStart >= box.x_min && e.xStart <= box.x_max && e.yStart >= box.y_min &&
         e.yStart <= box.y_max;
}

void on_release(const rt::Obj& control, double pressed_scale, std::function<void()> action) {
  // The control owns this handler, so a strong handle inside it would be a cycle that keeps the
  // control alive for good.
  std::weak_ptr<rt::Object> weak = control;
  // Shared, as the handler and the stand-up timer must see the same state.
  auto p = std::make_shared<Press>(Press{.pressed_scale = pressed_scale});
  control->touch = [weak, p, action = std::move(action)](const rt::TouchEvent& e) {
    rt::Obj self = weak.lock();
    if (!self) return false;
    if (e.phase == rt::Phase::began && p->pressed_scale != 1) {
      press(*self, *p);
      stand_up_when_lifted(weak, p, e.id);
    } else if (e.phase == rt::Phase::ended || e.phase == rt::Phase::cancelled) {
      // Before began_on, so that the touch is tested against the full-size box; a cancelled touch
      // restores the control but runs no action.
      stand_up(*self, *p);
      if (e.phase == rt::Phase::ended && began_on(*self, e)) action();
    }
    return false;
  };
}

}  // namespace vx
