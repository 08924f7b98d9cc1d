// Alerts, text fields and web addresses. The alert card is a small display tree of its own,
// drawn above the stage and rebuilt whenever the alert shown or the screen size changes.
#include "runtime/ui.h"

#include <algorithm>
#include <deque>

#include "runtime/device.h"
#include "runtime/touch.h"

namespace vx::rt {
namespace {

struct OpenAlert {
  AlertInfo info;
  AlertHandler handler;
};

// laid_out, laid_w and laid_h record what the layer was last built for; sync_alert_layer compares
// against them to decide on a rebuild.
struct Ui {
  std::deque<OpenAlert> alerts;
  AlertId next_alert = 1;
  Obj layer;
  AlertId laid_out = 0;  // alert the layer shows
  double laid_w = 0, laid_h = 0;
  // Weak, so having the focus does not keep a field alive.
  std::weak_ptr<Object> keyboard;
  std::vector<std::string> urls;
  std::function<void(const std::string&)> opener;
};

Ui& ui() {
  static Ui u;
  return u;
}

// ---- Alert card --------------------------------------------------------------------------------

Obj add_label(const Obj& parent, const std::string& name, const std::string& text, double x, double y,
              double size, TextStyle style, double wrap) {
  Obj label = new_text({text, x, y, size, style, Align::center, wrap, false, parent});
  label->name = name;
  return label;
}

bool press_from_touch(AlertId id, int button, const TouchEvent& e) {
  if (e.phase == Phase::began) set_focus(e.target, e.id);
  if (e.phase != Phase::ended) return true;
  Ui& u = ui();
  // press_alert acts on the oldest alert, so a button whose alert is no longer in front must do
  // nothing.
  if (!u.alerts.empty() && u.alerts.front().info.id == id) press_alert(button);
  return true;
}

void add_buttons(const Obj& card, const AlertInfo& info, double card_w, double top, double size) {
  int n = static_cast<int>(info.buttons.size());
  double gap = size * 0.5;
  double button_h = size * 2.2;
  // The n buttons share the width with n + 1 gaps. For a card of 520 and size 25, two buttons get
  // (520 - 37.5) / 2 = 241.25 each, centred at -126.875 and 126.875. The max keeps the division
  // valid when there are none.
  double button_w = (card_w - gap * (n + 1)) / std::max(n, 1);
  for (int i = 0; i < n; ++i) {
    double bx = -card_w / 2 + gap + button_w * (i + 0.5) + gap * i;
    Obj button = new_rect(bx, top + button_h / 2, button_w, button_h, card);
    button->name = "alert/button/" + std::to_string(i + 1);
    button->fill = {0.22, 0.45, 0.85, 1};
    AlertId id = info.id;
    button->touch = [id, i](const TouchEvent& e) { return press_from_touch(id, i + 1, e); };
    add_label(card, button->name + "/label", info.buttons[i], bx, top + button_h / 2, size, TextStyle::bold, 0);
  }
}

void build_card(Ui& u, const AlertInfo& info) {
  double w = screen_width(), h = screen_height();
  Obj shade = new_rect(w / 2, h / 2, w, h, u.layer);
  shade->fill = {0, 0, 0, 0.45};
  shade->touch = [](const TouchEvent&) { return true; };  // modal: the game beneath gets nothing
  double card_w = std::min(w, h) * 0.8;
  double size = std::min(w, h) / 26;
  double pad = size;
  Obj card = new_group(u.layer);
  card->name = "alert";
  card->x = w / 2;
  card->y = h / 2;
  // Added before the labels so it lies behind them; its height is set once the text heights are
  // known.
  Obj frame = new_rect(0, 0, card_w, 0, card);
  frame->fill = {0.96, 0.96, 0.96, 1};
  frame->stroke = {0.5, 0.5, 0.5, 1};
  frame->strokeWidth = 1;
  Obj title = add_label(card, "alert/title", info.title, 0, 0, size * 1.15, TextStyle::bold, card_w - 2 * pad);
  Obj message = add_label(card, "alert/message", info.message, 0, 0, size, TextStyle::regular, card_w - 2 * pad);
  title->fill = message->fill = {0.1, 0.1, 0.1, 1};
  double button_h = info.buttons.empty() ? 0 : size * 2.2 + pad;
  // With size 25, a title 30 high, a message 60 high and some buttons, this is 25 + 30 + 12.5 + 60
  // + 25 + 80 = 232.5. The title then starts at -91.25 and the buttons at 36.25; they end at
  // 91.25, one pad above the lower edge at 116.25.
  double total = pad + title->height + pad / 2 + message->height + pad + button_h;
  double top = -total / 2 + pad;
  title->y = top + title->height / 2;
  message->y = top + title->height + pad / 2 + message->height / 2;
  frame->height = total;
  add_buttons(card, info, card_w, message->y + message->height / 2 + pad, size);
}

}  // namespace

Obj alert_layer() {
  Ui& u = ui();
  if (!u.layer) u.layer = std::make_shared<Object>(Kind::group);
  return u.layer;
}

// Internal (render.cpp, driver): brings the card in line with the oldest alert and the screen.
void sync_alert_layer() {
  Ui& u = ui();
  Obj layer = alert_layer();
  AlertId shown_id = u.alerts.empty() ? 0 : u.alerts.front().info.id;
  // An alert queued behind another leaves the front id the same, so the card isn't rebuilt.
  if (shown_id == u.laid_out && u.laid_w == screen_width() && u.laid_h == screen_height()) return;
  // Copied, because removing a child changes the list being walked.
  std::vector<Obj> old = layer->children();
  for (Obj& o : old) o->removeSelf();
  u.laid_out = shown_id;
  u.laid_w = screen_width();
  u.laid_h = screen_height();
  if (shown_id) build_card(u, u.alerts.front().info);
}

AlertId show_alert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                   AlertHandler handler) {
  Ui& u = ui();
  AlertId id = u.next_alert++;
  u.alerts.push_back({{id, title, message, buttons}, std::move(handler)});
  sync_alert_layer();
  return id;
}

namespace {

// Closes the alert and then calls its handler, so a handler may open the next alert.
void close_alert(AlertId id, int button) {
  Ui& u = ui();
  auto it = std::find_if(u.alerts.begin(), u.alerts.end(), [&](const OpenAlert& a) { return a.info.id == id; });
  if (it == u.alerts.end()) return;
  // Taken out before the erase destroys it. It runs last, when the card already shows the next
  // alert, if there is one.
  AlertHandler handler = std::move(it->handler);
  u.alerts.erase(it);
  sync_alert_layer();
  if (handler) handler(button);
}

}  // namespace

// Button 0 tells the handler that no button was pressed, as real ones count from 1.
void cancel_alert(AlertId id) { close_alert(id, 0); }

std::vector<AlertInfo> open_alerts() {
  std::vector<AlertInfo> out;
  for (const OpenAlert& a : ui().alerts) out.push_back(a.info);
  return out;
}

bool press_alert(int button) {
  Ui& u = ui();
  if (u.alerts.empty()) return false;
  const AlertInfo& oldest = u.alerts.front().info;
  // With two buttons, 0 and 3 are refused. An alert without buttons can't be pressed shut, only
  // cancelled or cleared.
  if (button < 1 || button > static_cast<int>(oldest.buttons.size())) return false;
  // The id is passed by value, since closing erases the alert that oldest refers to.
  close_alert(oldest.id, button);
  return true;
}

// Drops the alerts without calling their handlers. Ids keep counting, so an old id can't match a
// later alert.
void clear_alerts() {
  Ui& u = ui();
  u.alerts.clear();
  sync_alert_layer();
}

// ---- Text fields -------------------------------------------------------------------------------

namespace {

void emit(const Obj& field, InputPhase phase, const std::string& typed = "") {
  InputListener fn = field->userInput;  // the listener may replace itself
  if (fn) fn({phase, field->text(), typed, field});
}

// A field that was removed or dropped counts as unfocused, and no ended event is sent for it.
Obj focused_field() {
  Obj f = ui().keyboard.lock();
  return exists(f) ? f : nullptr;
}

bool on_return_key(const Object& field, const TouchEvent& e);

// Length of the last UTF-8 character of s.
size_t last_char_length(const std::string& s) {
  // Steps back over continuation bytes (10xxxxxx) to the lead byte: C3 A9 gives 2, a plain letter
  // 1. The final min makes an empty string give 0.
  size_t n = 1;
  while (n < s.size() && (static_cast<unsigned char>(s[s.size() - n]) & 0xC0) == 0x80) ++n;
  return std::min(n, s.size());
}

bool on_return_key(const Object& field, const TouchEvent& e) {
  // The box is empty unless the field has the focus and a return key label.
  Bounds key = return_key_box(field);
  if (key.width() <= 0) return false;
  Point at = content_to_local(field, e.x, e.y);
  return at.x >= key.x_min && at.x <= key.x_max && at.y >= key.y_min && at.y <= key.y_max;
}

}  // namespace

// Works in the field's own coordinates, measured from its anchor. For a 200 by 40 field anchored
// at its middle, with font size 20 and a label 30 wide, the inset is 4, x runs from 96 - 30 - 20 =
// 46 to 96, and y from -16 to 16.
Bounds return_key_box(const Object& field) {
  if (field.returnKey.empty() || keyboard_focus().get() != &field) return {};
  Point label = measure_text(field.returnKey, return_key_font_size(field), TextStyle::bold, 0);
  double inset = field.height * 0.1;
  double x_max = field.width * (1 - field.anchorX) - inset;
  double y_min = -field.height * field.anchorY + inset;
  double y_max = field.height * (1 - field.anchorY) - inset;
  return {x_max - label.x - field.fontSize(), y_min, x_max, y_max};
}

double return_key_font_size(const Object& field) { return field.fontSize() * 0.8; }

Obj new_text_field(const TextFieldOptions& o) {
  auto field = std::make_shared<Object>(Kind::text_field);
  field->x = o.x;
  field->y = o.y;
  field->width = o.width;
  field->height = o.height;
  field->setFontSize(o.fontSize);
  field->placeholder = o.placeholder;
  field->isSecure = o.isSecure;
  field->returnKey = o.returnKey;
  field->hasBackground = o.hasBackground;
  field->fill = o.textColor;
  field->align = Align::left;
  std::weak_ptr<Object> self = field;  // a strong capture would keep the field alive for ever
  field->touch = [self](const TouchEvent& e) {
    Obj f = self.lock();
    if (!f) return true;
    if (e.phase == Phase::ended && on_return_key(*f, e)) submit(f);
    if (e.phase == Phase::began) set_keyboard_focus(f);
    return true;
  };
  (o.parent ? o.parent : stage())->insert(field);
  return field;
}

void set_keyboard_focus(const Obj& field) {
  Obj old = focused_field();
  // Null, a removed object or one of another kind clears the focus.
  Obj next = exists(field) && field->kind() == Kind::text_field ? field : nullptr;
  if (old == next) return;
  // Focus moves before the listeners run, so keyboard_focus inside the ended listener gives the
  // new field.
  ui().keyboard = next;
  if (old) emit(old, InputPhase::ended);
  if (next) emit(next, InputPhase::began);
}

Obj keyboard_focus() { return focused_field(); }

void keyboard_text(const std::string& utf8) {
  Obj f = focused_field();
  if (!f || utf8.empty()) return;
  f->setText(f->text() + utf8);
  emit(f, InputPhase::editing, utf8);
}

void keyboard_backspace() {
  Obj f = focused_field();
  if (!f || f->text().empty()) return;
  std::string t = f->text();
  // Cuts a whole character, so no partial UTF-8 sequence is left at the end.
  t.resize(t.size() - last_char_length(t));
  f->setText(t);
  emit(f, InputPhase::editing);
}

void keyboard_return() {
  if (Obj f = focused_field()) emit(f, InputPhase::submitted);
}

// Replaces the text rather than adding to it. Focus comes first, so a newly focused field sends
// began before editing.
void type_into(const Obj& field, const std::string& text) {
  if (!exists(field) || field->kind() != Kind::text_field) return;
  set_keyboard_focus(field);
  field->setText(text);
  emit(field, InputPhase::editing, text);
}

// Needs no focus, unlike keyboard_return.
void submit(const Obj& field) {
  if (exists(field) && field->kind() == Kind::text_field) emit(field, InputPhase::submitted);
}

const char* input_phase_name(InputPhase phase) {
  switch (phase) {
    case InputPhase::began: return "began";
    case InputPhase::editing: return "editing";
    case InputPhase::submitted: return "submitted";
    case InputPhase::ended: return "ended";
  }
  return "";
}

// ---- Web addresses -----------------------------------------------------------------------------

void open_url(const std::string& address) {
  Ui& u = ui();
  // Without an opener, addresses wait in urls until take_opened_urls empties it.
  if (u.opener) u.opener(address);
  else u.urls.push_back(address);
}

std::vector<std::string> take_opened_urls() {
  std::vector<std::string> out;
  out.swap(ui().urls);
  return out;
}

// An empty function goes back to queueing; addresses already queued are not passed to a new
// opener.
void set_url_opener(std::function<void(const std::string&)> opener) { ui().opener = std::move(opener); }

}  // namespace vx::rt
