// The bottom panel: tab openers with their creation schedules, the stale-build guard, the
// strip's drag handling and its slides. See bottom_panel.h for the card contract.
#include "screen/bottom_panel.h"

#include <cmath>
#include <map>
#include <optional>

#include "core/core.h"
#include "core/driver_paths.h"
#include "runtime/timers.h"
#include "runtime/touch.h"
#include "runtime/tween.h"
#include "runtime/ui.h"
#include "screen/flagship.h"
#include "screen/hud.h"

namespace vx {

// Runs the life of the card strip. Each opener passes a tab, start offset, page, rule and schedule
// to tab_opener, which closes the tab, slides its kept cards back or builds a new strip. A build
// hands its cards to schedule_card, which makes them at once or from a timer; a late card must
// first pass build_is_current, which checks its tab and generation against the live state. Makers
// have to be plugged in before a tab is built, since a card without one is skipped and not
// retried.
int open_tab = 0;
int closed_tab = 0;
int panel_generation = 0;
double planets_scroll = 0;
double lab_scroll = 0;
bool ships_scroll_armed = false;

namespace {

constexpr double slide_ms = 300;

std::map<CardKind, CardMaker> card_makers;

// Where the finger dragging the strip was at its last move; none until a move.
std::optional<double> last_drag_x;

// The latest slide, kept so that the next one can cancel it.
rt::TweenId panel_slide = 0;

// One build of a tab: the cards it schedules belong to it.
struct Build {
  int tab;
  int generation;
  int page;
};

// A delayed card is made only while its tab is open, or is the tab closed last whose cards
// stay, and no other tab was built since.
bool build_is_current(const Build& build) {
  bool shown = open_tab == build.tab || (open_tab == 0 && closed_tab == build.tab);
  return shown && panel_generation == build.generation;
}

void make_card(CardKind kind, int key, int page) {
  // Looked up with find, so asking for an unknown kind adds no entry; an empty function is skipped
  // too, as calling one would throw.
  auto maker = card_makers.find(kind);
  if (maker != card_makers.end() && maker->second) maker->second(key, page);
}

// A card due at 0 ms or earlier is made at once, during the opener.
void schedule_card(const Build& build, double at_ms, CardKind kind, int key) {
  // Ship 1 is due at 100 − 150 = −50 ms and so is made inside the opener; ship 2 waits for a timer
  // at 50 ms. The direct path skips build_is_current, because open_tab is not yet set at that
  // point.
  if (at_ms <= 0) return make_card(kind, key, build.page);
  rt::after(at_ms, [build, kind, key] {
    if (build_is_current(build)) make_card(kind, key, build.page);
  });
}

double panel_height() { return rt::exists(bottom_panel) ? rt::content_bounds(*bottom_panel).height() : 0; }
double panel_width() { return rt::exists(bottom_panel) ? rt::content_bounds(*bottom_panel).width() : 0; }

void slide_panel_to(double y, rt::Easing easing) {
  if (!rt::exists(bottom_panel)) return;
  // Without this, a slide still running would go on writing y against the new one.
  rt::cancel_tween(panel_slide);
  panel_slide = rt::transition_to(bottom_panel, {.time = slide_ms, .easing = easing, .y = y});
}

// A new empty strip in the old one's place in the drawing order.
void replace_panel() {
  // Stays −1 when there is no strip or it is not a direct child of the stage; the new group then
  // keeps the place it was created in.
  int index = -1;
  rt::Obj stage = rt::stage();
  if (rt::exists(bottom_panel)) {
    const auto& layers = stage->children();
    for (size_t i = 0; i < layers.size(); ++i)
      if (layers[i] == bottom_panel) index = static_cast<int>(i);
    bottom_panel->removeSelf();
  }
  rt::Obj panel = rt::new_group();
  panel->name = "bottom_panel";
  if (index >= 0) stage->insertAt(index, panel);
  bottom_panel = panel;
  // A finger still held from the old strip would otherwise have its next move measured from there.
  last_drag_x.reset();
}

bool on_panel_touch(const rt::TouchEvent& event) {
  const rt::Obj& panel = event.target;
  switch (event.phase) {
    case rt::Phase::began:
      count_touch_began(event.id);
      break;
    case rt::Phase::moved:
      // The strip moves twice as far as the finger. The first move only sets the reference, and a
      // step of W/10 or more is skipped as a jump: with W = 800, a step of 30 shifts the strip by
      // 60, a step of 80 by nothing.
      if (last_drag_x && std::fabs(event.x - *last_drag_x) < W() / 10) panel->x += 2 * (event.x - *last_drag_x);
      last_drag_x = event.x;
      clamp_panel();
      break;
    case rt::Phase::ended:
    case rt::Phase::cancelled:
      // Saved only while the tab is open; its opener passes this value back as the start offset at
      // the next rebuild.
      if (open_tab == tab_planets) planets_scroll = panel->x;
      if (open_tab == tab_laboratory) lab_scroll = panel->x;
      last_drag_x.reset();
      count_touch_ended(event.id);
      break;
  }
  return true;
}

// Clamps the strip every second for as long as it is the current one.
void clamp_watchdog(const rt::Obj& panel) {
  if (panel != bottom_panel || !rt::exists(panel)) return;
  clamp_panel();
  // The timer holds its own handle to the group, so a replaced strip lives until the next tick,
  // which finds it is no longer current and ends the chain.
  rt::after(1000, [panel] { clamp_watchdog(panel); });
}

// How a tab's opener treats it.
struct TabRule {
  bool closes = true;           // opening the open tab closes it
  bool moves_ship = true;       // the flagship makes room for the strip
  // Gives each call a new generation. The tab number is the same for every planet, so only the
  // generation tells cards still due for the previous planet from the new ones.
  bool always_rebuilds = false;
};

constexpr TabRule usual_tab{};
constexpr TabRule scheme_tab{.closes = false, .moves_ship = false};
constexpr TabRule factories_tab{.closes = false, .moves_ship = false, .always_rebuilds = true};

void make_room(int tab, bool for_strip) {
  // A top window wants the flagship lower, a bottom strip wants it higher.
  if (is_top_window(tab) == for_strip) {
    move_ship_down();
  } else {
    move_ship_up();
  }
}

template <class Schedule>
void tab_opener(int tab, double start_offset, int page, TabRule rule, Schedule schedule) {
  if (rule.always_rebuilds || (open_tab != tab && closed_tab != tab)) ++panel_generation;
  Build build{tab, panel_generation, page};
  // Closing leaves the generation and the cards alone, so cards still due keep arriving and a
  // later call can slide the same strip back.
  if (rule.closes && open_tab == tab) {
    closed_tab = tab;
    open_tab = 0;
    make_room(tab, false);
    return;  // the strip stays where the button's tap slid it
  }
  if (rule.moves_ship) make_room(tab, true);
  // Needs no tab to be open: once another tab has been built, the closed tab's cards are gone from
  // the strip even though closed_tab still names it.
  bool reopening = !rule.always_rebuilds && open_tab == 0 && closed_tab == tab;
  if (!reopening) {
    // The order matters: the touch handler attaches to the current bottom_panel, so the new group
    // must exist first, and but_count must be 0 before schedule runs, because cards due at once
    // take their slots there.
    replace_panel();
    bar_bot_add_event();
    bottom_panel->x = start_offset;
    main.but_count = 0;
    schedule(build);
  }
  open_tab = tab;
  // Measured after schedule, so the cards made at once give the strip its height. At a height of
  // 200 a bottom tab starts at y = 200 and a top window at −200, both just off their edge.
  double height = panel_height();
  bottom_panel->y = is_top_window(tab) ? -height : height;
  slide_panel_to(0, rt::Easing::linear);
}

}  // namespace

bool is_top_window(int tab) { return tab == tab_web || tab == tab_clan; }

void set_card_maker(CardKind kind, CardMaker maker) { card_makers[kind] = std::move(maker); }

// Call it once per card, in the order the cards should stand. With a width of 200 the centres are
// 100, 300, 500. The slot is the count times this card's own width, so cards of different widths
// in one tab would overlap or leave gaps.
double next_card_slot(double card_width) {
  main.but_count += 1;
  return card_width * (main.but_count - 0.5);
}

// ---- Tab openers ---------------------------------------------------------------------------------

void loadStaffShips(int count) {
  main.pok_count = count;
  // Set before the opener runs, because the first ship's maker is already called inside it.
  ships_scroll_armed = true;
  tab_opener(tab_ships, 0, 0, usual_tab, [count](const Build& build) {
    for (int i = 1; i <= count; ++i) {
      schedule_card(build, 100.0 * i - 150, CardKind::ship, i);
      // Due at the same moment as ship 20 and scheduled after it, so it stands right after it.
      if (i == 20) schedule_card(build, 1850, CardKind::ship, 1001);
    }
    // With 41 ships the last one is due at 3950 ms and this card at 4100 ms, so it closes the row.
    schedule_card(build, 100.0 * count, CardKind::ship, 1002);
  });
}

void loadStaffPlanets(int count) {
  tab_opener(tab_planets, planets_scroll, 0, usual_tab, [count](const Build& build) {
    for (int i = 1; i <= count; ++i) schedule_card(build, 100.0 * i - 150, CardKind::planet, i);
  });
}

void loadStaffUpgrades(int count) {
  tab_opener(tab_laboratory, lab_scroll, 0, usual_tab, [count](const Build& build) {
    // With a count of 8 the technologies come at 0 to 2100 ms and the stars at 2700 to 4800 ms, so
    // the stars take the slots after them.
    for (int i = 1; i <= count; ++i) schedule_card(build, 300.0 * (i - 1), CardKind::lab, i);
    for (int j = 1; j <= count; ++j) schedule_card(build, 300.0 * (count + j), CardKind::star, j);
  });
}

void loadStaffCraftsSelect(int item, const std::vector<int>& scheme) {
  tab_opener(tab_recipe, 0, item, scheme_tab, [scheme](const Build& build) {
    // Scheduled first and made at once, so it holds the first slot; the scheme's first card, due
    // at −50 ms, follows it immediately.
    schedule_card(build, 0, CardKind::craft, 0);
    for (size_t k = 1; k <= scheme.size(); ++k)
      schedule_card(build, 100.0 * k - 150, CardKind::craft, scheme[k - 1]);
  });
}

void loadStaffCraftsFactoryes(int planet) {
  first_time_alert(&Main::everfactory, "Factory",
                   {"Вы можете строить на планетах заводы. Они ничего не добывают, а только "
                    "автоматически собирают материалы в соответствии с рецептами крафта.",
                    "You can build factories on the planets. They don't product anything, only make "
                    "regular craft in time intervals."});
  tab_opener(tab_factories, 0, planet, factories_tab, [](const Build& build) {
    int items = static_cast<int>(main.crafttable.size());
    // Items 1 to 5 are due at 0 ms or earlier and appear at once; item 6 follows at 100 ms, then
    // one every 100 ms.
    for (int i = 1; i <= items; ++i) schedule_card(build, 100.0 * i - 500, CardKind::factory, i);
  });
}

void loadStaffCraftsCategory() {
  tab_opener(tab_craft, 0, 0, usual_tab, [](const Build& build) {
    for (int c = 0; c <= 7; ++c) schedule_card(build, 0, CardKind::category, c);
    for (int position : {50, 51}) schedule_card(build, 0, CardKind::craft, position);
  });
}

void loadStaffCraftsFiltered(int category, const std::vector<int>& positions) {
  tab_opener(tab_category, 0, category, usual_tab, [category, positions](const Build& build) {
    schedule_card(build, 0, CardKind::craft, 0);
    for (size_t k = 1; k <= positions.size(); ++k)
      schedule_card(build, 100.0 * k - 100, CardKind::craft, positions[k - 1]);
    // Inside the schedule, so it is reached only when the strip is rebuilt, not when the tab
    // closes or slides back.
    if (category == 0) {
      first_time_alert(&Main::everdarkenergy, "rating",
                       {"Это раздел получения тёмной энергии. Вы можете жертовать тёмную энергию клану, "
                        "или строить на неё собственные подпространсвенные корабли.",
                        "You can collect Dark Energy there. If you like to see players online Dark "
                        "Energy rating, tap Chat icon on the top right"});
    }
  });
}

void loadStaffAchievs(int count) {
  tab_opener(tab_achievements, lab_scroll, 0, usual_tab, [count](const Build& build) {
    for (int i = 1; i <= count; ++i) schedule_card(build, 0, CardKind::achiev, i);
  });
}

void loadStaffWeb() {
  tab_opener(tab_web, 0, 0, usual_tab, [](const Build& build) {
    for (int k = 1; k <= 7; ++k) schedule_card(build, 0, CardKind::web, k);
  });
}

void loadStaffClanWindow() {
  tab_opener(tab_clan, 0, 0, usual_tab, [](const Build& build) {
    for (int i = 0; i <= 7; ++i) schedule_card(build, 100.0 * i, CardKind::clan, i);
  });
}

// ---- The strip -------------------------------------------------------------------------------------

void bar_bot_add_event() {
  // A copy of the handle: by the time the timer fires, bottom_panel may be another group, and the
  // watchdog has to compare the two.
  rt::Obj panel = bottom_panel;
  if (!rt::exists(panel)) return;
  panel->touch = on_panel_touch;
  rt::after(3000, [panel] { clamp_watchdog(panel); });
}

void clamp_panel() {
  if (!rt::exists(bottom_panel)) return;
  // A strip 2000 wide on a screen of W = 800 gives −1200, so x stays between −1200 and 0.
  double lowest = -(panel_width() - W());
  if (bottom_panel->x > 0) bottom_panel->x = 0;
  if (bottom_panel->x < lowest) bottom_panel->x = lowest;
}

void slide_panel_out(double extra_up) {
  bool up = is_top_window(open_tab) || (open_tab == 0 && is_top_window(closed_tab));
  double height = panel_height();
  // At a height of 200 and extra_up of 50 a top window goes to −250; a bottom strip goes to 200
  // and ignores extra_up.
  slide_panel_to(up ? -height - extra_up : height, rt::Easing::inQuad);
}

void slide_panel_in() { slide_panel_to(0, rt::Easing::inQuad); }

void empty_bottom_panel() {
  replace_panel();
  // With both at 0 no pending card counts as current, and the next opener has to rebuild,
  // whichever tab it opens.
  open_tab = 0;
  closed_tab = 0;
}

void reset_bottom_panel() {
  open_tab = closed_tab = panel_generation = 0;
  planets_scroll = lab_scroll = 0;
  ships_scroll_armed = false;
  // Every kind needs its maker set again after this, or its tabs open empty.
  card_makers.clear();
  last_drag_x.reset();
  panel_slide = 0;
}

void register_panel_paths() {
  register_global("open_tab", open_tab);
  register_global("closed_tab", closed_tab);
  register_global("panel_generation", panel_generation);
}

}  // namespace vx
