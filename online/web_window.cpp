// The web window, tab 100: seven cards along the top edge through which the player registers,
// logs in or out, saves and loads the progress, writes to the chat, resets the game and redeems
// a promo code.
//
// Owns nothing beyond its cards: each card's fields live in the card, reached by its controls
// through weak handles; the status lines refresh every 500 ms while their cards exist. The
// operations behind the buttons are the accounts', the save table's, the chat's, the full
// reset's and the promo codes'.
#include <memory>

#include "online/online.h"
#include "runtime/ui.h"

namespace vx {

namespace {

constexpr int log_in_card = 2;  // cards in window order, from 1
constexpr int reset_card = 6;
constexpr int promo_card = 7;

constexpr rt::Color reset_button_fill{0.75, 0.1, 0.1, 1};
const std::string promo_field_text = "enter code here";
const TextPair really = {"Точно?", "Realy?"};
const TextPair no_button = {"Нет!", "No!"};
const TextPair log_in_label = {"Войти", "Log in"};
const TextPair log_out_label = {"Выйти", "Log out"};

// What a card's controls reach: its fields (either may be null) and its button's label.
struct WebCard {
  rt::Obj field1, field2, label;
};
using CardRef = std::weak_ptr<WebCard>;

std::string field_text(const rt::Obj& field) { return rt::exists(field) ? field->text() : ""; }

void set_label(const CardRef& ref, const TextPair& label) {
  if (std::shared_ptr<WebCard> c = ref.lock(); c && rt::exists(c->label))
    c->label->setText(selectLang(label));
}

std::string login_status() {
  if (logged_in()) return selectLang({"Залогинен как '", "Logged as '"}) + *main.login + "'";
  return selectLang({"Пожалуйста, войдите в аккаунт", "Please, log in"});
}

std::string blank_status() { return ""; }

// Runs the action for an account, or asks the player to log in.
void with_account(const std::function<void()>& action) {
  if (logged_in()) return action();
  online_alert("Error", log_in_please);
}

// A confirmation whose first button runs `confirmed`; "No!" changes nothing.
void confirm(const TextPair& message, const TextPair& yes, std::function<void()> confirmed) {
  rt::show_alert(selectLang(really), selectLang(message), {selectLang(yes), selectLang(no_button)},
                 [confirmed = std::move(confirmed)](int button) {
                   if (button == 1) confirmed();
                 });
}

// ---- The cards' actions ------------------------------------------------------------------------

void create_account(const WebCard& c, const CardRef&) {
  makeRegister(field_text(c.field1), field_text(c.field2));
}

// The label turns at once, before the server answers; the next tap looks at the account, not at
// the label, so a refused log-in can be tried again.
void log_in_or_out(const WebCard& c, const CardRef& ref) {
  if (!logged_in()) {
    makeLogin(field_text(c.field1), field_text(c.field2));
    return set_label(ref, log_out_label);
  }
  confirm({"Если вы выйдите из аккаунта, то весь прогресс на устройстве БУДЕТ ОБНУЛЁН! Вы уверены?",
           "If you log out, all your progress on this device will be erased. Continue?"},
          {"Удалить всё и выйти", "Erase all and logout"}, [ref] {
            log_out();
            set_label(ref, log_in_label);
          });
}

void save_progress(const WebCard&, const CardRef&) {
  with_account([] { saveSave(main.login, main.pass); });
}

void load_progress(const WebCard&, const CardRef&) {
  with_account([] { loadSave(main.login, main.pass); });
}

// The field empties once the message has gone.
void send_message(const WebCard& c, const CardRef&) {
  with_account([field = c.field1] {
    sendChat(main.login, main.pass, field_text(field));
    if (rt::exists(field)) field->setText("");
  });
}

void reset_progress(const WebCard&, const CardRef&) {
  confirm({"Вы УВЕРЕНЫ, что хотите полностью обнулить прогресс игры на этом устройстве?",
           "Do you REALY want to clear all your progress on this device?"},
          {"Удалить всё", "Erase it"}, full_reset);
}

void activate_promo(const WebCard& c, const CardRef&) { activate_promo_code(field_text(c.field1)); }

// ---- The cards ---------------------------------------------------------------------------------

enum class Fields { none, pair, wide };

struct WebCardKind {
  Fields fields;
  const char* field_text;  // the text the left or only field starts with
  TextPair label;
  TextPair help;
  double bar_ms;       // 0: the bar does not run
  bool shows_account;  // the status line tells who is logged in; else it stays blank
  void (*action)(const WebCard&, const CardRef&);
};

const WebCardKind kinds[] = {
    {Fields::pair,
     "login",
     {" Создать", " Create"},
     {"Создание аккаунта позволяет сохранять ваши результаты на сервере. Логин и пароль должны "
      "состоять только из цифр и букв.",
      "Make account to save and load your progress from the server. Only letters and numbers "
      "allowed"},
     3000,
     true,
     create_account},
    {Fields::pair,
     "login",
     {"Войти", "Log in"},
     {"Если у вас уже есть аккаунт, войдите в него, используя логин и пароль",
      "Login to your account if you already have one"},
     1000,
     true,
     log_in_or_out},
    {Fields::none,
     "",
     {" Сохранить", " Save"},
     {"Сохранить прогресс - ваше сохранение будет отправлено на сервер. Периодически сохраняйте "
      "игру во избежание потери результатов при сбоях.",
      "Save your progress to server. Do this regularly to avoid progress losing."},
     3000,
     true,
     save_progress},
    {Fields::none,
     "",
     {" Загрузить", " Load"},
     {"Загрузить прогресс - ваше сохранение с сервера заменит текущие достижения на устройстве",
      "Load your progress from server. Attention! All current progress will be lost!"},
     3000,
     true,
     load_progress},
    {Fields::wide,
     "",
     {" Послать", " Send"},
     {"Послать сообщение в чат (запрещены оскорбления и спам)",
      "Send message to chat (any offences and spam forbidden)"},
     1000,
     true,
     send_message},
    {Fields::none,
     "",
     {" Сброс", " Reset"},
     {"Сбросить прогресс - ваше текущее сохранение на устройстве будет полностью аннулировано",
      "Reset progress - your progress on this device will be totally erased"},
     0,
     false,
     reset_progress},
    {Fields::wide,
     "enter code here",
     {" Активировать", " Activate"},
     {"Промо-код позволяет получить подарок. Промо-коды можно найти, выиграть или получить по "
      "акции в группе Вконтакте или на других сайтах.",
      "Enter promo-code to get a gift. You can find or get promo-code on our Facebook group ot "
      "on other sites"},
     3000,
     false,
     activate_promo},
};

// The login field's return key goes on to the password, the password's closes the keyboard; the
// chat field's sends, as the button does.
void add_fields(const WindowCard& w, const WebCardKind& kind, WebCard& c, const CardRef& ref) {
  if (kind.fields == Fields::none) return;
  if (kind.fields == Fields::wide) {
    c.field1 = add_window_field(w, "field1", kind.field_text);
    if (kind.action != send_message) return;
    c.field1->returnKey = "send";
    c.field1->userInput = [ref](const rt::InputEvent& e) {
      if (e.phase != rt::InputPhase::submitted) return;
      if (std::shared_ptr<WebCard> card = ref.lock()) send_message(*card, ref);
    };
    return;
  }
  c.field1 = add_window_field(w, "field1", kind.field_text, {.x = -0.235, .width = 0.43});
  c.field2 = add_window_field(w, "field2", "", {.x = 0.235, .width = 0.43}, /*secure=*/true);
  c.field2->placeholder = "pass";
  c.field1->returnKey = "next";
  std::weak_ptr<rt::Object> password = c.field2;
  c.field1->userInput = [password](const rt::InputEvent& e) {
    if (e.phase == rt::InputPhase::submitted) rt::set_keyboard_focus(password.lock());
  };
  c.field2->userInput = [](const rt::InputEvent& e) {
    if (e.phase == rt::InputPhase::submitted) rt::set_keyboard_focus(nullptr);
  };
}

void add_button(WindowCard& w, const WebCardKind& kind, int key, const CardRef& ref) {
  TextPair label = key == log_in_card && logged_in() ? log_out_label : kind.label;
  rt::Color fill = key == reset_card ? reset_button_fill : window_button_fill;
  // The promo field shows its hint again once the bar has run.
  std::function<void()> snap_back;
  if (key == promo_card) {
    snap_back = [ref] {
      if (std::shared_ptr<WebCard> c = ref.lock(); c && rt::exists(c->field1))
        c->field1->setText(promo_field_text);
    };
  }
  add_window_button(
      w, selectLang(label), kind.bar_ms,
      [ref, action = kind.action] {
        if (std::shared_ptr<WebCard> c = ref.lock()) action(*c, ref);
      },
      fill, snap_back);
}

}  // namespace

void createNewWebWindow(int k) {
  if (k < 1 || k > static_cast<int>(std::size(kinds))) return;
  const WebCardKind& kind = kinds[k - 1];
  auto c = std::make_shared<WebCard>();
  CardRef ref = c;
  WindowCard w = new_window_card(CardKind::web, k, selectLang(kind.help));
  add_fields(w, kind, *c, ref);
  add_button(w, kind, k, ref);
  c->label = w.label;
  show_window_status(w, kind.shows_account ? login_status : blank_status);
  w.card->tag = c;  // the card's fields live as long as the card
}

void register_web_cards() {
  set_card_maker(CardKind::web, [](int key, int) { createNewWebWindow(key); });
}

}  // namespace vx
