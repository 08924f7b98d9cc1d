// The craft tab: the category page (tab 8), the items page of a category (tab 9) and the scheme
// page of an item (tab 5), with their cards: the Back card, the category cards and the craft
// cards with their craft, launch, scheme and factory buttons.
//
// Owns the position of the item whose scheme page opened last (so a craft card knows whether it
// is a scheme card), each card's one-second refresh and the hold-to-repeat of its craft button.
// Counts are written by each craft (recipes.cpp); "everdarkenergy" by the panel's opener.
//
// [SECTION] Categories
// [SECTION] Card geometry and texts
// [SECTION] The craft card and its refresh
// [SECTION] The craft button: tap, hold-to-repeat, the level-4 lock
// [SECTION] Launch, scheme and factory buttons
// [SECTION] Building the cards
// [SECTION] Cards and pages
#include <algorithm>
#include <memory>

#include "craft/craft.h"
#include "fleet/fleet.h"
#include "runtime/timers.h"
#include "runtime/touch.h"
#include "runtime/ui.h"
#include "screen/bottom_panel.h"
#include "screen/cards.h"

namespace vx {

namespace {

// Catalogue positions the cards treat apart.
constexpr int universe_core_position = 47;
constexpr int dark_energy_position = 49;
constexpr int last_raw_material_position = 4;

constexpr double slide_ms = 300;
constexpr double hold_to_repeat_ms = 500;
constexpr double repeat_ms = 100;

// The item whose scheme page opened last; 0 once an items page opened. The panel hands every
// craft card its page's argument, which is a category on tab 9 and a position on tab 5.
int scheme_page = 0;

// ---- [SECTION] Categories -----------------------------------------------------------------------

struct CraftCategory {
  TextPair text;         // the card's two lines
  std::vector<int> ids;  // the page's items by id, in page order
};

const CraftCategory categories[craft_categories] = {
    {{"Тёмная энергия\nВы получите первую единицу тёмной энергии, захватив Вселенную",
      "Dark energy\nYou will get your first Dark Energy after conquering the Universe"},
     {48, 47, 49, 52, 53, 54, 55, 56, 57, 58}},
    {{"Материалы\nНеактивные предметы, предназначенные для создания бомб и турелей",
      "Materials\nInactive items used to craft other items"},
     {1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 33, 34}},
    {{"Бомбы 1 ур.\nЭкономичные бомбы для быстрого старта",
      "Bombs 1 lvl\nLow-cost bombs for quick start"},
     {9, 10, 11, 12}},
    {{"Турели 1 ур.\nСбивают медленные метеориты и наносят 1 урона кораблям.",
      "Turrets 1 lvl\nShoot slow asteroids and make 1 damage to enemy ships"},
     {35, 36, 37, 38}},
    {{"Бомбы 2 ур.\nЭффективные бомбы для развития экспансии",
      "Bombs 2 lvl\nEffective bombs for powerfull conquer"},
     {25, 26, 27, 28}},
    {{"Турели 2 ур.\nСбивают быстрые метеориты и наносят 50 урона кораблям.",
      "Turrets 2 lvl\nShoot fast asteroids and make 50 damage to enemy ships"},
     {39, 40, 41, 42}},
    {{"Бомбы 3 ур.\nЛучшие бомбы для быстрого завершения игры",
      "Bombs 3 lvl\nBest bombs to complete the game"},
     {29, 30, 31, 32}},
    {{"Турели 3 ур.\nСбивают любые метеориты и наносят 1000 урона кораблям.",
      "Turrets 3 lvl\nShoot any asteroids and make 1000 damage to enemy ships"},
     {43, 44, 45, 46}},
};

bool is_category(int c) { return c >= 0 && c < craft_categories; }

// ---- [SECTION] Card geometry and texts ----------------------------------------------------------

constexpr rt::Color card_fill{0.03, 0.06, 0.15, 0.88};
constexpr rt::Color card_frame{0.55, 0.4, 1};
constexpr rt::Color back_frame{0.6, 0.6, 0.7};
constexpr rt::Color light_blue{100 / 255.0, 200 / 255.0, 1};
constexpr rt::Color dark_blue{50 / 255.0, 50 / 255.0, 125 / 255.0};
constexpr rt::Color factory_running{0.85, 0.15, 0.1};
constexpr rt::Color factory_paused{0.15, 0.65, 0.2};
constexpr rt::Color button_outline{0.75, 0.85, 1};
constexpr rt::Color scheme_fill{0.38, 0.3, 0.72};  // always at hand, unlike craft and launch

double wide_width() { return W() / 2.1; }
double narrow_width() { return W() / 4.2; }
double card_height() { return std::min(0.2 * VH(), wide_width() * 0.75); }
double font_base() { return std::min(VH(), W()) * size_coeff; }
double text_font() { return font_base() / 34; }

// The raw materials, the Universe Core and the Back card fit a half-width card.
bool is_narrow(int position) {
  return position <= last_raw_material_position || position == universe_core_position;
}

// A craft card in the next place of the strip. Narrow and wide cards stand edge to edge: each
// begins where the one before it ends (a card's frame is its first part, 4 px narrower).
rt::Obj new_craft_card(CardKind kind, int key, double w, double h, rt::Color frame) {
  rt::Obj card = new_card(kind, key, {w, h, card_fill, frame});
  const auto& cards = card->parent()->children();
  double left = 0;
  if (cards.size() >= 2) {
    const rt::Obj& before = cards[cards.size() - 2];
    left = before->x + (before->children().front()->width + 4) / 2;
  }
  card->x = left + w / 2;
  return card;
}

// Where a text of a card stands and how much room it has.
struct Box {
  rt::Point at;
  double width = 0, height = 0;
};

// A text that did not change is left as it is: the refresh runs every second and after every
// craft of a hold.
void show_text(const rt::Obj& text, const std::string& content, const Box& box) {
  if (rt::exists(text) && text->text() != content)
    fit_text(text, content, box.width, box.height, text_font());
}

rt::Obj add_text(const rt::Obj& card, const char* part, const std::string& content,
                 const Box& box) {
  rt::Obj text = card_text(card, part, "", box.at, text_font());
  show_text(text, content, box);
  return text;
}

// What a card that cannot be crafted says of its item: where it comes from.
std::string plain_text(const CraftItem& item, int position) {
  std::string text = item.name;
  if (position <= last_raw_material_position)
    text += selectLang({"\n\n(можно найти в астероидах)", "\n\n(shoot asteroids to find)"});
  if (position == universe_core_position)
    text += selectLang(
        {"\n\n(получается при захвате Вселенной)", "\n\n(Received after conquering the Universe)"});
  return text;
}

// ---- [SECTION] The craft card and its refresh ---------------------------------------------------

// What a craft card remembers while it exists: the card's group holds it in its tag, and the
// controls, the refresh and the hold reach it through weak handles.
struct CraftCard {
  int position = 0;
  CraftItem* item = nullptr;
  std::optional<double> scheme_total;  // on a scheme card: what one scheme item needs of this
  rt::Obj card, text, count;
  Box text_box, count_box;
  CardButton craft, launch, factory;
  double label_font = 0;

  // The craft button's press.
  bool pressed = false;   // marked by a press, cleared by the release or the end of a hold
  int press = 0;          // number of the latest press; a hold of an older one stops
  int finger = 0;         // the touch that pressed
  bool repeated = false;  // the hold has crafted: its counts are written when it ends
};
using CardRef = std::weak_ptr<CraftCard>;

// The label in the button's font, smaller when it would not fit the button (" Stop craft").
// The button's base is its first part, the label its last.
void relabel(const CardButton& b, const std::string& label, double font) {
  relabel_button(b, label);
  if (!rt::exists(b.button)) return;
  rt::Obj text = b.button->children().back();
  text->setFontSize(font);
  double room = 0.9 * b.button->children().front()->width;
  if (text->width > room) text->setFontSize(font * room / text->width);
}

// What the refresh shows: the count, the recipe with what the player holds, and the colours of
// the craft and launch buttons.
void refresh(CraftCard& c) {
  show_text(c.count, count_line(*c.item, c.scheme_total), c.count_box);
  if (c.item->craftable) {
    show_text(c.text, recipe_text(*c.item), c.text_box);
    paint_button(c.craft, can_craft(*c.item) ? light_blue : dark_blue);
  }
  paint_button(c.launch, c.item->count > 0 ? light_blue : dark_blue);
}

// ---- [SECTION] The craft button: tap, hold-to-repeat, the level-4 lock --------------------------

std::string craft_label() { return selectLang({" Собрать", " Craft"}); }

void explain_lock(const CraftItem& item) {
  TextPair message =
      &item == T4
          ? TextPair{"Турель 4 ур. доступна только при получении достижения 'Защитник'. Вы можете "
                     "посмотреть список ваших достижений в разделе 'Клан'",
                     "4 lvl turret available only after 'Defencer' achievement unlocked. You can "
                     "see your achievements on 'Clan' menu"}
          : TextPair{"Бомба 4 ур. доступна только при получении достижения 'Подрывник'. Вы можете "
                     "посмотреть список ваших достижений в разделе 'Клан'",
                     "4 lvl bomb available only after 'Bomber' achievement unlocked. You can see "
                     "your achievements on 'Clan' menu"};
  rt::show_alert(selectLang({"Упс", "Oups"}), selectLang(message), {"Ok"});
}

bool craft_from(CraftCard& c, CountSaving saving) {
  if (!craft_one(*c.item, saving)) return false;
  refresh(c);
  return true;
}

// The finger that pressed is still down and still on the button. A finger that slid off (the
// strip dragged away under it) ends the hold, so crafting never runs on unattended.
bool still_held(const CraftCard& c) {
  if (!c.pressed || !rt::exists(c.craft.button)) return false;
  std::optional<rt::Point> at = rt::touch_point(c.finger);
  if (!at) return false;
  rt::Bounds box = rt::content_bounds(*c.craft.button);
  return at->x >= box.x_min && at->x <= box.x_max && at->y >= box.y_min && at->y <= box.y_max;
}

void end_hold(CraftCard& c) {
  c.pressed = false;
  relabel(c.craft, craft_label(), c.label_font);
}

// A hold writes the counts it changed once, when it ends, however it ends.
void stop_hold(CraftCard& c) {
  if (c.repeated) save_recipe_counts(*c.item);
  end_hold(c);
}

// One step of repeated crafting. It crafts before it looks at the button, so the step that
// finds the press over still crafts once; then it goes on while the finger stays on the button
// and ends at the first craft the ingredients do not allow, or when the page gave way.
void repeat_step(const CardRef& ref, CraftItem* item, int press) {
  std::shared_ptr<CraftCard> c = ref.lock();
  if (!c || !rt::exists(c->card)) return save_recipe_counts(*item);
  c->repeated = true;
  bool crafted = craft_from(*c, CountSaving::later);
  if (crafted && c->press == press && still_held(*c)) {
    rt::after(repeat_ms, [ref, item, press] { repeat_step(ref, item, press); });
    return;
  }
  save_recipe_counts(*item);
  if (c->press == press) end_hold(*c);  // a later press has its own hold
}

void press_craft(const CardRef& ref, int finger) {
  std::shared_ptr<CraftCard> c = ref.lock();
  if (!c) return;
  c->pressed = true;
  c->finger = finger;
  c->repeated = false;
  int press = ++c->press;
  if (craft_locked(*c->item)) return;  // the release explains why
  relabel(c->craft, selectLang({" Стоп", " Stop craft"}), c->label_font);
  CraftItem* item = c->item;
  // Repeating starts only when the button is still held 500 ms after the press.
  rt::after(hold_to_repeat_ms, [ref, item, press] {
    std::shared_ptr<CraftCard> card = ref.lock();
    if (card && rt::exists(card->card) && card->press == press && still_held(*card))
      repeat_step(ref, item, press);
  });
}

// A release on the button crafts once, after a tap as after a hold; a step of the hold still due
// crafts once more and ends it.
void release_craft(CraftCard& c) {
  ++c.press;
  stop_hold(c);
  c.repeated = false;
  if (craft_locked(*c.item)) return explain_lock(*c.item);
  craft_from(c, CountSaving::now);
}

void add_craft_button(CraftCard& c, const ButtonLook& look, const CardRef& ref) {
  c.craft = add_action_button(c.card, look, [ref] {
    if (std::shared_ptr<CraftCard> card = ref.lock()) release_craft(*card);
  });
  // The toolkit's press rule shrinks the button and calls the release; the press itself starts
  // the hold.
  rt::TouchListener press_rule = c.craft.button->touch;
  c.craft.button->touch = [ref, press_rule](const rt::TouchEvent& e) {
    if (e.phase == rt::Phase::began) press_craft(ref, e.id);
    return press_rule(e);
  };
}

// ---- [SECTION] Launch, scheme and factory buttons -----------------------------------------------

// A launch takes one item and sets off its effect; an item whose effect is not in the game yet
// is not taken.
void launch(CraftCard& c) {
  if (!(c.item->count > 0) || !c.item->buyFunction) return;
  c.item->count -= 1;
  c.item->buyFunction(*c.item);
  refresh(c);
}

bool factories_work(int position) { return api_planets(planet_api_working, position) == 1; }

// Stop on red while a building of the item works, Start on green otherwise.
void show_factories(CraftCard& c) {
  bool working = factories_work(c.position);
  relabel(c.factory, working ? selectLang({"Стоп", "Stop"}) : selectLang({"Старт", "Start"}),
          c.label_font);
  paint_button(c.factory, working ? factory_running : factory_paused);
}

// Starts every building that makes the item when none works, else pauses them all.
void toggle_factories(CraftCard& c) {
  api_planets(factories_work(c.position) ? planet_api_pause : planet_api_start, c.position);
  show_factories(c);
}

void after_slide_out(std::function<void()> open) {
  slide_panel_out();
  rt::after(slide_ms, std::move(open));
}

// ---- [SECTION] Building the cards ---------------------------------------------------------------

// Where the parts of a card stand, relative to its centre.
struct Layout {
  rt::Point picture;
  double picture_side = 0;
  Box text, count;
  rt::Point button[3];  // craft, launch, scheme or factory
  double button_width = 0, button_height = 0;
  double label_font = 0;
};

// A tall card (portrait): the picture at the top left with the count below it, the text beside
// the picture, the buttons in a row at the bottom right.
Layout tall_layout(double w, double h) {
  Layout l;
  l.picture = {-0.35 * w, -0.2 * h};
  l.picture_side = std::min(0.26 * w, 0.45 * h);
  l.count = {{-0.35 * w, 0.33 * h}, 0.28 * w, 0.3 * h};
  l.text = {{0.14 * w, -0.17 * h}, 0.68 * w, 0.6 * h};
  l.button_width = 0.22 * w;
  l.button_height = 0.24 * h;
  for (int k = 0; k < 3; ++k) l.button[k] = {(-0.085 + 0.23 * k) * w, 0.34 * h};
  return l;
}

// A long card (landscape): picture and count, the text, and the buttons in a column on the right.
Layout long_layout(double w, double h) {
  Layout l;
  l.picture = {-0.39 * w, -0.16 * h};
  l.picture_side = std::min(0.16 * w, 0.55 * h);
  l.count = {{-0.39 * w, 0.32 * h}, 0.2 * w, 0.34 * h};
  l.text = {{-0.025 * w, 0}, 0.53 * w, 0.92 * h};
  l.button_width = 0.24 * w;
  l.button_height = 0.27 * h;
  for (int k = 0; k < 3; ++k) l.button[k] = {0.365 * w, (-0.31 + 0.31 * k) * h};
  return l;
}

Layout wide_layout(double w, double h) {
  Layout l = w > 2.5 * h ? long_layout(w, h) : tall_layout(w, h);
  l.label_font = std::min(font_base() / 34, l.button_height * 0.5);
  return l;
}

Layout narrow_layout(double w, double h) {
  Layout l;
  l.picture = {0, -0.22 * h};
  l.picture_side = std::min(0.6 * w, 0.4 * h);
  l.text = {{0, 0.14 * h}, 0.92 * w, 0.34 * h};
  l.count = {{0, 0.4 * h}, 0.92 * w, 0.16 * h};
  return l;
}

ButtonLook button_look(const Layout& l, int slot, const char* part, std::string label) {
  return {.part = part,
          .at = l.button[slot],
          .width = l.button_width,
          .height = l.button_height,
          .label = std::move(label),
          .font_size = l.label_font,
          .fill = dark_blue,
          .stroke = button_outline};
}

CardButton add_button(const rt::Obj& card, const ButtonLook& look, std::function<void()> action) {
  CardButton b = add_action_button(card, look, std::move(action));
  relabel(b, look.label, look.font_size);
  return b;
}

// The factory button of a scheme card, only while a conquered planet builds the item.
void add_factory_button(CraftCard& c, const Layout& l, const CardRef& ref) {
  if (api_planets(planet_api_built, c.position) != 1) return;
  c.factory = add_button(c.card, button_look(l, 2, "factory", ""), [ref] {
    if (std::shared_ptr<CraftCard> card = ref.lock()) toggle_factories(*card);
  });
  show_factories(c);
}

void add_scheme_button(CraftCard& c, const Layout& l) {
  CraftItem* item = c.item;
  ButtonLook look = button_look(l, 2, "scheme", selectLang({"Схема", "Scheme"}));
  look.fill = scheme_fill;
  add_button(c.card, look, [item] { after_slide_out([item] { loadStaffCraftsSelect(*item); }); });
}

void add_buttons(CraftCard& c, const Layout& l, const CardRef& ref) {
  add_craft_button(c, button_look(l, 0, "craft", craft_label()), ref);
  if (c.item->instantUsing) {
    c.launch =
        add_button(c.card, button_look(l, 1, "launch", selectLang({"Запуск", "Launch"})), [ref] {
          if (std::shared_ptr<CraftCard> card = ref.lock()) launch(*card);
        });
  }
  if (c.scheme_total) {
    add_factory_button(c, l, ref);
  } else {
    add_scheme_button(c, l);
  }
}

void add_back_card() {
  double w = narrow_width(), h = card_height();
  rt::Obj card = new_craft_card(CardKind::craft, 0, w, h, back_frame);
  card->name = "craft/back";
  Layout l = narrow_layout(w, h);
  card_image(card, nullptr, "images/back.png", l.picture, l.picture_side);
  l.text.height = 0.5 * h;
  add_text(card, "text",
           "Back" + selectLang({"\n\nНажмите, чтобы вернуться к категориям",
                                "\n\nTap to return to categories"}),
           l.text);
  on_release(card, 1, [] { after_slide_out(loadStaffCraftsCategory); });
}

}  // namespace

// ---- [SECTION] Cards and pages ------------------------------------------------------------------

bool craft_locked(const CraftItem& item) {
  return (&item == T4 && !main.achievDefencer) || (&item == B4 && !main.achievBomber);
}

void createNewCraft(int position, CraftItem* scheme_item) {
  if (position == 0) return add_back_card();
  CraftItem* item = craft_at(position);
  if (!item) return;
  auto c = std::make_shared<CraftCard>();
  c->position = position;
  c->item = item;
  if (scheme_item) c->scheme_total = recursiv_how_match_i_need_in_recipe(*item, *scheme_item, 1);

  bool narrow = is_narrow(position);
  double w = narrow ? narrow_width() : wide_width(), h = card_height();
  Layout l = narrow ? narrow_layout(w, h) : wide_layout(w, h);
  c->card = new_craft_card(CardKind::craft, position, w, h, card_frame);
  CardRef ref = c;
  card_image(c->card, nullptr, item->imageName, l.picture, l.picture_side);
  c->text_box = l.text;
  c->count_box = l.count;
  c->label_font = l.label_font;
  c->text = add_text(c->card, "text", plain_text(*item, position), l.text);
  c->count = add_text(c->card, "count", "", l.count);
  if (item->craftable) add_buttons(*c, l, ref);
  refresh(*c);
  c->card->tag = c;  // the card's state lives as long as the card
  refresh_every_second(c->card, [ref] {
    if (std::shared_ptr<CraftCard> c = ref.lock()) refresh(*c);
  });
  if (position == dark_energy_position) hold_subuniverse_while(c->card);
}

void createNewCraftCategory(int category) {
  if (!is_category(category)) return;
  double w = wide_width(), h = card_height();
  rt::Obj card = new_craft_card(CardKind::category, category, w, h, card_frame);
  card_image(card, nullptr, "images/craftgroups/" + std::to_string(category) + ".png",
             {-0.33 * w, 0}, std::min(0.3 * w, 0.8 * h));
  add_text(card, "text", selectLang(categories[category].text),
           {{0.15 * w, -0.14 * h}, 0.66 * w, 0.6 * h});
  Layout l = wide_layout(w, h);
  ButtonLook go = button_look(l, 0, "go", selectLang({" Перейти", " Go"}));
  go.at = {0.15 * w, 0.32 * h};
  go.width = 0.42 * w;
  go.fill = light_blue;
  add_button(card, go, [category] { loadStaffCraftsFiltered(category); });
}

void loadStaffCraftsFiltered(int category) {
  if (!is_category(category)) return;
  std::vector<int> positions;
  for (int id : categories[category].ids)
    if (std::optional<int> pos = craftId2index(id)) positions.push_back(*pos);
  scheme_page = 0;
  loadStaffCraftsFiltered(category, positions);
}

void loadStaffCraftsSelect(CraftItem& item) {
  std::optional<int> pos = craftId2index(item.id);
  if (!pos) return;
  scheme_page = *pos;
  loadStaffCraftsSelect(*pos, scheme_positions(item));
}

void register_craft_cards() {
  set_card_maker(CardKind::category, [](int key, int) { createNewCraftCategory(key); });
  set_card_maker(CardKind::craft, [](int key, int page) {
    createNewCraft(key, page != 0 && page == scheme_page ? craft_at(page) : nullptr);
  });
}

void reset_craft_tab() { scheme_page = 0; }

}  // namespace vx
