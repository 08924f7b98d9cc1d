// Owns `main` and its globals, and reads them from the save store at start-up: the scalar keys,
// the indexed families (load_parameters) and the game cycle id.
#include <algorithm>
#include <cmath>

#include "core/core.h"
#include "runtime/console.h"
#include "runtime/credentials.h"
#include "runtime/device.h"
#include "runtime/random.h"
#include "runtime/settings.h"
#include "runtime/system.h"

namespace vx {

Main main;
bool new_year = false;
int current_ship = 0;
bool switch_to_subuniverse = false;
bool forgot_to_auto_save = false;
double size_coeff = 1;

void reset_game_state() {
  main = Main{};
  new_year = false;
  current_ship = 0;
  switch_to_subuniverse = false;
  forgot_to_auto_save = false;
  size_coeff = 1;
}

double W() { return rt::screen_width(); }
double H() { return rt::screen_height(); }
double VH() { return rt::visible_height(); }

CraftItem* craft_at(int pos) {
  if (pos < 1 || pos > static_cast<int>(main.crafttable.size())) return nullptr;
  return main.crafttable[pos - 1].get();
}

double dark_energy_count() {
  const CraftItem* item = craft_at(49);
  return item ? item->count : 0;
}

double compute_size_coeff(std::optional<double> width_in, std::optional<double> height_in,
                          bool simulator) {
  if (simulator) return 0.75;
  double shorter = std::max(3.0, std::min(width_in.value_or(3), height_in.value_or(3)));
  return 3 / shorter;
}

void set_size_coeff() {
  std::optional<rt::DisplayInches> inches = rt::display_inches();
  std::optional<double> width, height;
  if (inches) {
    width = inches->width;
    height = inches->height;
  }
  size_coeff = compute_size_coeff(width, height, rt::is_simulator());
  rt::console("size_loeff = " + number_text(size_coeff));
}

bool is_new_year(int day_of_year) { return day_of_year > 360 || day_of_year < 7; }

double new_game_cycle_id() { return 1000000000.0 + rt::random_int(1000000000); }

namespace {

void load_numbers() {
  for (const NumberKey& row : number_keys()) {
    if (!row.field || !row.read_at_startup) continue;
    if (std::optional<double> value = loadData(row.key)) {
      main.*row.field = *value;
    } else if (row.fallback) {
      main.*row.field = *row.fallback;
    }
  }
}

void load_flags() {
  for (const FlagKey& row : flag_keys()) main.*row.field = loadFlag(row.key).value_or(row.fallback);
}

void load_texts() {
  for (const TextKey& row : text_keys()) {
    if (!row.field) continue;
    main.*row.field =
        row.in_credential_store ? rt::credential_get(row.key) : loadData(row.key, as_text);
  }
}

// A first run, or a store that lost the id, starts a new game cycle at once.
void ensure_game_cycle_id() {
  const char* key = save_field(&Main::game_cycle_id);
  if (loadData(key)) return;
  main.game_cycle_id = new_game_cycle_id();
  saveData(key, main.game_cycle_id);
}

// The universe of a short test cycle (a test setting the headless driver alone honours); a
// value that is not a positive number leaves the game's own.
void take_test_universe_size() {
  std::optional<double> size = parse_number(rt::settings().testUniverseSize);
  if (size && *size > 0 && std::isfinite(*size)) main.universSize = *size;
}

}  // namespace

void load_game_state() {
  load_numbers();
  load_flags();
  load_texts();
  ensure_game_cycle_id();
  take_test_universe_size();
}

void load_parameters() {
  for (const FamilyKey& family : family_keys()) {
    NumberList& list = main.*family.list;
    for (int i = 1; i <= family.count; ++i)
      list[i] = loadData(family_key(family, i)).value_or(family.fallback(i));
  }
  for (const auto& item : main.crafttable) item->count = loadData(craft_key(item->id)).value_or(0);
}

}  // namespace vx
