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
// One craft: takes exactly the recipe amounts, adds one item and saves every changed count;
// confirms dark matter and tells of subuniverse ships the first time. Refused (false, nothing
// changed) when an ingredient is short or the item has no recipe.
bool craft_one(CraftItem& item);

// The name followed by the "Need:" lines of the recipe with what the player holds.
std::string recipe_text(const CraftItem& item);
// "x" and the formatted count; on a scheme card, then the total that one scheme item needs.
std::string count_line(const CraftItem& item, std::optional<double> scheme_total = std::nullopt);

}  // namespace vx
