// The side buttons: one table row per button, their places and colours, the tab buttons'
// slide-out, the collapse toggle, the settings and the social page. See side_buttons.h.
#include "screen/side_buttons.h"

#include <algorithm>

#include "core/core.h"
#include "runtime/settings.h"
#include "runtime/timers.h"
#include "runtime/tween.h"
#include "runtime/ui.h"
#include "screen/bottom_panel.h"
#include "screen/cards.h"
#include "screen/flagship.h"
#include "screen/orientation.h"
#include "screen/settings.h"

namespace vx {

rt::Obj buttonBye1, buttonBye2, buttonBye3, buttonBye4, buttonBye5;
rt::Obj laboratory1, laboratory2, laboratory3, laboratory4, laboratory5, laboratory6, laboratory7;

namespace {

constexpr double slide_ms = 300;

bool collapsed = false;

double top_window_extra() { return 0.05 * VH(); }

// One side button: where it stands and, for a toggle, the state its colour shows.
struct SideButton {
  rt::Obj* global;
  const char* name;
  bool right;                 // right column, else left
  double f;                   // its height in the column, before the landscape shift
  const char* image;
  bool* on = nullptr;         // toggles: the setting; white when on, red when off
  bool hides = true;          // slides off the screen when the columns collapse
};

// The social button's picture follows the language; the table holds the English one.
SideButton buttons[] = {
    {&buttonBye2, "buttonBye2", true, 0.3, "images/sound1.png", &main.soundOn},
    {&buttonBye3, "buttonBye3", true, 0.375, "images/sound2.png", &main.musicOn},
    {&buttonBye1, "buttonBye1", true, 0.45, "images/battery.png", &main.lowgraphic},
    {&buttonBye5, "buttonBye5", true, 0.525, "images/fb.png"},
    {&buttonBye4, "buttonBye4", true, 0.605, "images/chat.png", nullptr, false},
    {&laboratory7, "laboratory7", false, 0.21, "images/hide.png", nullptr, false},
    {&laboratory2, "laboratory2", false, 0.275, "images/ship.png"},
    {&laboratory3, "laboratory3", false, 0.35, "images/planet.png"},
    {&laboratory1, "laboratory1", false, 0.425, "images/laboratory.png"},
    {&laboratory4, "laboratory4", false, 0.5, "images/craft.png"},
    {&laboratory5, "laboratory5", false, 0.575, "images/clan.png"},
    {&laboratory6, "laboratory6", false, 0.65, "images/settings.png"},
};

double column_x(const SideButton& b) { return b.right ? 0.95 * W() : 0.05 * W(); }
double hidden_x(const SideButton& b) { return b.right ? 1.05 * W() : -0.05 * W(); }

// Only toggles show a state; the chat button's colour is the chat panel's mode.
void paint(const SideButton& b) {
  rt::Obj& button = *b.global;
  if (!rt::exists(button) || !b.on) return;
  button->fill = *b.on ? rt::Color{1, 1, 1} : rt::Color{1, 0, 0};
}

void update_button(const SideButton& b) {
  rt::Obj& button = *b.global;
  if (!rt::exists(button)) return;
  double longer = std::max(W(), H());
  button->x = column_x(b);
  button->y = longer * (b.f - (is_landscape ? 0.15 : 0)) * 0.75;
  double scale = button->width > 0 ? longer * 0.055 / button->width : 1;
  button->xScale = button->yScale = scale;
  button->alpha = 0.75;
  paint(b);
}

void repaint_all() {
  for (const SideButton& b : buttons) paint(b);
}

// A setting's button: flip it, then show the new state.
std::function<void()> toggle(void (*flip)()) {
  return [flip] {
    flip();
    repaint_all();
  };
}

// Step 1 of a tab button: the strip slides out; when it is gone the first-time explanation
// (if any) and the tab's opener follow.
// The clan and web window buttons slide a top window a little further up.
std::function<void()> tab_button(std::function<void()> opener, bool window_button = false,
                                 std::function<void()> explain = nullptr) {
  return [opener = std::move(opener), window_button, explain = std::move(explain)] {
    slide_panel_out(window_button ? top_window_extra() : 0);
    rt::after(slide_ms, [opener, explain] {
      if (explain) explain();
      opener();
    });
  };
}

void explain_laboratory() {
  first_time_alert(&Main::everlaboratory, "Laboratory",
                   {"Вы зашли в лабораторию. Здесь можно улучшать различные показатели вашей армии.",
                    "There is laboratory. You can increase your army parameters here."});
}

void explain_craft() {
  first_time_alert(&Main::evercraft, "Craft",
                   {"Материалы, добываемые из астероидов, пригодятся для крафта. Попробуйте накопить "
                    "их и собрать плазменную бомбу первого уровня!",
                    "Ingredients from meteorites are usefull for craft. Try to collect it and craft "
                    "first level plasma bomb!"});
}

void ask_social_page() {
  bool russian = language == "ru";
  std::string page = russian ? rt::settings().vkPage : rt::settings().facebookPage;
  auto go = [page](int button) {
    if (button == 1) rt::open_url(page);
  };
  if (russian) {
    rt::show_alert("Точно?",
                   "Вы хотите перейти на страницу игры Вконтакте? Вы сможете поддержать игру репостом, а "
                   "также узнать много интересного",
                   {"Перейти к Вконтакте", "No"}, go);
  } else {
    rt::show_alert("Realy?",
                   "Would you like to visit the Vexilon Facebook page? Please support the game by telling "
                   "your friends about it!",
                   {"Go to facebook!", "No"}, go);
  }
}

void slide_x(const rt::Obj& button, double x) {
  if (rt::exists(button)) rt::transition_to(button, {.time = slide_ms, .easing = rt::Easing::inQuad, .x = x});
}

void make_button(SideButton& b) {
  std::string image = b.global == &buttonBye5 && language == "ru" ? "images/vk.png" : b.image;
  rt::Obj button = rt::new_image(image);
  button->name = b.name;
  *b.global = button;
  update_button(b);
}

}  // namespace

void set_button_action(const rt::Obj& button, std::function<void()> action) {
  if (rt::exists(button)) on_release(button, 1, std::move(action));
}

void letsmakebuttons() {
  collapsed = false;
  for (SideButton& b : buttons) make_button(b);
  laboratory7->rotation = 180;
  set_button_action(buttonBye2, toggle(toggle_sound));
  set_button_action(buttonBye3, toggle(toggle_music));
  set_button_action(buttonBye1, toggle(toggle_battery_economy));
  set_button_action(buttonBye5, ask_social_page);
  set_button_action(laboratory7, toggle_collapse);
  set_button_action(laboratory2, tab_button([] { loadStaffShips(ships_total); }));
  set_button_action(laboratory3, tab_button([] { loadStaffPlanets(planets_total); }));
  set_button_action(laboratory1, tab_button([] { loadStaffUpgrades(lab_techs_total); }, false, explain_laboratory));
  set_button_action(laboratory4, tab_button(loadStaffCraftsCategory, false, explain_craft));
  set_button_action(laboratory5, tab_button(loadStaffClanWindow, true));
  set_button_action(laboratory6, tab_button(loadStaffWeb, true));
}

void update_side_buttons() {
  for (const SideButton& b : buttons) update_button(b);
}

bool buttons_collapsed() { return collapsed; }

void reset_side_buttons() {
  for (const SideButton& b : buttons) *b.global = nullptr;
  collapsed = false;
}

void toggle_collapse() {
  collapsed = !collapsed;
  for (const SideButton& b : buttons)
    if (b.hides) slide_x(*b.global, collapsed ? hidden_x(b) : column_x(b));
  if (rt::exists(laboratory7)) {
    rt::transition_to(laboratory7, {.time = slide_ms, .easing = rt::Easing::inQuad, .rotation = collapsed ? 0.0 : 180.0});
  }
  if (collapsed) {
    slide_panel_out(top_window_extra());
    move_ship_down();
  } else if (open_tab != 0) {
    slide_panel_in();
    move_ship_up();
  }
}

}  // namespace vx
