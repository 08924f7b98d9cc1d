// The ship shop: the cards of the ships tab, purchases, the flagship star and the help mark.
//
// Owns the save documents "price" + i and "how_many_me" + i as a purchase writes them, "flagman"
// and "everflagman", and each card's one-second refresh. A card reads its ship's count and price
// from the store when it is made and keeps its own copy; the bonus flagships enter
// `main.t_ships` only here.
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/core.h"
#include "fleet/fleet.h"
#include "runtime/tween.h"
#include "runtime/ui.h"
#include "screen/bottom_panel.h"
#include "screen/cards.h"
#include "screen/hud.h"

namespace vx {

// ---- Catalogue rules ---------------------------------------------------------------------------

bool is_bonus_flagship(int i) { return i == 1001 || i == 1002; }

bool is_pirate_ship(int i) { return i >= first_pirate_ship && i <= ships_total; }

double ship_eps(int i) { return is_bonus_flagship(i) ? 0 : std::floor(std::pow(3.0, i - 1)); }

double ship_default_price(int i) { return std::pow(5.0, i); }

double ship_card_price(int i, std::optional<double> stored) {
  if (i == 1001) return price_1001;
  if (i == 1002) return price_1002;
  if (!stored || *stored == 0) return ship_default_price(i);
  return *stored;
}

double next_ship_price(double price) {
  return std::floor(price * (100 + main.cost_acseleration) / 100);
}

std::string ship_price_text(double price, double eps) {
  return selectLang({"Цена: ", "Price: "}) + format_number(price) +
         selectLang({"\nЭ/с: ", "\nEps: "}) + format_number(std::floor(eps * main.miltiply_army_power));
}

namespace {

// ---- A card ------------------------------------------------------------------------------------

constexpr double scroll_ms = 500;
constexpr rt::Color star_chosen{1, 1, 0.5};
constexpr rt::Color star_plain{0.5, 0.5, 0.5};
constexpr rt::Color star_refused{1, 0, 0};
constexpr rt::Color bar_regular{0.2, 0.85, 0.35, 0.75};
constexpr rt::Color bar_bonus{1, 0.667, 0.137};
constexpr rt::Color card_fill{0.03, 0.06, 0.15, 0.88};

// What a card remembers while it exists. The card's group holds it in its tag; controls and the
// refresh reach it through weak handles, so a replaced panel takes its cards' state with it.
struct ShipCard {
  int index = 0;
  double count = 0;
  double price = 0;
  double eps = 0;
  rt::Obj price_text, count_text, star;
  CardButton buy;
};
using CardRef = std::weak_ptr<ShipCard>;

std::string price_key(int i) { return family_key(save_family(&Main::t_ships_prices), i); }
std::string count_key(int i) { return family_key(save_family(&Main::t_ships), i); }
std::string count_text(double count) {
  std::string text = "x";
  return text += format_number(count);
}

double card_width() { return W() / 2.1; }
double card_height() { return std::min(0.2 * VH(), card_width() * 0.75); }
double font_base() { return std::min(VH(), W()) * size_coeff; }

void refresh_captions() {
  energy_caption.update();
  eps_caption.update();
}

void paint_star(ShipCard& c) {
  if (rt::exists(c.star)) c.star->fill = main.flagman == c.index ? star_chosen : star_plain;
}

void paint_bar(ShipCard& c) { fill_progress(c.buy, main.energyNumber, c.price); }

// What the one-second refresh repaints.
void paint(ShipCard& c) {
  paint_bar(c);
  paint_star(c);
}

// ---- Purchase, flagship star, help -------------------------------------------------------------

void buy(ShipCard& c) {
  if (is_pirate_ship(c.index) && !main.achievPirate) {
    rt::show_alert(selectLang({"Упс", "Oups"}),
                   selectLang({"Пиратские корабли доступны только при получении достижения 'Пират'. "
                               "Вы можете посмотреть список ваших достижений в разделе 'Клан'",
                               "Pirate's ships available only after 'Pirate' achievement unlocked. "
                               "You can see your achievements on 'Clan' menu"}),
                   {"Ok"});
    return;
  }
  if (!(main.energyNumber >= c.price)) return;  // the bar already tells it
  main.energyNumber -= c.price;
  // Not floored: the income tick multiplies the stored EPS by the fleet multiplier once more.
  main.addEnergyOnSec += c.eps * main.miltiply_army_power;
  c.price = next_ship_price(c.price);
  c.price_text->setText(ship_price_text(c.price, c.eps));
  saveData(price_key(c.index), c.price);
  main.t_ships_prices[c.index] = c.price;
  c.count += 1;
  main.t_ships[c.index] = c.count;
  c.count_text->setText(count_text(c.count));
  saveData(count_key(c.index), c.count);
  paint_bar(c);
}

void toggle_flagman_star(ShipCard& c) {
  if (!(c.count > 0)) {
    c.star->fill = star_refused;  // until the next refresh
    return;
  }
  if (main.flagman == c.index) {
    main.flagman = 0;
    saveData(save_field(&Main::flagman), 0);
    paint_star(c);
    return;
  }
  main.flagman = c.index;
  saveData(save_field(&Main::flagman), c.index);
  paint_star(c);
  first_time_alert(&Main::everflagman, "flagman",
                   {"Вы выбрали ФЛАГМАН. Этот корабль будет вашим главным кораблём независимо от "
                    "покупки новых.",
                    "You just choose FLAGMAN. This ship will be your main ship even if you buy more "
                    "powerfull"});
}

void show_ship_help() {
  rt::show_alert("ship",
                 selectLang({"Корабли захватывают энергию для вас автоматически. Цены на них "
                             "постоянно растут. На лучшем вы летите сами.",
                             "Ships produce EPS (Energy Per Second.) Tap the star to select your "
                             "flagship appearance"}),
                 {"OK"});
}

// ---- Building a card ---------------------------------------------------------------------------

void add_icon(const rt::Obj& card, ShipCard& c, double w, double h) {
  std::string picture = "images/ships icons/" + std::to_string(c.index) + "_small.png";
  rt::Obj icon = card_image(card, nullptr, picture, {-0.3 * w, -0.1 * h}, std::min(0.36 * w, 0.7 * h));
  icon->rotation = 90;
  c.count_text =
      card_text(card, "count", count_text(c.count), {-0.3 * w, 0.36 * h}, font_base() / 26);
}

void add_marks(const rt::Obj& card, ShipCard& c, double w, double h, const CardRef& ref) {
  double side = 0.2 * h;
  c.star = add_star(card, {w / 2 - side * 0.8, -h / 2 + side * 0.8}, side, [ref] {
    if (std::shared_ptr<ShipCard> card = ref.lock()) toggle_flagman_star(*card);
  });
  add_help_mark(card, {w / 2 - side * 0.8, h / 2 - side * 0.8}, side, show_ship_help);
}

void add_buy_button(const rt::Obj& card, ShipCard& c, double w, double h, const CardRef& ref) {
  ButtonLook look{.part = "buy",
                  .at = {0.08 * w, 0.24 * h},
                  .width = 0.42 * w,
                  .height = 0.28 * h,
                  .label = selectLang({" Купить", " Buy"}),
                  .font_size = font_base() / 22,
                  .fill = {0.06, 0.22, 0.5, 1},
                  .stroke = {0.4, 0.7, 1, 1},
                  .bar = is_bonus_flagship(c.index) ? bar_bonus : bar_regular};
  c.buy = add_action_button(card, look, [ref] {
    if (std::shared_ptr<ShipCard> card = ref.lock()) buy(*card);
    refresh_captions();  // after every release, bought or not
  });
}

// The first card of an opening whose ship is not owned yet (or is ship 41) brings the strip to
// it; the scroll is re-armed by every run of the tab's opener.
void maybe_scroll_to(const ShipCard& c) {
  if (!ships_scroll_armed || is_bonus_flagship(c.index)) return;
  if (c.count > 0 && c.index != ships_total) return;
  ships_scroll_armed = false;
  double places_before = main.but_count - 1;
  rt::transition_to(bottom_panel, {.time = scroll_ms,
                                   .x = -(W() / 2.1) * places_before,
                                   .on_complete = clamp_panel});
}

}  // namespace

void createNewPokupka(int i) {
  auto c = std::make_shared<ShipCard>();
  c->index = i;
  c->count = loadData(count_key(i)).value_or(0);
  c->price = ship_card_price(i, loadData(price_key(i)));
  c->eps = ship_eps(i);
  main.t_ships[i] = c->count;
  main.t_ships_prices[i] = c->price;

  double w = card_width(), h = card_height();
  rt::Color frame = is_bonus_flagship(i) ? rt::Color{1, 0.667, 0.137} : rt::Color{0, 0.49, 1};
  rt::Obj card = new_card(CardKind::ship, i, {w, h, card_fill, frame});
  CardRef ref = c;
  add_icon(card, *c, w, h);
  c->price_text = card_text(card, "price", ship_price_text(c->price, c->eps), {0.12 * w, -0.2 * h},
                            font_base() / 28);
  add_marks(card, *c, w, h, ref);
  add_buy_button(card, *c, w, h, ref);
  paint(*c);
  card->tag = c;  // the card's state lives as long as the card
  refresh_every_second(card, [ref] {
    if (std::shared_ptr<ShipCard> c = ref.lock()) paint(*c);
  });
  maybe_scroll_to(*c);
}

void register_ship_cards() {
  set_card_maker(CardKind::ship, [](int key, int) { createNewPokupka(key); });
}

}  // namespace vx
