// The laboratory: the eight technologies bought for energy and their wipe, and the cards of the
// laboratory tab, which shows the star researches (star_research.cpp) after the technologies.
//
// Owns the save documents "how_many_me_upgrade" + i and the technologies' values as a purchase
// or a wipe writes them, "everlongtap", and each research card's one-second refresh. A card
// reads its level from the store when it is made and keeps it with its running price.
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/core.h"
#include "fleet/fleet.h"
#include "runtime/ui.h"
#include "screen/cards.h"
#include "screen/hud.h"

namespace vx {

namespace {

// ---- The technologies --------------------------------------------------------------------------

std::string gun_percent(double v) { return format_number(std::floor(v * 100) / 100) + " %"; }
std::string fleet_percent(double v) { return format_number(std::floor(v * 100)) + " %"; }
std::string growth_percent(double v) { return number_text(std::floor(v * 100) / 100) + " %"; }
std::string share_percent(double v) { return number_text(std::floor(v * 100) / 100 * 100) + " %"; }
std::string autofire_period(double v) {
  return number_text(std::floor(v * 10000) / 10000) + selectLang({" сек", " sec"});
}
// The speed of time shown includes a bomb's time acceleration while it lasts.
std::string time_percent(double v) {
  return number_text(std::floor(v * acceleration_rate() * 100) / 100 * 100) + " %";
}

const TextPair gun_intro{
    "Главное орудие флагмана приносит энергию при каждом нажатии на корабль, и тем больше, чем "
    "чаще нажимать без перерыва.",
    "The main gun of your flagship earns energy with every tap, and more when you tap without a "
    "pause."};

const Research technologies[] = {
    {{"Залповый генератор: Увеличивает стартовую мощность главного орудия",
      "Volley generator: Increase the starting power of the main gun"},
     &Main::start_power, 1.05, 0, gun_percent, &gun_intro,
     {"Это исследование увеличивает стартовую мощность орудия.",
      "This research raises the starting power of the gun."}},
    {{"Витковый конденсатор: Увеличивает предел накопления мощности главного орудия",
      "Spiral condensator: Increase the power limit of the main gun"},
     &Main::maximum_power, 1.05, 0, gun_percent, &gun_intro,
     {"Это исследование повышает предел мощности орудия.",
      "This research raises the power limit of the gun."}},
    {{"Дублирование систем: Ускоряет набор мощности главным орудием",
      "System duplicating: Accelerate the power gain of the main gun"},
     &Main::increase_power_var, 1, 1, gun_percent, &gun_intro,
     {"Это исследование ускоряет набор мощности орудием.",
      "This research speeds up the power gain of the gun."}},
    {{"Обновление систем огня: Увеличивает мощность всего флота",
      "Upgrade fire systems: Increase the power of the entire fleet"},
     &Main::miltiply_army_power, 1.01, 0, fleet_percent, nullptr,
     {"Все ваши корабли приносят больше энергии.", "All your ships earn more energy."}},
    {{"Эффективное производство: Сдерживает рост цен на корабли",
      "Effective producion: Hold in rising prices for new ships"},
     &Main::cost_acseleration, 0.975, 0, growth_percent, nullptr,
     {"Каждая покупка корабля повышает его цену. Это исследование снижает рост цен для кораблей, "
      "купленных позже.",
      "Every purchase raises the price of a ship. This research lowers the growth for the ships "
      "you buy later."}},
    {{"Планетарная бомбардировка: Уменьшает стоимость захвата планет",
      "Planetary bombing: Decrease the cost of conquering planets"},
     &Main::miltiply_planet_cost, 0.99, 0, share_percent, nullptr,
     {"Это исследование снижает стоимость захвата планет. Изучайте его перед каждой новой "
      "планетой: это может сэкономить вам часы.",
      "This research lowers the cost of conquering planets."}},
    {{"Репитер: Уменьшает перезарядку авто стрельбы главного орудия",
      "Repeater: Increase the frequency of auto-fire"},
     &Main::repiter_rate, 0.95, 0, autofire_period, nullptr,
     {"Удерживайте палец на флагмане, и он будет стрелять автоматически. Это окупается, когда "
      "перезарядка становится меньше секунды.",
      "Hold your finger on the flagship and it fires by itself. It pays off once the period is "
      "below one second."}},
    {{"Глюонное сжатие: Ускоряет время", "Gluon pressing: Accelerate time"},
     &Main::timespeed, 1.01, 0, time_percent, nullptr,
     {"Скорость времени влияет на всё: планеты, шахты и заводы, флот, флагман и турели.",
      "Time speed affects everything: planets, mines and factories, the fleet, the flagship and "
      "the turrets."}},
};

constexpr int autofire_technology = 7;

double with_science_cost(double price) { return price * main.miltiply_science_cost; }

void explain_autofire(int i) {
  if (i != autofire_technology) return;
  first_time_alert(&Main::everlongtap, "Autofire",
                   {"Вы только что улучшили скорость автоогня. Удерживайте палец на главном "
                    "корабле, чтобы он стрелял автоматически.",
                    "You just increased autofire speed. Hold main ship to start autofire."});
}

const ResearchShop laboratory_shop{.kind = CardKind::lab,
                                   .table = technologies,
                                   .levels = &Main::t_ups,
                                   .price_at = lab_base_price,
                                   .cost = with_science_cost,
                                   .balance = &Main::energyNumber,
                                   .floors_balance = false,
                                   .saves_value = true,
                                   .wipes = true,
                                   .after_purchase = explain_autofire,
                                   .picture = "images/laboratory.png",
                                   .price_unit = {"", ""},
                                   .frame = {0.2, 0.75, 0.9},
                                   .button = {0.06, 0.22, 0.5},
                                   .bar = {0.2, 0.85, 0.35, 0.75}};

// ---- A research card ---------------------------------------------------------------------------

// What a card remembers while it exists. The card's group holds it in its tag; controls, the
// refresh and the wipe's answer reach it through weak handles.
struct ResearchCard {
  const ResearchShop* shop = nullptr;
  int index = 0;
  double level = 0;
  double price = 0;  // running price; the science cost applies on top
  rt::Obj price_text, now_text;
  CardButton upgrade;
};
using CardRef = std::weak_ptr<ResearchCard>;

double card_width() { return W() / 2.1; }
double card_height() { return std::min(0.2 * VH(), card_width() * 0.75); }
double font_base() { return std::min(VH(), W()) * size_coeff; }

const Research& row_of(const ResearchShop& shop, int index) { return shop.table[index - 1]; }

std::string level_key(const ResearchShop& shop, int index) {
  return family_key(save_family(shop.levels), index);
}

// The value a wipe returns to: the default of its save document.
double start_value(double Main::*field) {
  for (const NumberKey& row : number_keys())
    if (row.field == field) return row.fallback.value_or(0);
  return 0;
}

std::string price_text(const ResearchCard& c) {
  return selectLang({"Цена: ", "Price: "}) + format_number(c.shop->cost(c.price)) +
         selectLang(c.shop->price_unit) + "\n" + selectLang(row_of(*c.shop, c.index).name);
}

// Where the texts stand, in shares of the card: the price with the name over the "Now: " line,
// right of the pictures.
constexpr double text_x = 0.12, text_width = 0.66;
constexpr double price_y = -0.21, price_height = 0.5;
constexpr double now_y = 0.15, now_height = 0.17;

// A text that stays as it is keeps its size and its drawing.
void show_fitted(const rt::Obj& text, const std::string& content, double box_height) {
  if (text->text() == content) return;
  fit_text(text, content, card_width() * text_width, box_height, font_base() / 28);
}

void rewrite_texts(ResearchCard& c) {
  show_fitted(c.price_text, price_text(c), price_height * card_height());
  show_fitted(c.now_text, research_now_text(row_of(*c.shop, c.index)), now_height * card_height());
}

// The texts and the bar for the live state. The one-second refresh repaints them all: the
// science cost, the shared fleet power and a bomb's time acceleration change behind a card.
void paint(ResearchCard& c) {
  rewrite_texts(c);
  fill_progress(c.upgrade, main.*c.shop->balance, c.shop->cost(c.price));
}

void refresh_captions() {
  energy_caption.update();
  eps_caption.update();
}

// ---- Purchase, wipe, help ----------------------------------------------------------------------

void take_step(const Research& r) { main.*r.value = main.*r.value * r.factor + r.addend; }

void upgrade(ResearchCard& c) {
  const ResearchShop& shop = *c.shop;
  double cost = shop.cost(c.price);
  double& balance = main.*shop.balance;
  if (!(balance >= cost)) return;  // the bar already tells it; an endless price is never met
  balance -= cost;
  if (shop.floors_balance) balance = std::floor(balance);
  c.price = std::floor(c.price * 1.5);
  c.level += 1;
  (main.*shop.levels)[c.index] = c.level;
  saveData(level_key(shop, c.index), c.level);
  const Research& r = row_of(shop, c.index);
  take_step(r);
  if (shop.saves_value) saveData(save_field(r.value), main.*r.value);
  if (shop.after_purchase) shop.after_purchase(c.index);
  paint(c);
}

// The player confirmed: level and value go back to their start even if the card has gone since.
void wipe(const ResearchShop& shop, int index, const CardRef& ref) {
  (main.*shop.levels)[index] = 0;
  saveData(level_key(shop, index), 0);
  const Research& r = row_of(shop, index);
  main.*r.value = start_value(r.value);
  saveData(save_field(r.value), main.*r.value);
  std::shared_ptr<ResearchCard> c = ref.lock();
  if (!c) return;
  c->level = 0;
  c->price = shop.price_at(index, 0);
  paint(*c);
}

void ask_wipe(const ResearchShop& shop, int index, const CardRef& ref) {
  rt::show_alert(selectLang({"Точно?", "Realy?"}),
                 selectLang({"Вы действительно хотите ОБНУЛИТЬ прогресс и стоимость этой "
                             "технологии? Они вернутся к начальным значениям. Не делайте этого, "
                             "если не уверены.",
                             "Do you realy want to WIPE this technology's progress and cost? They "
                             "wull return to default. Don't use it if you not sure."}),
                 {selectLang({"ОБНУЛИТЬ", "WIPE"}), selectLang({"Отмена", "Cancel"})},
                 [&shop, index, ref](int button) {
                   if (button == 1) wipe(shop, index, ref);
                 });
}

void show_help(const Research& r) {
  std::string text = r.help_intro ? selectLang(*r.help_intro) + " " : "";
  rt::show_alert("ship", text + selectLang(r.help), {"OK"});
}

// ---- Building a card ---------------------------------------------------------------------------

void add_pictures(const rt::Obj& card, const ResearchCard& c, double w, double h) {
  rt::Point at{-0.34 * w, 0.06 * h};
  double side = std::min(0.28 * w, 0.62 * h);
  std::string planet_picture = "images/planets/" + std::to_string(2 * c.index) + ".png";
  rt::Obj planet = card_image(card, nullptr, planet_picture, at, side);
  planet->alpha = 0.5;
  card_image(card, nullptr, c.shop->picture, at, 0.62 * side);
}

void add_marks(const rt::Obj& card, const ResearchCard& c, double w, double h, const CardRef& ref) {
  double side = 0.2 * h;
  const Research& r = row_of(*c.shop, c.index);
  add_help_mark(card, {w / 2 - side * 0.8, h / 2 - side * 0.8}, side, [&r] { show_help(r); });
  if (!c.shop->wipes) return;
  const ResearchShop& shop = *c.shop;
  int index = c.index;
  // Top left, away from the texts and from the Upgrade button.
  rt::Obj cross = add_cross(card, {-w / 2 + side * 0.8, -h / 2 + side * 0.8}, side,
                            [&shop, index, ref] { ask_wipe(shop, index, ref); });
  cross->name = part_name(card, "wipe");
}

void add_texts(const rt::Obj& card, ResearchCard& c, double w, double h) {
  c.price_text = card_text(card, "price", "", {text_x * w, price_y * h}, font_base() / 28);
  c.now_text = card_text(card, "now", "", {text_x * w, now_y * h}, font_base() / 28);
}

void add_upgrade_button(const rt::Obj& card, ResearchCard& c, double w, double h,
                        const CardRef& ref) {
  ButtonLook look{.part = "upgrade",
                  .at = {0.08 * w, 0.33 * h},
                  .width = 0.5 * w,
                  .height = 0.24 * h,
                  .label = selectLang({" Улучшить", " Upgrade"}),
                  .font_size = font_base() / 24,
                  .fill = c.shop->button,
                  .stroke = c.shop->frame,
                  .bar = c.shop->bar};
  c.upgrade = add_action_button(card, look, [ref] {
    if (std::shared_ptr<ResearchCard> card = ref.lock()) upgrade(*card);
    refresh_captions();  // after every release, bought or not
  });
}

}  // namespace

std::span<const Research> laboratory_technologies() { return technologies; }

double lab_base_price(int i, double level) {
  double first = i == 1 ? 25 : std::pow(5.0, i);
  return std::floor(first * std::pow(1.5, level));
}

std::string research_now_text(const Research& research) {
  return selectLang({"Сейчас: ", "Now: "}) + research.now(main.*research.value);
}

void new_research_card(const ResearchShop& shop, int index) {
  auto c = std::make_shared<ResearchCard>();
  c->shop = &shop;
  c->index = index;
  c->level = loadData(level_key(shop, index)).value_or(0);
  c->price = shop.price_at(index, c->level);
  (main.*shop.levels)[index] = c->level;

  double w = card_width(), h = card_height();
  rt::Obj card = new_card(shop.kind, index, {w, h, {0.03, 0.06, 0.15, 0.88}, shop.frame});
  CardRef ref = c;
  add_pictures(card, *c, w, h);
  add_texts(card, *c, w, h);
  add_marks(card, *c, w, h, ref);
  add_upgrade_button(card, *c, w, h, ref);
  paint(*c);
  card->tag = c;  // the card's state lives as long as the card
  refresh_every_second(card, [ref] {
    if (std::shared_ptr<ResearchCard> c = ref.lock()) paint(*c);
  });
}

void createNewUpgrade(int i) { new_research_card(laboratory_shop, i); }

void register_lab_cards() {
  set_card_maker(CardKind::lab, [](int key, int) { createNewUpgrade(key); });
  set_card_maker(CardKind::star, [](int key, int) { createNewStarUpgrade(key); });
}

}  // namespace vx
