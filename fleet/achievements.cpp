// The achievements: the five checks of a game cycle played under a restriction, the cards of the
// achievements tab (tab 10) and the unlock step that the null-bomb run calls.
//
// Writes the save documents "achievPirate", "achievTrader", "achievBomber", "achievDefencer" and
// "achievShinobi" at the unlock step; the per-cycle flags are set by the bombs and the enemies
// and cleared by the full reset. Timers: the announcement of each new achievement, 10 s after
// the unlock step. The turret counts are read by catalogue position, below the craft folder.
#include <algorithm>
#include <memory>

#include "core/core.h"
#include "fleet/fleet.h"
#include "runtime/driver.h"
#include "runtime/timers.h"
#include "runtime/ui.h"
#include "screen/bottom_panel.h"
#include "screen/cards.h"

namespace vx {

// ---- The checks ---------------------------------------------------------------------------------

namespace {

// The turrets of levels 1 to 3 by catalogue position: front, right, left and back of each level.
constexpr int turret_positions[] = {13, 14, 15, 16, 29, 30, 31, 32, 43, 44, 45, 46};

double count_in(const NumberList& list, int number) {
  auto found = list.find(number);
  return found == list.end() ? 0 : found->second;
}

// No number from 1 to `last` holds more than 0.
bool none_above_zero(const NumberList& list, int last) {
  for (int i = 1; i <= last; ++i)
    if (count_in(list, i) > 0) return false;
  return true;
}

}  // namespace

bool checkPirateAchieve() { return none_above_zero(main.t_planets, planets_total); }

// The bonus flagships 1001 and 1002 do not count.
bool checkTraderAchieve() { return none_above_zero(main.t_ships, ships_total); }

// The round turret of level 4 does not count.
bool checkBomberAchieve() {
  return std::none_of(std::begin(turret_positions), std::end(turret_positions), [](int pos) {
    const CraftItem* turret = craft_at(pos);
    return turret && turret->count > 0;
  });
}

bool checkDefencerAchieve() { return !main.achievDefencerFlag; }

bool checkShinobiAchieve() { return !main.achievShinobiFlag; }

// ---- The table ----------------------------------------------------------------------------------

namespace {

struct Achievement {
  const char* image_key;  // "images/achievs/" + key + ".jpg"
  bool Main::*unlocked;
  bool (*check)();
  TextPair name;         // in the unlock announcement
  TextPair description;  // the card's text: the condition, then the reward
};

const Achievement achievements[achievements_total] = {
    {"pirate",
     &Main::achievPirate,
     checkPirateAchieve,
     {"Пират", "Pirate"},
     {"Пират: Пройти игру, не захватив ни одной планеты\nНаграда: корабли пиратов",
      "Pirate: Complete the game without conquering any planets.\nReward: Pirate ships unlocked."}},
    {"trader",
     &Main::achievTrader,
     checkTraderAchieve,
     {"Торговец", "Trader"},
     {"Торговец: Пройти игру, не купив ни одного корабля\nНаграда: планеты банков",
      "Trader: Complete the game without buying any ships\nReward: bank's planets"}},
    {"bomber",
     &Main::achievBomber,
     checkBomberAchieve,
     {"Подрывник", "Bomber"},
     {"Подрывник: пройти игру, не пользуясь турелями\nНаграда: бомбы 4 уровня",
      "Bomber: Complete the game without crafting any turrets\nReward: bombs 4 lvl"}},
    {"defencer",
     &Main::achievDefencer,
     checkDefencerAchieve,
     {"Защитник", "Defencer"},
     {"Защитник: пройти игру, не пользуясь бомбами\nНаграда: турели 4 уровня",
      "Defencer: Complete the game without crafting any bombs\nReward: turrets 4 lvl"}},
    {"shinobi",
     &Main::achievShinobi,
     checkShinobiAchieve,
     {"Шиноби", "Shinobi"},
     {"Шиноби: не пропустить ни одного вражеского корабля за игру. Награда: усиленный слайс",
      "Shinobi: Do not leave any enemy ships behind you.\nReward: super slice"}},
};

constexpr double announcement_ms = 10000;

const Achievement* achievement(int i) {
  return i >= 1 && i <= achievements_total ? &achievements[i - 1] : nullptr;
}

void announce(const Achievement& a) {
  std::string name(selectLang(a.name));
  std::string message = selectLang({"Вы разблокировали достижение '", "'"}) + name +
                        selectLang({"'!.", "' achievement unlocked!"});
  rt::after(announcement_ms, [message] { rt::show_alert("!", message, {"OK"}); });
}

// ---- A card -------------------------------------------------------------------------------------

constexpr rt::Color card_fill{0.03, 0.06, 0.15, 0.88};
constexpr rt::Color frame_unlocked{1, 0.8, 0.25};
constexpr rt::Color frame_locked{0, 0.49, 1};

double card_width() { return W() / 2.1; }
double card_height() { return std::min(0.2 * VH(), card_width() * 0.75); }
double font_base() { return std::min(VH(), W()) * size_coeff; }

}  // namespace

std::string achievement_state_text(int i) {
  const Achievement* a = achievement(i);
  if (!a) return "";
  if (main.*a->unlocked) return selectLang({"Разблокировано", "Unlocked"});
  if (a->check()) return selectLang({"Может быть разблокировано", "Can be unlocked"});
  return selectLang({"Не может быть разблокировано", "Can't be unlocked"});
}

void createNewAchieve(int i) {
  const Achievement* a = achievement(i);
  if (!a) return;
  double w = card_width(), h = card_height();
  bool unlocked = main.*a->unlocked;
  rt::Color frame = unlocked ? frame_unlocked : frame_locked;
  rt::Obj card = new_card(CardKind::achiev, i, {w, h, card_fill, frame});
  rt::Obj medal = card_image(card, nullptr, std::string("images/achievs/") + a->image_key + ".jpg",
                             {-0.33 * w, 0}, std::min(0.3 * w, 0.85 * h));
  medal->alpha = 0.5;
  // The Russian texts are long: both are lowered to fit their boxes.
  rt::Obj text = card_text(card, "text", "", {0.14 * w, -0.12 * h}, font_base() / 32);
  fit_text(text, selectLang(a->description), 0.64 * w, 0.6 * h, font_base() / 32);
  rt::Obj state = card_text(card, "state", "", {0.14 * w, 0.35 * h}, font_base() / 30);
  state->setTextStyle(rt::TextStyle::bold);
  fit_text(state, achievement_state_text(i), 0.64 * w, 0.22 * h, font_base() / 30);
  state->fill = unlocked ? frame_unlocked : rt::Color{0.8, 0.85, 1};
}

void unlock_achievements() {
  for (const Achievement& a : achievements) {
    if (!a.check()) continue;  // an achievement once earned is never taken away here
    if (!(main.*a.unlocked)) announce(a);
    main.*a.unlocked = true;
    saveFlag(a.unlocked);
  }
}

void register_achievement_cards() {
  set_card_maker(CardKind::achiev, [](int key, int) { createNewAchieve(key); });
  // The clan window's Achievements card opens the tab for the player; bots and tests open it
  // here.
  rt::register_command("achievements", [](const std::string&) {
    loadStaffAchievs(achievements_total);
    return rt::Json{{"ok", true}};
  });
}

}  // namespace vx
