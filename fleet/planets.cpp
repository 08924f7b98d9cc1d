// The planets: their rules and state, the cards of the planets tab (conquest, the building's
// start and pause, its destruction, the help) and of the building choice tab of one planet, and
// the craft cards' questions and commands about the buildings (api_planets).
//
// Owns the save documents "how_many_me_planet" + i, "planet_fact_" + i and
// "planet_fact_power" + i as the cards and api_planets write them, and "planetbombingenergy" as
// a conquest uses the bombing credit up. A planet card reads its planet's three documents when
// it is made; the building choice tab's first-time note is the bottom panel's.
#include <cmath>
#include <iterator>
#include <memory>

#include "core/core.h"
#include "fleet/fleet.h"
#include "runtime/timers.h"
#include "runtime/ui.h"
#include "screen/bottom_panel.h"
#include "screen/cards.h"
#include "screen/hud.h"

namespace vx {

// ---- [SECTION] Rules and state -----------------------------------------------------------------

namespace {

double value_in(const NumberList& list, int i) {
  auto it = list.find(i);
  return it == list.end() ? 0 : it->second;
}

// A position counts as built only when it names an item that a building may make.
bool is_buildable(double position) {
  if (position != std::floor(position) || position < 1 ||
      position > static_cast<double>(main.crafttable.size()))
    return false;
  return craft_at(static_cast<int>(position))->factoryAvailable;
}

bool is_mine(int k) { return k <= last_mine_position; }

void save_planet_value(NumberList Main::*list, int i, double value) {
  (main.*list)[i] = value;
  saveData(family_key(save_family(list), i), value);
}

void load_planet(int i) {
  for (NumberList Main::*list : {&Main::t_planets, &Main::t_planets_fact, &Main::t_planets_fact_power}) {
    const FamilyKey& family = save_family(list);
    (main.*list)[i] = loadData(family_key(family, i)).value_or(family.fallback(i));
  }
}

// A new building (or none) waits a full period before it first produces.
void set_planet_building(int i, int k) {
  save_planet_value(&Main::t_planets_fact, i, k);
  main.t_planets_when_to_craft.erase(i);
}

}  // namespace

bool is_bank_planet(int i) { return i >= first_bank_planet && i <= planets_total; }

double planet_price(int i) {
  return std::floor(std::pow(5.0, 0.85 * i + 6) * main.miltiply_planet_cost);
}

double planet_eps2(int i) { return std::floor(std::pow(2.25, i) * 100) / 100; }

double building_price(int k) { return std::pow(9.0, std::floor((k - 1) / 4.0) + 3); }

double production_period() {
  return std::floor(production_seconds / main.timespeed * 100) / 100;
}

bool planet_conquered(int i) { return value_in(main.t_planets, i) == 1; }

int planet_building(int i) {
  double position = value_in(main.t_planets_fact, i);
  return is_buildable(position) ? static_cast<int>(position) : 0;
}

bool building_works(int i) { return value_in(main.t_planets_fact_power, i) == 1; }

int api_planets(int action, int k) {
  bool built = false, working = false;
  for (int i = 1; i <= planets_total; ++i) {
    if (k < 1 || !planet_conquered(i) || planet_building(i) != k) continue;
    built = true;
    working = working || building_works(i);
    if (action == planet_api_start) save_planet_value(&Main::t_planets_fact_power, i, 1);
    if (action == planet_api_pause) save_planet_value(&Main::t_planets_fact_power, i, 0);
  }
  if (action == planet_api_built) return built ? 1 : 0;
  if (action == planet_api_working) return working ? 1 : 0;
  return 0;
}

namespace {

// ---- [SECTION] Card geometry and looks ---------------------------------------------------------

constexpr rt::Color card_fill{0.03, 0.06, 0.15, 0.88};
constexpr rt::Color planet_frame{0.3, 0.85, 0.6};
constexpr rt::Color building_frame{0.95, 0.6, 0.2};
constexpr rt::Color button_outline{0.4, 0.7, 1};
constexpr rt::Color conquer_fill{0.06, 0.22, 0.5};
constexpr rt::Color bar_plain{0.039, 0.784, 1};
constexpr rt::Color bar_bombing{0.784, 0, 0};  // a bombing credit is waiting for the conquest
constexpr rt::Color build_fill{0.392, 0.784, 1};
constexpr rt::Color start_fill{0, 1, 0};
constexpr rt::Color stop_fill{1, 0, 0};
constexpr rt::Color building_bar{0.2, 0.85, 0.35, 0.75};

constexpr double help_gap_ms = 100;

double card_width() { return W() / 2.1; }
double card_height() { return std::min(0.2 * VH(), card_width() * 0.75); }
double font_base() { return std::min(VH(), W()) * size_coeff; }
double text_font() { return font_base() / 30; }
double label_font() { return font_base() / 28; }

// ---- [SECTION] Planet card texts ---------------------------------------------------------------

enum class PlanetState { open, conquered, built };

PlanetState state_of(int i) {
  if (!planet_conquered(i)) return PlanetState::open;
  return planet_building(i) ? PlanetState::built : PlanetState::conquered;
}

// What a planet card remembers while it exists. The card's group holds it in its tag; the
// controls, the refresh and the destroy's answer reach it through weak handles.
struct PlanetCard {
  int index = 0;
  double price = 0;
  double eps2 = 0;
  rt::Obj text, cross;
  CardButton button;
};
using CardRef = std::weak_ptr<PlanetCard>;

std::string eps2_text(const PlanetCard& c) {
  return selectLang({"Э/с^2: ", "Eps^2: "}) + format_number(c.eps2);
}

std::string open_text(const PlanetCard& c) {
  return selectLang({"Цена: ", "Price: "}) + format_number(c.price) +
         selectLang({"\nЭ/с^2: ", "\nEps^2: "}) + format_number(c.eps2);
}

// What a working mine takes, per second.
double mine_consumption() {
  return main.addEnergyOnSec * main.timespeed * main.miltiply_army_power / 5;
}

// The card made fresh ends its period with a dot; rewritten by Start or Stop, without.
std::string built_text(const PlanetCard& c, bool rewritten) {
  int k = planet_building(c.index);
  bool mine = is_mine(k), works = building_works(c.index);
  std::string text = eps2_text(c) + "\n" + selectLang({"Построено: ", "Builded: "}) +
                     craft_at(k)->name + " " +
                     (mine ? selectLang({" шахта", " mine"}) : selectLang({" завод", " factory"})) +
                     (works ? selectLang({" (работает)", " (working)"})
                            : selectLang({" (остановлено)", " (paused)"})) +
                     " " +
                     (mine ? selectLang({"Добывает 1 материал в ", "Create 1 item per "})
                           : selectLang({"Собирает 1 материал в ", "Assemble 1 item per "})) +
                     number_text(production_period()) +
                     (rewritten ? selectLang({" сек", " sec"}) : selectLang({" сек.", " sec."}));
  if (mine && works)
    text += " " + selectLang({"Отнимает ", "Consumes "}) + format_number(mine_consumption()) +
            selectLang({" энергии в сек", " of energy per sec"});
  return text;
}

// ---- [SECTION] Planet card states --------------------------------------------------------------

void paint_bar(PlanetCard& c) {
  if (!rt::exists(c.button.bar)) return;
  c.button.bar->fill = main.planetbombingenergy > 0 ? bar_bombing : bar_plain;
  fill_progress(c.button, main.energyNumber + main.planetbombingenergy, c.price);
}

void show_text(PlanetCard& c, const std::string& text) {
  fit_text(c.text, text, 0.6 * card_width(), 0.58 * card_height(), text_font());
}

// The text, the button and the marks of the state the planet is in now. Only a planet not yet
// conquered has a progress bar, and only one with a building a cross.
void show_state(PlanetCard& c, bool rewritten = false) {
  PlanetState state = state_of(c.index);
  if (state != PlanetState::open && rt::exists(c.button.bar)) {
    c.button.bar->removeSelf();
    c.button.bar = nullptr;
  }
  if (rt::exists(c.cross)) c.cross->isVisible = state == PlanetState::built;
  switch (state) {
    case PlanetState::open:
      show_text(c, open_text(c));
      relabel_button(c.button, selectLang({"Захватить", "Conquer"}));
      paint_button(c.button, conquer_fill);
      paint_bar(c);
      break;
    case PlanetState::conquered:
      show_text(c, eps2_text(c) + "\n" + selectLang({"Ничего не построено", "Nothing Built"}));
      relabel_button(c.button, selectLang({"Строить", "Build"}));
      paint_button(c.button, build_fill);
      break;
    case PlanetState::built: {
      bool works = building_works(c.index);
      show_text(c, built_text(c, rewritten));
      relabel_button(c.button, works ? selectLang({"Стоп", "Stop"}) : selectLang({"Пуск", "Start"}));
      paint_button(c.button, works ? stop_fill : start_fill);
      break;
    }
  }
}

void refresh_captions() {
  energy_caption.update();
  eps_caption.update();
}

// ---- [SECTION] Conquest, the building's power, destroy, help -----------------------------------

void conquer(PlanetCard& c) {
  int i = c.index;
  if (is_bank_planet(i) && !main.achievTrader) {
    rt::show_alert(selectLang({"Упс", "Oups"}),
                   selectLang({"Планеты банков доступны только при получении достижения "
                               "'Торговец'. Вы можете посмотреть список ваших достижений в "
                               "разделе 'Клан'",
                               "Bank's planets available only after 'Trader' achievement "
                               "unlocked. You can see your achievements on 'Clan' menu"}),
                   {"Ok"});
    return;
  }
  if (!(main.energyNumber + main.planetbombingenergy >= c.price)) return;  // the bar tells it
  // The credit goes whole into this conquest, even when it is more than the price.
  double price = std::max(0.0, c.price - main.planetbombingenergy);
  main.planetbombingenergy = 0;
  saveData(save_field(&Main::planetbombingenergy), 0);
  main.energyNumber -= price;
  main.addEnergyOnSec += c.eps2;  // the fleet multiplier does not apply to planets
  save_planet_value(&Main::t_planets, i, 1);
  show_state(c);
}

void flip_power(PlanetCard& c) {
  save_planet_value(&Main::t_planets_fact_power, c.index, building_works(c.index) ? 0 : 1);
  show_state(c, true);
}

void press_button(PlanetCard& c) {
  switch (state_of(c.index)) {
    case PlanetState::open:
      conquer(c);
      refresh_captions();  // after every release, conquered or not
      break;
    case PlanetState::conquered: loadStaffCraftsFactoryes(c.index); break;
    case PlanetState::built: flip_power(c); break;
  }
}

// The player confirmed: the building goes even if the card has gone since. The power flag
// stays, so the next building starts as this one was; nothing spent comes back.
void destroy_building(int i, const CardRef& ref) {
  set_planet_building(i, 0);
  if (std::shared_ptr<PlanetCard> c = ref.lock()) show_state(*c);
}

void ask_destroy(int i, const CardRef& ref) {
  rt::show_alert(selectLang({"Точно?", "Realy?"}),
                 selectLang({"Уничтожить постройку на этой планете???",
                             "Destroy building on this planet???"}),
                 {selectLang({"Уничтожить", "Destroy"}), selectLang({"Отмена", "Cancel"})},
                 [i, ref](int button) {
                   if (button == 1) destroy_building(i, ref);
                 });
}

const TextPair planet_help[] = {
    {"Планеты УСКОРЯЮТ получение энергии. Это равносильно строительству новых кораблей.",
     "Planets increase the amount of energy generated each second as if additional ships were "
     "being created"},
    {"На планете можно построить шахту. Шахта добывает ресурс, но взамен потребляет очень много "
     "энергии.",
     "Mines can be built on a planet to produce resources. Mines require a large amount of energy"},
    {"Заводы не производят вещи с нуля. Они только собирают их по схеме из крафта, потребляя те "
     "же самые ресурсы, что и обычный крафт.",
     "Factories require the same resources to produce as you would need from crafting"},
};

// Each next note comes a moment after the one before is answered with its button.
void show_planet_help(size_t note = 0) {
  if (note >= std::size(planet_help)) return;
  rt::show_alert("ship", selectLang(planet_help[note]), {"OK"}, [note](int button) {
    if (button > 0) rt::after(help_gap_ms, [note] { show_planet_help(note + 1); });
  });
}

// ---- [SECTION] Building a planet card ----------------------------------------------------------

void add_planet_marks(const rt::Obj& card, PlanetCard& c, double w, double h, const CardRef& ref) {
  double side = 0.2 * h;
  add_help_mark(card, {w / 2 - side * 0.8, h / 2 - side * 0.8}, side, [] { show_planet_help(); });
  if (state_of(c.index) != PlanetState::built) return;
  int i = c.index;
  // Over the planet's picture: the text takes the whole right-hand side.
  c.cross = add_cross(card, {-w / 2 + side * 0.8, -h / 2 + side * 0.8}, side,
                      [i, ref] { ask_destroy(i, ref); });
}

void add_planet_button(const rt::Obj& card, PlanetCard& c, double w, double h, const CardRef& ref) {
  bool open = state_of(c.index) == PlanetState::open;
  ButtonLook look{.part = "button",
                  .at = {0.06 * w, 0.3 * h},
                  .width = 0.44 * w,
                  .height = 0.26 * h,
                  .label = "",
                  .font_size = label_font(),
                  .fill = conquer_fill,
                  .stroke = button_outline,
                  .bar = open ? std::optional<rt::Color>(bar_plain) : std::nullopt};
  c.button = add_action_button(card, look, [ref] {
    if (std::shared_ptr<PlanetCard> card = ref.lock()) press_button(*card);
  });
}

// ---- [SECTION] The building choice card --------------------------------------------------------

// What a building choice card remembers while it exists.
struct BuildingCard {
  int position = 0;
  int planet = 0;
  double price = 0;
  CardButton build;
};

std::string building_text(int k, const CraftItem& item) {
  bool mine = is_mine(k);
  // The period here is always the one of time speed 1.
  return item.name + " " + (mine ? selectLang({"шахта", "mine"}) : selectLang({"завод", "factory"})) +
         (mine ? selectLang({" Добывает 1 материал в ", " Create 1 item per "})
               : selectLang({" Собирает 1 материал в ", " Assemble 1 item per "})) +
         number_text(production_seconds) + selectLang({" сек", " sec"}) + " " +
         (mine ? " " : selectLang({" (используются ингредиенты!) ", " (uses ingredients!) "})) +
         selectLang({"Стоимость: ", "Price: "}) + "\n" + format_number(building_price(k));
}

// The price is a threshold: choosing spends nothing.
void choose_building(const BuildingCard& b) {
  if (!(main.energyNumber > b.price)) return;
  set_planet_building(b.planet, b.position);
  loadStaffPlanets(planets_total);
}

}  // namespace

void createNewPlanet(int i) {
  if (i < 1 || i > planets_total) return;
  load_planet(i);
  auto c = std::make_shared<PlanetCard>();
  c->index = i;
  c->price = planet_price(i);
  c->eps2 = planet_eps2(i);

  double w = card_width(), h = card_height();
  rt::Obj card = new_card(CardKind::planet, i, {w, h, card_fill, planet_frame});
  CardRef ref = c;
  card_image(card, nullptr, "images/planets/" + std::to_string(i) + ".png", {-0.3 * w, -0.04 * h},
             std::min(0.34 * w, 0.66 * h));
  c->text = card_text(card, "text", "", {0.15 * w, -0.16 * h}, text_font());
  add_planet_button(card, *c, w, h, ref);
  add_planet_marks(card, *c, w, h, ref);
  show_state(*c);
  card->tag = c;  // the card's state lives as long as the card
  refresh_every_second(card, [ref] {
    if (std::shared_ptr<PlanetCard> c = ref.lock()) paint_bar(*c);
  });
}

void createNewCraftFactory(int k, int i) {
  CraftItem* item = craft_at(k);
  if (i < 1 || i > planets_total || !item || !item->factoryAvailable) return;
  auto b = std::make_shared<BuildingCard>();
  b->position = k;
  b->planet = i;
  b->price = building_price(k);

  double w = card_width(), h = card_height();
  rt::Obj card = new_card(CardKind::factory, k, {w, h, card_fill, building_frame});
  std::weak_ptr<BuildingCard> ref = b;
  card_image(card, nullptr, item->imageName, {-0.34 * w, -0.08 * h}, std::min(0.26 * w, 0.5 * h));
  rt::Obj text = card_text(card, "text", "", {0.14 * w, -0.15 * h}, text_font());
  fit_text(text, building_text(k, *item), 0.64 * w, 0.58 * h, text_font());
  ButtonLook look{.part = "build",
                  .at = {0.13 * w, 0.32 * h},
                  .width = 0.5 * w,
                  .height = 0.24 * h,
                  .label = selectLang({" Строить", " Build"}),
                  .font_size = label_font(),
                  .fill = conquer_fill,
                  .stroke = button_outline,
                  .bar = building_bar};
  b->build = add_action_button(card, look, [ref] {
    if (std::shared_ptr<BuildingCard> b = ref.lock()) choose_building(*b);
  });
  fill_progress(b->build, main.energyNumber, b->price);
  card->tag = b;
  refresh_every_second(card, [ref] {
    if (std::shared_ptr<BuildingCard> b = ref.lock()) fill_progress(b->build, main.energyNumber, b->price);
  });
}

void register_planet_cards() {
  set_card_maker(CardKind::planet, [](int key, int) { createNewPlanet(key); });
  set_card_maker(CardKind::factory, [](int key, int planet) { createNewCraftFactory(key, planet); });
}

}  // namespace vx
