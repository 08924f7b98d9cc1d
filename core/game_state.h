// The game state `vx::main` and the few globals beside it.
//
// Every live value of a game sits in one record that every subsystem reads and writes directly;
// there are no accessors. Fields read from the save store at start-up ("loaded") start at zero
// here: their defaults belong to the save-key table (save_keys.cpp), which the loader, the
// autosave, the suspend save and the full reset all walk. The trailing comment of each field
// names its save document, or says that it is not stored.
//
// Whole numbers that come from the save store (flagman, game_cycle_id) are kept as doubles: a
// stored value is used unchanged, and an absurd one such as 1e300 must not overflow an int.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "runtime/audio.h"
#include "runtime/display.h"

namespace vx {

// Catalogue sizes.
inline constexpr int ships_total = 41;            // ship kinds 1..41; bonus flagships 1001, 1002 on top
inline constexpr int planets_total = 39;          // planets 1..39
inline constexpr int lab_techs_total = 8;         // laboratory technologies shown
inline constexpr int star_researches_total = 8;   // star researches
inline constexpr int bonus_flagships[] = {1001, 1002};

// A per-number list, numbered from 1 as the game numbers ships, planets and levels.
using NumberList = std::map<int, double>;

// One craft item record, made by the craft catalogue at registration and never destroyed.
struct CraftItem {
  int id = 0;                                       // 1..58, part of the save key "craft_" + id
  std::string name;                                 // shown name, language already picked
  std::string imageName;                            // path of the item's picture
  bool craftable = false;                           // has a recipe
  CraftItem* parent1 = nullptr;                     // first ingredient
  double parent1count = 0;
  CraftItem* parent2 = nullptr;                     // second ingredient, null for one-ingredient recipes
  double parent2count = 0;
  bool instantUsing = false;                        // used up by a launch (bombs, null-bomb)
  std::function<void(CraftItem&)> buyFunction;      // launch effect or craft confirmation; empty = none
  bool factoryAvailable = true;                     // a planet mine or factory may produce it
  double count = 0;                                 // "craft_" + id: how many the player holds
};

// Sound handles loaded at start-up; the music streams by path and has no handle.
struct Sounds {
  std::array<rt::SoundId, 7> collection{};  // shots of the flagship and the fleet
  std::array<rt::SoundId, 4> blast{};       // explosions
};

// `main.clan`: the clan's name, false after the server answered "no", or absent.
using ClanName = std::variant<std::monostate, bool, std::string>;

struct Main {
  // Energy and time
  double energyNumber = 0;            // "energyNumber": energy balance, capped by the income tick
  double energyNumberEver = 0;        // "energyNumberEver": energy earned over the game (conquest)
  double universSize = 5e25;          // not stored: energy that conquers the whole universe
  double addEnergyOnSec = 0;          // "Energy per sec": EPS of the fleet
  double seconds = 0;                 // "seconds": game time played
  double bonusseconds = 0;            // "bonusseconds": seconds of play backing the offline bonus
  double stars = 0;                   // "stars": earned by destroying enemies

  // Gun, fleet and laboratory results
  double start_power = 0;             // "start_power": gun power in percent at a combo's start
  double maximum_power = 0;           // "maximum_power": gun power limit in percent
  double increase_power_var = 0;      // "increase_power": combo step per shot
  double repiter_rate = 0;            // "repiter_rate": seconds between autofire shots
  double miltiply_army_power = 0;     // "miltiply_army_power": fleet multiplier on income
  double cost_acseleration = 0;       // "cost_acseleration": ship price growth per purchase, percent
  double miltiply_planet_cost = 0;    // "miltiply_planet_cost": factor on planet prices
  double miltiply_science_cost = 0;   // "miltiply_science_cost": factor on laboratory prices
  double timespeed = 0;               // "timespeed": time speed factor
  double secoftimeacs = 0;            // "secoftimeacs": seconds of time acceleration left
  double timeacsrate = 0;             // "timeacsrate": income factor while secoftimeacs lasts
  double timeoffline = 216000;        // "timeoffline" (written, never read): resume bonus cap, s
  double rateoffline = 100;           // "rateoffline" (written, never read): sent to the server only
  double planetbombingenergy = 0;     // "planetbombingenergy": energy off planet prices (bombs)

  // Star research results
  double aliendamage = 0;             // "aliendamage"
  double alienfreez = 0;              // "alienfreez"
  double alienblast = 0;              // "alienblast"
  double alienpoison = 0;             // "alienpoison"
  double aliendeath = 0;              // "aliendeath"
  double aliendrop = 0;               // "aliendrop"

  double flagman = 0;                 // "flagman": ship chosen as flagship, 0 for none
  bool winboss = false;               // "winboss": separatist boss beaten

  // First-time flags (true only for a stored 1)
  bool everwin = false;               // "everwin"
  bool everalien = false;             // "everalien"
  bool everseparatist = false;        // "everseparatist"
  bool evermeteor = false;            // "evermeteor"
  bool evercraft = false;             // "evercraft"
  bool everfactory = false;           // "everfactory"
  bool everlaboratory = false;        // "everlaboratory"
  bool everlongtap = false;           // "everlongtap"
  bool everflagman = false;           // "everflagman"
  bool everdarkenergy = false;        // "everdarkenergy"
  bool everdarkmattery = false;       // "everdarkmattery"
  bool everstar = false;              // "everstar"

  // Achievements and their per-cycle conditions
  bool achievPirate = false;          // "achievPirate"
  bool achievTrader = false;          // "achievTrader"
  bool achievBomber = false;          // "achievBomber"
  bool achievDefencer = false;        // "achievDefencer"
  bool achievDefencerFlag = false;    // "achievDefencerFlag"
  bool achievShinobi = false;         // "achievShinobi"
  bool achievShinobiFlag = false;     // "achievShinobiFlag"

  // Settings
  bool musicOn = false;               // "musicOn" (on when absent)
  bool soundOn = false;               // "soundOn" (on when absent)
  bool lowgraphic = false;            // "lowgraphic": battery economy

  // Account
  std::optional<std::string> login;   // "login" (read as text)
  std::optional<std::string> pass;    // "pass" (moved to the credential store by the accounts code)
  std::optional<std::string> templogin;  // not stored: login being tried
  std::optional<std::string> temppass;   // not stored
  double game_cycle_id = 0;           // "gamecycleid": id of the current game cycle

  // Clan state from the server, none of it stored
  ClanName clan;
  std::optional<bool> clanLider;
  std::optional<std::string> clanLosung;
  std::optional<double> clanTax;
  std::optional<double> clanGoodStartPower;
  std::optional<double> clanGoodStartSupply;
  std::optional<double> clanGoodLongTap;

  bool wasreset = false;              // not stored: true for 60 s after a full reset
  bool turrets_paralized = false;     // not stored: turrets disabled by a separatist effect

  // Catalogues and per-number lists
  std::vector<std::unique_ptr<CraftItem>> crafttable;  // craft items in registration order
  NumberList t_ships;                 // "how_many_me" + i: ships owned, 1..41, 1001, 1002
  NumberList t_ships_prices;          // "price" + i: next price of ship i
  NumberList t_ups;                   // "how_many_me_upgrade" + i: laboratory levels
  NumberList t_star_ups;              // "how_many_me_star_upgrade" + i: star research levels
  NumberList t_planets;               // "how_many_me_planet" + i: 1 conquered, 0 not
  NumberList t_planets_fact;          // "planet_fact_" + i: catalogue position the planet makes
  NumberList t_planets_fact_power;    // "planet_fact_power" + i: 1 running, 0 stopped
  NumberList t_planets_when_to_craft; // not stored: next factory output, process clock

  // Flagship gun bookkeeping, not stored
  double clicks_count = 0;            // combo value
  double last_time_clicked = 0;       // process clock of the last combo step
  int clickId = 0;                    // number of the latest press
  std::optional<double> lasttimefired;  // process clock of the latest release

  // Display objects, not stored
  rt::Obj player_ship;                // flagship group, receives the flagship's touches
  rt::Obj player_ship1;               // flagship image inside it
  rt::Obj bg;                         // background image
  rt::Obj bg2;                        // its copy directly above, for the endless scroll
  Sounds sounds;

  int bg_id = 0;                      // not stored: generation of the background
  int pok_count = 0;                  // not stored: ship kinds the ship tab shows
  int but_count = 0;                  // not stored: running card counter of the bottom panel
};

extern Main main;

// Globals beside `main`.
extern std::string language;          // "ru" or "en", fixed at start-up
extern bool new_year;                 // new-year mode for the whole run
extern int current_ship;              // flagship image now shown
extern bool switch_to_subuniverse;    // sub-universe mode
extern bool forgot_to_auto_save;      // set by the full reset while it runs; autosave skips
extern double size_coeff;             // font and sprite factor on large displays

// The craft item at 1-based catalogue position pos, or null when the catalogue is shorter.
CraftItem* craft_at(int pos);
// The count of dark energy (catalogue position 49), 0 before the catalogue is registered.
double dark_energy_count();

}  // namespace vx
