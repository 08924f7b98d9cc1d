// The recipe logic that the craft tab's cards and the planet factories share: the scheme walk
// with its totals, one craft with the saves it makes, and the texts that show a recipe.
//
// Writes "craft_" + id of every count a craft changes, and "everdarkmattery" at the first craft
// of dark matter or a subuniverse ship.
#include <algorithm>
#include <cmath>

#include "craft/craft.h"

namespace vx {

namespace {

inline constexpr int first_subuniverse_position = 52;  // dark matter, then the six ships

bool listed(const std::vector<CraftItem*>& list, const CraftItem* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Depth first; an ingredient already listed is walked again but not listed again.
void walk_recipe(std::vector<CraftItem*>& list, CraftItem& item) {
  if (!listed(list, &item)) list.push_back(&item);
  if (!item.craftable) return;
  walk_recipe(list, *item.parent1);
  if (item.parent2) walk_recipe(list, *item.parent2);
}

bool suffices(const CraftItem& ingredient, double needed) { return ingredient.count >= needed; }

void save_count(const CraftItem& item) { saveData(craft_key(item.id), item.count); }

void explain_subuniverse_once() {
  first_time_alert(&Main::everdarkmattery, "rating",
                   {"Здесь вы можете строить подпространственные суда. Они будут давать огромный "
                    "бонус к стартовой энергии в секунду при рестарте",
                    "You can build subuniverse ships there. It will give you great bonus to start "
                    "EPS when restart game"});
}

std::string ingredient_line(int number, const CraftItem& ingredient, double needed) {
  return std::to_string(number) + ") " + ingredient.name + ": " + number_text(ingredient.count) +
         " / " + number_text(needed);
}

// Only a multiplier far beyond any scheme overflows a total; the formatter then says so in
// words instead of printing "inf".
std::string total_text(double total) {
  return std::isfinite(total) ? number_text(total) : format_number(total);
}

}  // namespace

std::vector<CraftItem*> recursiv_craft(std::vector<CraftItem*> list, CraftItem& item) {
  walk_recipe(list, item);
  return list;
}

double recursiv_how_match_i_need_in_recipe(const CraftItem& target, const CraftItem& item,
                                           double multiplier) {
  double total = &item == &target ? multiplier : 0;
  if (!item.craftable) return total;
  // The multiplier travels down instead of scaling each result, so a branch without the target
  // adds 0 even when the multiplier has overflowed (0 times infinity would be NaN).
  total += recursiv_how_match_i_need_in_recipe(target, *item.parent1,
                                               item.parent1count * multiplier);
  if (item.parent2)
    total += recursiv_how_match_i_need_in_recipe(target, *item.parent2,
                                                 item.parent2count * multiplier);
  return total;
}

std::vector<int> scheme_positions(CraftItem& item) {
  std::vector<int> positions;
  for (CraftItem* entry : recursiv_craft({}, item))
    if (std::optional<int> pos = craftId2index(entry->id)) positions.push_back(*pos);
  return positions;
}

bool can_craft(const CraftItem& item) {
  if (!item.craftable) return false;
  return suffices(*item.parent1, item.parent1count) &&
         (!item.parent2 || suffices(*item.parent2, item.parent2count));
}

bool craft_one(CraftItem& item, CountSaving saving) {
  if (!can_craft(item)) return false;
  item.parent1->count -= item.parent1count;
  if (item.parent2) item.parent2->count -= item.parent2count;
  item.count += 1;
  // Dark matter is confirmed by the server; a bomb crafted here is only counted, not launched.
  if (&item == DM && item.buyFunction) item.buyFunction(item);
  if (saving == CountSaving::now) save_recipe_counts(item);
  std::optional<int> pos = craftId2index(item.id);
  if (pos && *pos >= first_subuniverse_position) explain_subuniverse_once();
  return true;
}

void save_recipe_counts(const CraftItem& item) {
  if (!item.craftable) return;
  save_count(*item.parent1);
  if (item.parent2) save_count(*item.parent2);
  save_count(item);
}

std::string recipe_text(const CraftItem& item) {
  if (!item.craftable) return item.name;
  std::string text = item.name + "\n" + selectLang({"Нужно", "Need"}) + ":\n" +
                     ingredient_line(1, *item.parent1, item.parent1count) + "\n";
  if (item.parent2) text += ingredient_line(2, *item.parent2, item.parent2count);
  return text;
}

// Built by appending: GCC 12 warns falsely about a literal joined to a string here.
std::string count_line(const CraftItem& item, std::optional<double> scheme_total) {
  std::string line = "x";
  line += format_number(item.count);
  if (!scheme_total) return line;
  line += '\n';
  line += total_text(*scheme_total);
  line += selectLang({" нужно всего", " need total"});
  return line;
}

}  // namespace vx
