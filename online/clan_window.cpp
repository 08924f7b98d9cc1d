// The clan window, tab 101: eight cards along the top edge — the achievements, founding a clan,
// joining, leaving or disbanding it, the slogan, the entry fee or a donation, and the three clan
// goods.
//
// Owns nothing beyond its cards: labels and fields are set when a card is built, status lines
// follow the clan state every 500 ms for as long as their card exists.
#include <cmath>

#include "fleet/fleet.h"
#include "online/online.h"
#include "runtime/ui.h"

namespace vx {

namespace {

constexpr double create_bar_ms = 3000;
constexpr double card_bar_ms = 1000;
constexpr FieldPlace name_field{0, 0.6};
constexpr FieldPlace wide_field{0, 0.9};
constexpr int first_good_card = 5;  // cards 5, 6 and 7 sell goods 1, 2 and 3

// Second choice in the leave and disband question. The handler there acts on button 1 alone, so
// this answer leaves everything as it was.
const TextPair no_button = {"Нет!", "No!"};

// ---- Status lines -----------------------------------------------------------------------------

std::string membership_status() {
  // The order of the tests matters. A logged-out player gets the login line whatever the clan
  // fields hold, and the leader flag is asked last because it is a separate field, filled by its
  // own request, that says nothing without a clan name.
  if (!logged_in()) return selectLang({"Вы не залогинились", "You are not logged in"});
  std::optional<std::string> clan = clan_name();
  if (!clan) return selectLang({"Вы не состоите в клане", "You are not in any clan"});
  if (is_clan_leader()) return selectLang({"Вы лидер клана '", "Leader of clan '"}) + *clan + "'";
  return selectLang({"Вы состоите в клане '", "Part of clan '"}) + *clan + "'";
}

// Takes a good number from 1 to 3, since clan_good_level looks it up without a range check. An
// absent level gives the hint to join a clan; level 0 is a real level and is shown with its price.
std::string good_status(int good) {
  std::optional<double> level = clan_good_level(good);
  if (!level) {
    return selectLang({"Вступите в клан или создайте свой для клановых улучшений",
                       "Join clan or create yourself for clan upgrades"});
  }
  // The price is worked out as in tryToUpgradeClanGood, so both must change together: level 0
  // shows 1, level 3 shows 1000.
  std::string l = number_text(*level), cost = number_text(std::pow(10, *level));
  return selectLang({"Уровень: " + l + "\nЦена улучшения: " + cost + " тёмной энергии",
                     "Level: " + l + "\nUpgrade cost: " + cost + "of DE"});
}

// ---- The join card's action -------------------------------------------------------------------

void ask_to_leave(const TextPair& message, const TextPair& confirm, const rt::Obj& label) {
  // The confirming text stands first in the list and is therefore button 1. The label travels
  // through to tryToLeaveClan, which rewrites it once the server has agreed.
  rt::show_alert(selectLang({"Точно?", "Realy?"}), selectLang(message),
                 {selectLang(confirm), selectLang(no_button)}, [label](int button) {
                   if (button == 1) tryToLeaveClan(label);
                 });
}

// Chooses by the clan state at the moment of the press, not by the words on the button, which may
// be older. Leaving and disbanding end in the same tryToLeaveClan request; the leader just gets a
// sterner question.
void join_leave_or_disband(const rt::Obj& field, const rt::Obj& label) {
  if (!clan_name()) return tryToJoinClan(field->text(), label);
  if (is_clan_leader()) {
    return ask_to_leave({"Распустить клан? Это действие нельзя будет отменить.",
                         "You are about to disband your clan. Continue?"},
                        {"Распустить клан", "Disband the clan"}, label);
  }
  ask_to_leave(
      {"Уверены, что хотите покинуть клан?", "You are about to leave your clan. Continue?"},
      {"Покинуть клан", "Leave the clan"}, label);
}

// Read once, when the join card is built. Later changes reach the button through the label handed
// to tryToJoinClan and tryToLeaveClan, so these three texts should agree with the label texts in
// online/clans.cpp.
std::string join_label() {
  if (!clan_name()) return selectLang({"Вступить в клан", "Join clan"});
  if (is_clan_leader()) return selectLang({"Распустить клан", "Disband clan"});
  return selectLang({"Покинуть клан", "Leave clan"});
}

// ---- The cards --------------------------------------------------------------------------------

void achievements_card(int k) {
  WindowCard c = new_window_card(
      CardKind::clan, k,
      selectLang({"Достижения:\nПросмотрите список достижений, которые могут сделать вашу игру "
                  "интереснее и интенсивнее!",
                  "Achievements:\nView the achievements which make the game more interesting!"}));
  add_window_button(c, selectLang({" Смотреть", " Watch"}), 0,
                    [] { loadStaffAchievs(achievements_total); });
  // The function is passed, not its result, so the line is composed again at each refresh and
  // follows a login or a change of clan.
  show_window_status(c, membership_status);
}

void create_card(int k) {
  WindowCard c = new_window_card(
      CardKind::clan, k,
      selectLang({"Создайте свой собственный клан, чтобы объединить друзей и сразиться за "
                  "Мультивселенную!",
                  "Create your own clan to unite your friends and fight for Multiuniverse!"}));
  rt::Obj field = add_window_field(c, "field", "name", name_field);
  // The action keeps the field's handle and reads its text on firing, so it gets what the player
  // typed and not the starting text. createClan turns away players who are logged out or already
  // in a clan.
  add_window_button(c, selectLang({" Создать", " Create"}), create_bar_ms,
                    [field] { createClan(field->text()); });
  show_window_status(c, membership_status);
}

void join_card(int k) {
  WindowCard c = new_window_card(
      CardKind::clan, k,
      selectLang({"Вступите в один из кланов, чтобы принять участие в битве за Мультивселенную!",
                  "Join a clan and participate in the fight for the Multiverse!"}));
  rt::Obj field = add_window_field(c, "field", "name", name_field);
  // The action needs the button's label, but the card's label is read after the button has been
  // added. The shared slot lets the action be made first and filled afterwards; capturing the
  // label's value here would keep the earlier one.
  auto label = std::make_shared<rt::Obj>();
  add_window_button(c, join_label(), card_bar_ms,
                    [field, label] { join_leave_or_disband(field, *label); });
  *label = c.label;
  show_window_status(c, membership_status);
}

void slogan_card(int k) {
  WindowCard c =
      new_window_card(CardKind::clan, k,
                      selectLang({"Лозунг клана (100 символов)", "Clan's slogan (100 letters)"}));
  // The slogan is copied from the device's state at building, so a slogan read later does not
  // appear in a card that is already open.
  std::string slogan = main.clanLosung.value_or("");
  rt::Obj field = add_window_field(c, "field", slogan.empty() ? "empty" : slogan, wide_field);
  add_window_button(c, selectLang({" Утвердить", " Confirm"}), card_bar_ms, [field] {
    // Leadership is tested on the press, because the card and its button are built for members and
    // clanless players too.
    if (is_clan_leader()) return change_clan_slogan(field->text());
    online_alert("Error", {"Вы не являетесь лидером клана.", "You are not clan leader."});
  });
}

void fee_card(int k) {
  // This copy picks the title and the button text for the card's whole life. The action asks
  // again, so the current role decides what is done with the number.
  bool leader = is_clan_leader();
  WindowCard c = new_window_card(
      CardKind::clan, k,
      leader ? selectLang({"Вступительный взнос (тёмная энергия)", "Entry fee (Dark Energy)"})
             : selectLang({"Передать клану тёмную энергию", "Send dark energy to clan leader"}));
  std::string fee = main.clanTax ? number_text(*main.clanTax) : "0";
  rt::Obj field = add_window_field(c, "field", fee, wide_field);
  add_window_button(
      c, leader ? selectLang({" Утвердить", " Confirm"}) : selectLang({" Заплатить", " Pay"}),
      card_bar_ms, [field] {
        if (is_clan_leader()) return change_clan_entry_fee(field->text());
        // A player who is neither leader nor member gets no request at all.
        if (clan_name()) donate_to_clan_leader(field->text());
      });
}

// Indexed by good number minus 1, so the order must match clan_goods in online/clans.cpp: start
// energy, start supply, long tap.
const TextPair good_help[clan_goods_total] = {
    {"Стартовая энергия - как много энергии получают члены клана при старте захвата",
     "Start energy - Increase energy granted to clan members at the start of a new game."},
    {"Посылка - как много ресурсов получают члены клана при старте захвата",
     "Start supply - Increase resources granted to clan members at the start of a new game."},
    {"Ассистент - как долго продолжается автоогонь после прекращения нажатия",
     "Assistant - Increase the duration of continuing auto-fire after the button is released."},
};

// Only the leader buys goods: the others see what the clan has.
void good_card(int k) {
  // Card 5 gives good 1 and card 7 gives good 3. The number indexes good_help here and is captured
  // by value for the status line and the button.
  int good = k - first_good_card + 1;
  WindowCard c = new_window_card(CardKind::clan, k, selectLang(good_help[good - 1]));
  if (is_clan_leader()) {
    add_window_button(c, selectLang({" Улучшить", " Upgrade"}), 0,
                      [good] { tryToUpgradeClanGood(good); });
  }
  show_window_status(c, [good] { return good_status(good); });
}

using CardBuilder = void (*)(int k);
// The position is the card number. The three good cards must stay together, beginning at
// first_good_card, or the good number worked out from k would be wrong.
const CardBuilder clan_cards[] = {achievements_card, create_card, join_card, slogan_card,
                                  fee_card,          good_card,   good_card, good_card};

}  // namespace

// A number outside 0 to 7 builds nothing, which keeps the table from being read past its ends.
void createNewClanWindow(int k) {
  if (k >= 0 && k < static_cast<int>(std::size(clan_cards))) clan_cards[k](k);
}

void register_clan_cards() {
  // The maker is called with two numbers; clan cards are chosen by the first and ignore the
  // second.
  set_card_maker(CardKind::clan, [](int key, int) { createNewClanWindow(key); });
}

}  // namespace vx
