// The bottom panel: the horizontally scrolling strip of cards at the bottom edge (for the web
// and clan windows, at the top edge) that shows one tab at a time.
//
// Owns `bottom_panel` (declared in hud.h; a new group replaces it at every rebuild), `open_tab`,
// `closed_tab`, `panel_generation`, `planets_scroll`, `lab_scroll`, the creation schedule of every
// tab, the strip's drag handling with its clamp watchdog, and the slides of the strip.
//
// The card contract, for the folders whose cards the tabs show (ships, laboratory, planets,
// craft, achievements, the web and clan windows):
// - A tab's owner plugs in one maker per kind of card with set_card_maker. The panel calls it at
//   the card's moment in the tab's schedule, with the card's key and the page (below). A kind
//   that has no maker yet makes no card: its tab opens with its schedule and stays empty.
// - A maker builds its card with the card toolkit (cards.h): new_card adds it to `bottom_panel`
//   (the group current when it runs) in the next slot, which next_card_slot(card width) counts in
//   `main.but_count`, at x = card width × (but_count − 0.5). Bottom tabs put their cards at the
//   bottom edge (card bottom at VH), the two top windows at the top edge: the slides move the
//   strip by its own height.
// - Delayed cards of a build that is stale when they are due (another tab was built since, or
//   this tab is neither open nor the last closed one) are dropped before their maker is called;
//   a maker never has to check that itself.
// - Controls on a card act on the release and let every phase through (the toolkit's press
//   rule), so the strip still drags when a finger starts on a button. The strip claims every
//   touch that reaches it and counts it in `touches_down`.
// - The ship cards scroll the strip to the first ship not yet owned: every run of the ships
//   tab's opener sets `ships_scroll_armed`; the card that scrolls clears it.
#pragma once

#include <functional>
#include <vector>

#include "core/core.h"
#include "runtime/display.h"

namespace vx {

// ---- Tabs ------------------------------------------------------------------------------------
inline constexpr int tab_ships = 1;         // ship shop
inline constexpr int tab_planets = 2;       // planets
inline constexpr int tab_laboratory = 3;    // laboratory and star research
inline constexpr int tab_recipe = 5;        // scheme of one craft item
inline constexpr int tab_factories = 7;     // mines and factories of one planet
inline constexpr int tab_craft = 8;         // craft categories
inline constexpr int tab_category = 9;      // items of one craft category
inline constexpr int tab_achievements = 10; // achievements
inline constexpr int tab_web = 100;         // web window (top)
inline constexpr int tab_clan = 101;        // clan window (top)

bool is_top_window(int tab);  // the web and clan windows slide in from the top

extern int open_tab;          // the open tab, 0 for none
extern int closed_tab;        // the tab closed last, whose cards stay in the panel; 0 for none
extern int panel_generation;  // grows with every build of another tab; stale cards are dropped
extern double planets_scroll; // remembered x of the planets tab
extern double lab_scroll;     // remembered x of the laboratory tab (and the achievements)
extern bool ships_scroll_armed;  // set by every run of the ships tab's opener

// ---- Cards -----------------------------------------------------------------------------------
enum class CardKind {
  ship,      // key: ship 1..41, 1001, 1002
  planet,    // key: planet 1..39
  lab,       // key: laboratory technology 1..8
  star,      // key: star research 1..8
  craft,     // key: catalogue position, 0 for the Back card; page: the scheme item on tab 5
  category,  // key: craft category 0..7
  factory,   // key: catalogue position; page: the planet (tab 7)
  achiev,    // key: achievement 1..5
  web,       // key: web window card 1..7
  clan,      // key: clan window card 0..7
};
// page: the tab's argument (tab 5: the scheme item's position, 7: the planet, 9: the category),
// 0 on the other tabs.
using CardMaker = std::function<void(int key, int page)>;
void set_card_maker(CardKind kind, CardMaker maker);
// Counts the next card in `main.but_count`; the x of its centre in the panel.
double next_card_slot(double card_width);

// ---- Tab openers, each with its creation schedule ----------------------------------------------
// A second call for the open tab closes it; a call for the tab closed last slides its cards
// back without rebuilding them.
void loadStaffShips(int count);     // tab 1; count 41; sets main.pok_count
void loadStaffPlanets(int count);   // tab 2; count 39
void loadStaffUpgrades(int count);  // tab 3; count 8 technologies, then 8 star researches
// Tab 5: the Back card, then one card per catalogue position of the scheme (the craft tab's
// recipe walk), for the scheme of the item at position `item`. Never closes.
void loadStaffCraftsSelect(int item, const std::vector<int>& scheme);
void loadStaffCraftsFactoryes(int planet);  // tab 7: every craft item; always rebuilds
void loadStaffCraftsCategory();             // tab 8: categories 0..7, then positions 50 and 51
// Tab 9: the Back card, then the cards of the category's items (catalogue positions).
void loadStaffCraftsFiltered(int category, const std::vector<int>& positions);
void loadStaffAchievs(int count);  // tab 10; count 5
void loadStaffWeb();               // tab 100: seven cards
void loadStaffClanWindow();        // tab 101: eight cards

// ---- The strip ---------------------------------------------------------------------------------
// Drag handling and the clamp watchdog of the current `bottom_panel`.
void bar_bot_add_event();
// Keeps the strip's x within its extent: not above 0, then not below −(width − W).
void clamp_panel();
// Slides the strip out over 300 ms: up when a top window is open (or none is open and the last
// closed one is a top window), else down. extra_up: how much further a top window goes.
void slide_panel_out(double extra_up = 0);
// Slides the strip back to y = 0 over 300 ms.
void slide_panel_in();
// Replaces the strip by an empty one without drag handling and closes every tab.
void empty_bottom_panel();

// Start-up: the driver paths of the panel's state.
void register_panel_paths();
// The tabs, scrolls and card makers back to their start.
void reset_bottom_panel();

}  // namespace vx
