// Promo codes and their gifts: one code a calendar day on the device; the gift record the server
// sends back for a valid code adds to the player's stars, energy, craft items and ships.
//
// Owns the save document "lasttimeusedpromo", the day of the year of the last success. Writes
// "stars", "energyNumber", the "craft_" counts and the "how_many_me" counts that a gift raises.
// A gift is worked out whole on the side and only then put into the game and the documents.
#include <cstdio>
#include <functional>
#include <vector>

#include "online/online.h"
#include "runtime/clock.h"
#include "screen/hud.h"

namespace vx {

namespace {

// A stored day more than this many days ahead of today was stored last year.
constexpr double year_turn_days = 100;

bool may_try_a_code_today() {
  std::optional<double> stored = loadData(lasttimeusedpromo_key);
  if (!stored) return true;
  double passed = rt::day_of_year() - *stored;
  return passed > 0 || passed < -year_turn_days;
}

// Day 45 is stored as 045.
std::string three_digits(int day) {
  char text[16];
  std::snprintf(text, sizeof text, "%03d", day);
  return text;
}

// One value a gift raises: its new total, where it goes and its document.
struct GiftPart {
  double total;
  std::function<void(double)> set;
  std::string key;
};

// A gift is worked out into these before anything changes.
struct Gift {
  std::vector<GiftPart> parts;
  std::string text;  // what the alert names
};

// The field's amount: a finite number of 0 or more whose sum with what is held stays finite.
std::optional<double> amount_of(const Json& gift, const std::string& field, double held) {
  if (!gift.contains(field)) return std::nullopt;
  std::optional<double> v = json_number(gift[field]);
  if (!v || *v < 0 || !std::isfinite(held + *v)) return std::nullopt;
  return v;
}

void add_value(Gift& g, const Json& gift, const std::string& field, double& value,
               const TextPair& words) {
  std::optional<double> v = amount_of(gift, field, value);
  if (!v) return;
  double* target = &value;
  g.parts.push_back({value + *v, [target](double total) { *target = total; }, field});
  g.text += number_text(*v) + selectLang(words);
}

void add_craft_items(Gift& g, const Json& gift) {
  for (const auto& item : main.crafttable) {
    std::string key = craft_key(item->id);
    std::optional<double> v = amount_of(gift, key, item->count);
    if (!v) continue;
    CraftItem* target = item.get();
    g.parts.push_back({item->count + *v, [target](double total) { target->count = total; }, key});
    g.text += number_text(*v) + selectLang({" единиц ", " of "}) + item->name;
  }
}

// A bonus flagship enters `main.t_ships` only with its card; until then its document holds it.
double ships_owned(int ship, const std::string& key) {
  auto it = main.t_ships.find(ship);
  return it != main.t_ships.end() ? it->second : loadData(key).value_or(0);
}

void add_ship(Gift& g, const Json& gift, int ship, const std::string& words) {
  std::string key = family_key(save_family(&Main::t_ships), ship);
  double owned = ships_owned(ship, key);
  std::optional<double> v = amount_of(gift, key, owned);
  if (!v) return;
  g.parts.push_back({owned + *v, [ship](double total) { main.t_ships[ship] = total; }, key});
  g.text += words;
}

Gift work_out(const Json& gift) {
  Gift g;
  if (!gift.is_object()) return g;
  add_value(g, gift, save_field(&Main::stars), main.stars, {" опыта ", " stars "});
  add_value(g, gift, save_field(&Main::energyNumber), main.energyNumber, {" энергии ", " energy "});
  add_craft_items(g, gift);
  for (int i = 1; i <= ships_total; ++i)
    add_ship(g, gift, i, selectLang({" Корабль номер ", " Ship number "}) + std::to_string(i));
  for (int bonus : bonus_flagships)
    add_ship(g, gift, bonus, selectLang({" Корабль босса ", " Bosses ship "}));
  return g;
}

}  // namespace

void activate_promo_code(const std::string& code) {
  if (!may_try_a_code_today()) {
    return online_alert("Error",
                        {"Извините, но вы сможете проверить следующий код только через сутки.",
                         "Sorry, you can check another code only on next day."});
  }
  usePromoCode(code);
}

void usePromoCode(const std::optional<std::string>& code) {
  if (!code) return;
  send_request("/vexilon/try_load_promo_code.php", {{"code", *code}},
               [](bool transport_error, const std::string& answer) {
                 if (transport_error) return online_alert("Error", promo_not_responding);
                 std::optional<Json> gift = answer_json(answer);
                 if (!gift || !gift->is_object()) {
                   return online_alert("error", {"Этот промо-код уже введён или не существует",
                                                 "This promo code already used or not exist"});
                 }
                 saveData(lasttimeusedpromo_key, three_digits(rt::day_of_year()));
                 addSaveTable(*gift);
               });
}

// Gifted ships raise only the owned counts: the EPS is not worked out again.
void addSaveTable(const Json& gift) {
  Gift g = work_out(gift);
  for (const GiftPart& part : g.parts) {
    part.set(part.total);
    saveData(part.key, part.total);
  }
  energy_caption.update();
  eps_caption.update();
  rt::show_alert("succes!",
                 selectLang({"Вы получили в подарок ", "You have got present: "}) + g.text, {"OK"});
}

}  // namespace vx
