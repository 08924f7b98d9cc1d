// The save-key table: every document of the save store, the field of `main` it mirrors, its
// default and which of the periodic saves write it. The start-up loader, the autosave and the
// suspend save walk these rows instead of repeating the keys; so do the reset and the server
// save code.
//
// The rows of number_table are in the autosave's order of writing. The suspend save walks the
// same order, which differs from its own list only in writing "timeacsrate" before
// "planetbombingenergy"; the documents are independent, so the order is not observable.
#include <cmath>
#include <stdexcept>

#include "core/core.h"
#include "runtime/clock.h"

namespace vx {

namespace {

constexpr unsigned periodic = autosave_group | suspend_group;
constexpr unsigned star_results = autosave_star_group | suspend_group;

const NumberKey number_table[] = {
    {"energyNumber", &Main::energyNumber, 0, periodic},
    {"energyNumberEver", &Main::energyNumberEver, 0, periodic},
    {"Energy per sec", &Main::addEnergyOnSec, 0, periodic},
    {ostime_key, nullptr, std::nullopt, periodic, true},
    {"seconds", &Main::seconds, 0, periodic},
    // The autosave writes it rounded down, ahead of its group; the suspend save leaves it.
    {"bonusseconds", &Main::bonusseconds, 0, 0},
    {"start_power", &Main::start_power, 100, periodic},
    {"maximum_power", &Main::maximum_power, 300, periodic},
    {"increase_power", &Main::increase_power_var, 1, periodic},
    {"miltiply_army_power", &Main::miltiply_army_power, 1, periodic},
    {"miltiply_science_cost", &Main::miltiply_science_cost, 1, periodic},
    {"cost_acseleration", &Main::cost_acseleration, 50, periodic},
    {"miltiply_planet_cost", &Main::miltiply_planet_cost, 1, periodic},
    {"repiter_rate", &Main::repiter_rate, 5, periodic},
    {"timespeed", &Main::timespeed, 1, periodic},
    {"timeoffline", &Main::timeoffline, std::nullopt, periodic, false, false},
    {"rateoffline", &Main::rateoffline, std::nullopt, periodic, false, false},
    {"secoftimeacs", &Main::secoftimeacs, 0, autosave_group},
    {"timeacsrate", &Main::timeacsrate, 1, periodic},
    {"planetbombingenergy", &Main::planetbombingenergy, 0, periodic},
    {"stars", &Main::stars, 0, suspend_group},
    {"aliendamage", &Main::aliendamage, 1, star_results},
    {"alienfreez", &Main::alienfreez, 1, star_results},
    {"alienblast", &Main::alienblast, 0, star_results},
    {"alienpoison", &Main::alienpoison, 0, star_results},
    {"aliendeath", &Main::aliendeath, 1, star_results},
    {"aliendrop", &Main::aliendrop, 1, star_results},
    {"flagman", &Main::flagman, 0, 0},
    // No default: start-up draws a new id and writes it at once.
    {"gamecycleid", &Main::game_cycle_id, std::nullopt, 0},
    // Read by the alien waves themselves.
    {comboaliens_key, nullptr, 0, 0},
};

const FlagKey flag_table[] = {
    {"winboss", &Main::winboss, false},
    {"everwin", &Main::everwin, false},
    {"everalien", &Main::everalien, false},
    {"everseparatist", &Main::everseparatist, false},
    {"evermeteor", &Main::evermeteor, false},
    {"evercraft", &Main::evercraft, false},
    {"everfactory", &Main::everfactory, false},
    {"everlaboratory", &Main::everlaboratory, false},
    {"everlongtap", &Main::everlongtap, false},
    {"everflagman", &Main::everflagman, false},
    {"everdarkenergy", &Main::everdarkenergy, false},
    {"everdarkmattery", &Main::everdarkmattery, false},
    {"everstar", &Main::everstar, false},
    {"achievPirate", &Main::achievPirate, false},
    {"achievTrader", &Main::achievTrader, false},
    {"achievBomber", &Main::achievBomber, false},
    {"achievDefencer", &Main::achievDefencer, false},
    {"achievDefencerFlag", &Main::achievDefencerFlag, false},
    {"achievShinobi", &Main::achievShinobi, false},
    {"achievShinobiFlag", &Main::achievShinobiFlag, false},
    {"musicOn", &Main::musicOn, true},
    {"soundOn", &Main::soundOn, true},
    {"lowgraphic", &Main::lowgraphic, false},
};

const TextKey text_table[] = {
    {"login", &Main::login},
    {"pass", &Main::pass, true},
    // Day of the year as three digits, read by the promo codes.
    {lasttimeusedpromo_key},
};

double zero(int) { return 0; }
double ship_base_price(int ship) { return std::pow(5.0, ship); }

const FamilyKey family_table[] = {
    {"price", &Main::t_ships_prices, ships_total, ship_base_price},
    {"how_many_me", &Main::t_ships, ships_total, zero},
    {"how_many_me_upgrade", &Main::t_ups, lab_techs_total, zero},
    {"how_many_me_star_upgrade", &Main::t_star_ups, star_researches_total, zero},
    {"how_many_me_planet", &Main::t_planets, planets_total, zero},
    {"planet_fact_", &Main::t_planets_fact, planets_total, zero},
    {"planet_fact_power", &Main::t_planets_fact_power, planets_total, zero},
};

double stored_value(const NumberKey& row) {
  return row.holds_wall_clock ? std::floor(rt::wall_clock()) : main.*row.field;
}

}  // namespace

std::span<const NumberKey> number_keys() { return number_table; }
std::span<const FlagKey> flag_keys() { return flag_table; }
std::span<const TextKey> text_keys() { return text_table; }
std::span<const FamilyKey> family_keys() { return family_table; }

namespace {

template <class Row, class Field>
const Row& row_of(std::span<const Row> rows, Field Row::*column, Field field, const char* what) {
  for (const Row& row : rows)
    if (field && row.*column == field) return row;
  throw std::logic_error(std::string("no save key for this ") + what + " of main");
}

}  // namespace

const char* save_field(double Main::*field) {
  return row_of(number_keys(), &NumberKey::field, field, "number").key;
}

const char* save_flag(bool Main::*flag) { return row_of(flag_keys(), &FlagKey::field, flag, "flag").key; }

const FamilyKey& save_family(NumberList Main::*list) {
  return row_of(family_keys(), &FamilyKey::list, list, "list");
}

void saveFlag(bool Main::*flag) { saveData(save_flag(flag), main.*flag ? "1" : "0"); }

std::string craft_key(int id) { return "craft_" + std::to_string(id); }

std::string family_key(const FamilyKey& family, int number) {
  return family.prefix + std::to_string(number);
}

void save_group(SaveGroup group) {
  for (const NumberKey& row : number_table)
    if (row.groups & group) saveData(row.key, stored_value(row));
}

void save_craft_counts() {
  for (const auto& item : main.crafttable) saveData(craft_key(item->id), item->count);
}

}  // namespace vx
