// Crafting and weapons: the catalogue of the 58 craft items with their recipes and counts, and
// the recipe logic that the craft tab's cards and the planet factories share.
//
// Design decisions:
// - The catalogue owns every item record (in `main.crafttable`, never destroyed while the
//   program runs) and each count. Every item is also held in a global named as the game names
//   it (`P`, `FT1`, `DM`, `DARKENERGY`), through which recipes refer to their ingredients.
// - Two identities: the id (1..58, part of the save key "craft_" + id) and the 1-based position
//   in `main.crafttable`, which other subsystems use by number. They differ for positions 13–24,
//   29–42, 47 and 48.
// - Recipes never loop: every ingredient is registered before the items made from it, so every
//   recursive walk over recipes ends.
// - A count is written the moment a craft changes it; drops, launches and turrets leave theirs
//   to the autosave's 3 s follow-up and the suspend save (core).
// - Everything runs on the event thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/core.h"

namespace vx {

// ---- Catalogue (catalogue.cpp) -----------------------------------------------------------------

// What a registration gives: the fields of an item record except its count.
struct CraftDefinition {
  int id = 0;
  TextPair name;                                 // picked once by selectLang
  std::string imageName;
  bool craftable = false;
  CraftItem* parent1 = nullptr;                  // kept only when craftable
  double parent1count = 0;
  CraftItem* parent2 = nullptr;                  // null for one-ingredient recipes
  double parent2count = 0;
  bool instantUsing = false;
  std::function<void(CraftItem&)> buyFunction;
  std::optional<bool> factoryAvailable;          // true when left out
};

namespace craft {
// Makes the record, reads its count from "craft_" + id (0 when missing or not a number) and
// appends it to `main.crafttable`.
CraftItem* addItem(const CraftDefinition& definition);
}  // namespace craft

// The position of the first item with this id, or none.
std::optional<int> craftId2index(int id);
// Start-up: registers the 58 items in catalogue order into their globals. Once, on a fresh
// `main`, after the language is chosen.
void register_craft_catalogue();
// Headless driver: craft.GLOBAL.count and craft#POS.count, get and set.
void register_craft_paths();

inline constexpr int craft_items_total = 58;

// Raw materials, positions 1–4: meteors drop them.
extern CraftItem *P, *N, *S, *Q;
// Cells and liquids made from raw materials.
extern CraftItem *PY, *SA, *AJ, *QY;
// Bombs of levels 1, 2, 3 and the absolute bomb of level 4.
extern CraftItem *AB1, *GB1, *QB1, *SB1, *AB2, *GB2, *QB2, *SB2, *AB3, *GB3, *QB3, *SB3, *B4;
// Turrets by direction and level, and the round turret of level 4.
extern CraftItem *FT1, *RT1, *LT1, *BT1, *FT2, *RT2, *LT2, *BT2, *FT3, *RT3, *LT3, *BT3, *T4;
// Cores, positions 17–20: aliens drop them.
extern CraftItem *PYA, *GYA, *QYA, *SYA;
// Vessels, contours, the gravitron and the cyclotron.
extern CraftItem *PLAC, *GLUC, *QUAC, *SINC, *KRAK, *BELK, *JELK, *CHEK, *GRAV, *CIKL;
// The end of a cycle: the Universe Core (position 47), the null-bomb (48), Dark Energy (49).
extern CraftItem *UNIVERSECORE, *NULLBOMB, *DARKENERGY;
// Dark matter and the subuniverse ships, positions 52–58: kept through a reset.
extern CraftItem *DM, *DM_DRONE_1, *DM_DRONE_2, *DM_STATION_1, *DM_STATION_2, *DM_STATION_3,
    *DM_STATION_4;

// ---- Recipes (recipes.cpp) ---------------------------------------------------------------------

// The list extended by the item and all its ingredients, depth first, each listed once at its
// first visit.
std::vector<CraftItem*> recursiv_craft(std::vector<CraftItem*> list, CraftItem& item);
// How many of the target go into `multiplier` crafts of the item, directly and through every
// intermediate craft, regardless of what the player holds.
double recursiv_how_match_i_need_in_recipe(const CraftItem& target, const CraftItem& item,
                                           double multiplier);
// The catalogue positions of the item's scheme page, in recursiv_craft's order.
std::vector<int> scheme_positions(CraftItem& item);

// Both ingredients suffice for one craft.
bool can_craft(const CraftItem& item);
enum class CountSaving {
  now,    // every count the craft changed is written at once
  later,  // a run of crafts (a held button) writes them once, with save_recipe_counts
};
// One craft: takes exactly the recipe amounts, adds one item and saves every changed count;
// confirms dark matter and tells of subuniverse ships the first time. Refused (false, nothing
// changed) when an ingredient is short or the item has no recipe.
bool craft_one(CraftItem& item, CountSaving saving = CountSaving::now);
// Writes the counts a craft of the item changes: its ingredients' and its own.
void save_recipe_counts(const CraftItem& item);

// The name followed by the "Need:" lines of the recipe with what the player holds.
std::string recipe_text(const CraftItem& item);
// "x" and the formatted count; on a scheme card, then the total that one scheme item needs.
std::string count_line(const CraftItem& item, std::optional<double> scheme_total = std::nullopt);


// ---- The craft tab (craft_tab.cpp) -------------------------------------------------------------
// Tab 8 lists the categories and the two level-4 items; a category's Go opens its items page
// (tab 9); an item's Scheme opens its scheme page (tab 5), where every card also shows the total
// that one scheme item needs. The craft button crafts once on a tap and, held, from 500 ms every
// 100 ms while the finger stays on it.

inline constexpr int craft_categories = 8;  // 0 dark energy, 1 materials, 2..7 bombs and turrets

// The round turret needs the Defencer achievement, the absolute bomb the Bomber.
bool craft_locked(const CraftItem& item);
// The card of the item at `position` at the next place of the page; 0 makes the Back card. With
// a scheme item, it is a card of that item's scheme page.
void createNewCraft(int position, CraftItem* scheme_item = nullptr);
// The card of category 0..7 at the next place of the category page.
void createNewCraftCategory(int category);
// Tab 9: the Back card, then the category's items.
void loadStaffCraftsFiltered(int category);
// Tab 5: the Back card, then the item and all its ingredients.
void loadStaffCraftsSelect(CraftItem& item);
// Start-up: the cards of tabs 5, 8 and 9 come from here.
void register_craft_cards();
// Forgets which scheme page opened last.
void reset_craft_tab();

// ---- Bombs (bombs.cpp) -------------------------------------------------------------------------
// A bomb's launch is its item's buyFunction, for the Launch button and the planet factories
// alike: it marks the cycle as one with bombs at once (the Defencer flag), and two seconds later,
// when its picture reaches the top, its effect applies with the values of that moment. Bombs in
// flight arrive in the order they were launched.

// Start-up: the launch of the thirteen bombs of levels 1 to 4 as their items' buyFunction.
void define_bomb_launchers();

// ---- Turrets (turrets.cpp) ---------------------------------------------------------------------
// Every held turret item (ids 35–46 and the round turret, id 50) fires from the flagship at the
// oldest enemy on screen on its side: one shot a second per unit, at most ten a run with the
// damage raised above ten units. While `main.turrets_paralized` no shot does anything.

// One run of the turret routine: every held kind's shots of this run, 100 ms × (position + j)
// from now, then the next run 1000 ms later. Start-up calls it once.
void shoot_turrels();

// ---- The sub-universe switch (subuniverse.cpp) -------------------------------------------------
// While the Dark Energy card exists the screen is in the sub-universe mode
// (`switch_to_subuniverse`): the flagship shows the best subuniverse ship held, the background
// its "d" set, and the fleet and the enemies start nothing. Within a second after the card is
// gone the mode ends.

// The Dark Energy card, when it is made: the mode goes on now and off once the card is gone.
void hold_subuniverse_while(const rt::Obj& card);
// Turns the mode on or off: the flagship's picture is chosen again, the enemy layer emptied, the
// flagship updated and the background redrawn.
void set_subuniverse(bool on);
// What empties the enemy and effects layers; the composition root wires it to the enemies.
void set_enemy_layer_reset(std::function<void()> reset);
// Forgets the card and the hook.
void reset_subuniverse();

}  // namespace vx
