// The full reset: a new game cycle on the device, for the Reset card, the log-out, the server
// load and the null-bomb. It touches nothing on the server.
//
// What starts over is what belongs to one cycle: the cycle's scalars and first-time flags (the
// rows the server record carries, at the save-key table's defaults), every craft count but the
// dark matter and subuniverse ships, the ship prices and counts, the research levels and the
// planets, the alien combo, the enemies and fleet ships on screen, and the per-cycle achievement
// flags. What stays is the player's: the account, the settings, the five achievements, the clan
// state, the offline-bonus seconds and the explanations outside the nine first-time flags.
//
// Owns the white flash `reset_flash` and the 60 s pause of `main.wasreset`. Writes the cycle's
// scalar documents, "winboss", "flagman", "ostime", every "craft_" count, the ship, research and
// planet families, "gamecycleid", and the achievement documents it clears.
#include <cmath>
#include <vector>

#include "craft/craft.h"
#include "enemies/enemies.h"
#include "online/cycle_fields.h"
#include "online/online.h"
#include "runtime/frame.h"
#include "runtime/timers.h"
#include "runtime/tween.h"
#include "screen/background.h"
#include "screen/bottom_panel.h"
#include "screen/flagship.h"
#include "screen/hud.h"

namespace vx {

namespace {

constexpr double flash_hold_ms = 500;
constexpr double flash_fade_ms = 5000;
constexpr double pause_ms = 60000;
constexpr int first_kept_position = 52;  // dark matter, then the six subuniverse ships to 58
constexpr int last_kept_position = 58;
constexpr int first_raw_position = 1;  // the four raw materials
constexpr int last_raw_position = 4;

// Counts the resets, so that only the latest one's timer ends the pause: a second reset within
// the minute gets its own full minute.
int resets_begun = 0;

void clear_achievement_fields(bool per_cycle) {
  for (const CycleFlag& a : achievement_fields()) {
    if (a.per_cycle != per_cycle) continue;
    main.*a.field = false;
    saveData(a.name, 0);
  }
}

// A white screen that lets every touch through and fades away; it stays in front of the layers
// that every shot brings forward.
void flash_white() {
  rt::Obj flash = rt::new_rect(W() / 2, H() / 2, W(), H());
  flash->name = "reset_flash";
  flash->fill = {1, 1, 1, 1};
  rt::transition_then_remove(flash, {.time = flash_fade_ms, .delay = flash_hold_ms, .alpha = 0});
  std::weak_ptr<rt::Object> weak = flash;
  rt::every_while_exists(flash, rt::frame_ms, [weak] {
    if (rt::Obj f = weak.lock()) f->toFront();
  });
}

void start_cycle_values_over() {
  main.flagman = 0;
  main.winboss = false;
  for (const CycleScalar& scalar : cycle_scalars()) main.*scalar.field = cycle_start_value(scalar);
  for (const CycleFlag& flag : record_first_time_flags()) main.*flag.field = false;
}

void store_cycle_values() {
  saveData(save_field(&Main::flagman), 0);
  store_cycle_scalars();
}

void set_count(int position, double count) {
  if (CraftItem* item = craft_at(position)) {
    item->count = count;
    saveData(craft_key(item->id), count);
  }
}

// Positions 52 to 58, in order.
std::vector<double> kept_counts() {
  std::vector<double> counts;
  for (int pos = first_kept_position; pos <= last_kept_position; ++pos) {
    const CraftItem* item = craft_at(pos);
    counts.push_back(item ? item->count : 0);
  }
  return counts;
}

void zero_craft_counts() {
  for (const auto& item : main.crafttable) {
    item->count = 0;
    saveData(craft_key(item->id), 0);
  }
}

// Prices go unset (the empty text reads back as the ship's base price); owned ships, the bonus
// flagships among them, research levels and planets go to 0, each family in a loop of its own.
void clear_families() {
  for (const FamilyKey& family : family_keys()) {
    NumberList& list = main.*family.list;
    bool prices = family.list == &Main::t_ships_prices;
    for (int i = 1; i <= family.count; ++i) {
      if (prices) {
        list.erase(i);
        saveData(family_key(family, i), "");
      } else {
        list[i] = 0;
        saveData(family_key(family, i), 0);
      }
    }
    if (family.list != &Main::t_ships) continue;
    for (int bonus : bonus_flagships) {
      list[bonus] = 0;
      saveData(family_key(family, bonus), 0);
    }
  }
}

void pause_generators() {
  main.wasreset = true;
  int reset = ++resets_begun;
  rt::after(pause_ms, [reset] {
    if (reset == resets_begun) main.wasreset = false;
  });
}

// The new id is never the one before, so the ended cycle cannot be played on.
void draw_new_cycle_id() {
  double before = main.game_cycle_id;
  do main.game_cycle_id = new_game_cycle_id();
  while (main.game_cycle_id == before);
  saveData(save_field(&Main::game_cycle_id), main.game_cycle_id);
}

// Every subuniverse unit gives 10^((position - 52) × 4) of starting EPS.
void restore_kept(const std::vector<double>& counts) {
  for (int pos = first_kept_position; pos <= last_kept_position; ++pos) {
    double count = counts[pos - first_kept_position];
    set_count(pos, count);
    main.addEnergyOnSec += std::pow(10.0, (pos - first_kept_position) * 4) * count;
  }
}

// The cards of a bottom tab keep their own copies of counts and prices; left on the strip they
// would sell the old game's ships again. A bottom tab open or kept for a quick reopening goes,
// so the next opening builds it from the new game.
void drop_stale_cards() {
  bool open = open_tab != 0;
  int kept_tab = open ? open_tab : closed_tab;
  if (kept_tab == 0 || is_top_window(kept_tab)) return;
  empty_bottom_panel();
  if (open) move_ship_down();
}

}  // namespace

void reset_achievs_flags() { clear_achievement_fields(true); }

void reset_achievs() { clear_achievement_fields(false); }

void full_reset() {
  forgot_to_auto_save = true;
  reset_achievs_flags();
  flash_white();
  alien_combo = 0;
  start_cycle_values_over();
  store_cycle_values();
  std::vector<double> kept = kept_counts();
  zero_craft_counts();
  clear_families();
  pause_generators();
  reset_enemy_layer();
  bg_init();
  if (logged_in()) loadDarkEnergy(main.login, main.pass);
  ship_refresh_pending = true;
  draw_new_cycle_id();
  apply_clan_start_bonuses();
  restore_kept(kept);
  drop_stale_cards();
  forgot_to_auto_save = false;
}

void reset_full_reset() { resets_begun = 0; }

}  // namespace vx
