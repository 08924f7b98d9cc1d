// The chat and ratings panel over the bottom of the battlefield, and the input line at the top
// of the screen that posts to the chat.
//
// The panel shows one text the server composes at a time: mode 0 hides it, 1 is the chat, 2 the
// players' rating, 3 the clans, 4 the members of the player's clan. The chat button, the panel's
// arrows and a swipe switch the mode; dragging scrolls the text; a timer reads the mode's text
// every 5 s, also while logged out (as the guest). Texts are replaced, never appended.
//
// Owns `chat_mode`, the panel (`chat_panel` with `chat_background`, `chat_text`, `chat_left` and
// `chat_right`), the input line (`chat_bar` with `chat_input` and `chat_send`) and the finger
// that drags the text. Writes no save document.
#include <cmath>
#include <memory>

#include "core/driver_paths.h"
#include "online/online.h"
#include "runtime/device.h"
#include "runtime/settings.h"
#include "runtime/timers.h"
#include "runtime/touch.h"
#include "runtime/tween.h"
#include "runtime/ui.h"
#include "screen/hud.h"
#include "screen/side_buttons.h"

namespace vx {

int chat_mode = 1;

namespace {

constexpr double fade_ms = 300;
constexpr double first_read_ms = 1000;
constexpr double read_period_ms = 5000;
constexpr size_t shown_max_bytes = 2000;
constexpr size_t short_answer_bytes = 10;  // a text this short is set without fading in
constexpr int modes_total = 5;
constexpr rt::Color background_fill{0, 0, 0, 0.35};
constexpr rt::Color bar_fill{0, 0, 0, 0.75};

struct ChatMode {
  const char* path;  // the read, none for the hidden mode
  rt::Color button;  // the chat button's colour
};
const ChatMode chat_modes[modes_total] = {
    {nullptr, {1, 0, 0}},
    {"/chat/try_load.php", {0, 1, 0.1}},
    {"/vexilon/try_load_rating.php", {1, 1, 0}},
    {"/vexilon/try_load_clan_list_detail.php", {0, 0.5, 1}},
    {"/vexilon/try_load_clan_rating.php", {0, 0, 1}},
};
constexpr int clan_members_mode = 4;

struct Panel {
  rt::Obj container, background, text;
  rt::Obj bar, input, send;
  double side = 0;                // the shorter screen side when it was built
  double bar_height = 0;          // of the input line
  std::optional<int> finger;      // the touch that began on the background
  double finger_y = 0;            // where it was at its last move
  rt::TweenId slide_out = 0;      // the text leaving after a switch
  bool show_after_slide = false;  // an answer came while the old text was still leaving
};
Panel panel;

double font_base() { return std::min(VH(), W()) * size_coeff; }

// ---- The text's places --------------------------------------------------------------------------

// The text hangs from its top edge, its left edge at offset 0 where the text box of 85 % of the
// shorter side stands centred.
double text_x(double offset) { return -0.425 * panel.side + offset; }
double rest_y() { return -0.125 * VH(); }

void paint_chat_button() {
  if (rt::exists(buttonBye4)) buttonBye4->fill = chat_modes[chat_mode].button;
}

void slide_text_in() {
  rt::transition_to(panel.background, {.time = fade_ms, .alpha = 1});
  rt::transition_to(panel.text, {.time = fade_ms, .x = text_x(0), .alpha = 1});
}

void show_text(const std::string& answer) {
  if (!rt::exists(panel.text)) return;
  std::string shown = utf8_prefix(answer, shown_max_bytes);
  if (panel.text->text() != shown) panel.text->setText(shown);
  if (answer.size() <= short_answer_bytes) return;
  if (rt::tween_running(panel.slide_out))
    panel.show_after_slide = true;
  else
    slide_text_in();
}

// ---- Reading ------------------------------------------------------------------------------------

// The account's pair, or the guest's while logged out; the clan's name when there is one.
FormFields reader_fields() {
  Account reader = logged_in() ? Account{*main.login, *main.pass}
                               : Account{"Guest", rt::settings().guestPassword};
  FormFields fields = account_fields(reader);
  if (std::optional<std::string> clan = clan_name()) fields.emplace_back("clan_name", *clan);
  return fields;
}

// ---- Switching ----------------------------------------------------------------------------------

void slide_text_out(int d) {
  rt::Obj text = panel.text;
  panel.show_after_slide = false;
  rt::cancel_tweens_of(*text);
  panel.slide_out = rt::transition_to(
      text, {.time = fade_ms, .x = text_x(-d * W() / 2), .alpha = 0, .on_complete = [text, d] {
               text->x = text_x(d * W() / 2);
               if (!panel.show_after_slide) return;
               panel.show_after_slide = false;
               slide_text_in();
             }});
}

// ---- Touches on the background: scrolling and the swipe ----------------------------------------

bool inside(const rt::Object& obj, double x, double y) {
  rt::Bounds b = rt::content_bounds(obj);
  return x >= b.x_min && x <= b.x_max && y >= b.y_min && y <= b.y_max;
}

void scroll_by(double dy) {
  rt::Obj text = panel.text;
  text->y = std::min(text->y + dy, rest_y());
}

void end_of_drag(const rt::TouchEvent& e) {
  if (!inside(*panel.background, e.x, e.y)) return;
  double dx = e.x - e.xStart;
  if (std::abs(e.y - e.yStart) >= 0.2 * VH()) return;
  if (dx < -W() / 2)
    globalChatSwitcher(false);
  else if (dx > W() / 2)
    globalChatSwitcher(true);
}

// The finger is taken where it comes down on the background; its moves and its end are
// followed wherever it goes, by the screen-wide listener. Neither claims the touch: the arrows
// above, the touch counter and the swipe trail see every finger.
bool on_background_touch(const rt::TouchEvent& e) {
  if (e.phase != rt::Phase::began) return false;
  panel.finger = e.id;
  panel.finger_y = e.y;
  return false;
}

bool follow_finger(const rt::TouchEvent& e) {
  if (panel.finger != e.id || e.phase == rt::Phase::began || !rt::exists(panel.text)) return false;
  if (e.phase == rt::Phase::moved) {
    scroll_by(e.y - panel.finger_y);
    panel.finger_y = e.y;
  } else {
    panel.finger.reset();
    if (e.phase == rt::Phase::ended) end_of_drag(e);
  }
  return false;
}

// ---- Building -----------------------------------------------------------------------------------

rt::Obj named(rt::Obj obj, const char* name) {
  obj->name = name;
  return obj;
}

rt::Obj arrow(double x, bool mirrored) {
  double side = 0.05 * std::max(W(), H());
  rt::Obj a = named(rt::new_image("images/hide.png", panel.container),
                    mirrored ? "chat_left" : "chat_right");
  fit_image(a, side);
  if (mirrored) a->xScale = -a->xScale;
  a->x = x;
  on_release(a, 1, [mirrored] { globalChatSwitcher(mirrored); });
  return a;
}

void build_panel() {
  panel.side = std::min(W(), H());
  double height = 0.25 * VH();
  panel.container = named(rt::new_container(panel.side, height, overlay_layer), "chat_panel");
  panel.container->x = W() / 2;
  panel.container->y = 0.875 * VH();
  panel.background =
      named(rt::new_rect(0, 0, panel.side, height, panel.container), "chat_background");
  panel.background->fill = background_fill;
  panel.background->touch = on_background_touch;
  panel.text = named(rt::new_text({.text = "",
                                   .fontSize = font_base() / 30,
                                   .align = rt::Align::left,
                                   .wrapWidth = 0.85 * panel.side,
                                   .parent = panel.container}),
                     "chat_text");
  panel.text->anchorX = 0;
  panel.text->anchorY = 0;
  panel.text->x = text_x(0);
  panel.text->y = rest_y();
  double arrow_side = 0.05 * std::max(W(), H());
  arrow(-panel.side / 2 + arrow_side / 2, true);
  arrow(panel.side / 2 - arrow_side / 2, false);
}

// ---- The input line -----------------------------------------------------------------------------

double input_font() { return W() / 30 * size_coeff; }

void ask_to_log_in() { online_alert("Error", log_in_please); }

void send_typed() {
  if (!logged_in()) return ask_to_log_in();
  std::string message = panel.input->text();
  panel.input->setText("");
  sendChat(main.login, main.pass, message);
}

void on_input(const rt::InputEvent& e) {
  if (e.phase == rt::InputPhase::began && !logged_in()) ask_to_log_in();
  if (e.phase == rt::InputPhase::submitted) send_typed();
}

// The strip spans the screen's width, the send button at its right end.
void place_input_line() {
  if (!rt::exists(panel.bar)) return;
  double h = panel.bar_height, send_side = 0.85 * h;
  panel.bar->x = W() / 2;
  panel.bar->y = h / 2;
  panel.bar->width = W();
  panel.send->x = W() - send_side / 2 - 0.01 * W();
  panel.send->y = h / 2;
  panel.input->width = W() - send_side - 0.05 * W();
  panel.input->x = 0.02 * W() + panel.input->width / 2;
  panel.input->y = h / 2;
}

void build_input_line() {
  double h = panel.bar_height = 1.9 * input_font();
  panel.bar = named(rt::new_rect(0, 0, W(), h, overlay_layer), "chat_bar");
  panel.bar->fill = bar_fill;
  panel.input = named(rt::new_text_field({.height = h,
                                          .fontSize = input_font(),
                                          .placeholder = "write to chat here",
                                          .returnKey = "send",
                                          .hasBackground = false,
                                          .textColor = {1, 1, 1, 1},
                                          .parent = overlay_layer}),
                      "chat_input");
  panel.input->userInput = on_input;
  panel.send = named(rt::new_image("images/enter.png", overlay_layer), "chat_send");
  fit_image(panel.send, 0.85 * h);
  on_release(panel.send, 0.8, send_typed);
  place_input_line();
}

}  // namespace

// ---- The operations -----------------------------------------------------------------------------

void create_chat_panel() {
  build_panel();
  build_input_line();
  rt::add_screen_touch_listener(follow_finger);
  rt::on_orientation([](const std::string&) {
    place_input_line();
    panel.text->y = rest_y();
  });
  register_global("chat_mode", chat_mode, Access::read_only);
}

void connect_chat_button() {
  set_button_action(buttonBye4, [] { globalChatSwitcher(false); });
  paint_chat_button();
}

void start_chat_refresh() {
  rt::after(first_read_ms, loadChat);
  rt::every(read_period_ms, loadChat);
}

// An answer that comes after the mode has changed belongs to another text and is dropped.
void loadChat() {
  int mode = chat_mode;
  const char* path = chat_modes[mode].path;
  if (!path) return;
  if (mode == clan_members_mode && !clan_name()) {
    return show_text(selectLang({"Ваши соклановцы:\nВы пока не вступили ни в один клан.",
                                 "Clan member list:\nYou have not joined any clan yet."}));
  }
  send_request(path, reader_fields(), [mode](bool transport_error, const std::string& answer) {
    if (!transport_error && mode == chat_mode) show_text(answer);
  });
}

void sendChat(const std::optional<std::string>& login, const std::optional<std::string>& password,
              const std::optional<std::string>& message) {
  if (!message) return;
  send_account_request(
      login, password, "/chat/try_save.php", {{"message", *message}},
      [](bool transport_error, const std::string& answer) {
        if (transport_error) return online_alert("Error", server_not_responding);
        if (answer == "ok") return loadChat();
        if (answer == "no") {
          online_alert("error",
                       {"Ошибка отправки сообщения. Вероятно, был изменён пароль. Попробуйте "
                        "войти в аккаунт ещё раз.",
                        "Send message error. Try to relogin."});
        }
      });
}

void globalChatSwitcher(bool backward) {
  int d = backward ? -1 : 1;
  chat_mode = (chat_mode + d + modes_total) % modes_total;
  paint_chat_button();
  if (!rt::exists(panel.text)) return;
  panel.text->y = rest_y();
  slide_text_out(d);
  if (chat_mode == 0) {
    rt::transition_to(panel.background, {.time = fade_ms, .alpha = 0});
    return;
  }
  panel.background->fill = background_fill;
  loadChat();
}

void reset_chat_panel() {
  chat_mode = 1;
  panel = {};
}

}  // namespace vx
