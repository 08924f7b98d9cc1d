// The fleet: the ship shop of the ships tab, the laboratory and the star research of the
// laboratory tab, the fleet's flights across the screen, and the conquest of the universe.
//
// Design decisions:
// - A ship's count and price live in the save store and in `main.t_ships` / `t_ships_prices`;
//   a ship card keeps its own copy while it exists and writes both on every purchase. The bonus
//   flagships 1001 and 1002 enter `main` only when their cards are made.
// - Laboratory and star research levels live in the save store and in `main.t_ups` /
//   `t_star_ups`; a card reads its level when it is made and keeps a running price, which each
//   purchase multiplies by 1.5 and floors, so a card made later may ask a little more.
// - The fleet ships fly in the effects layer (hud.h) and shoot with the shared effects
//   (effects.h). The layer may be replaced by an empty group at any moment (reset, sub-universe
//   switch), so every delayed callback works through handles and checks that its object still
//   exists.
// - Everything runs on the event thread.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "runtime/display.h"
#include "screen/bottom_panel.h"

namespace vx {

// ---- Ship catalogue and shop (ships.cpp) -------------------------------------------------------

inline constexpr int first_pirate_ship = 37;      // 37..41 need the Pirate achievement
inline constexpr double price_1001 = 1000000000001.0;  // fixed start price of bonus flagship 1001
inline constexpr double price_1002 = 1.00000001e21;    // fixed start price of bonus flagship 1002

bool is_bonus_flagship(int i);  // 1001, 1002
bool is_pirate_ship(int i);     // 37..41
// EPS of one ship: floor(3^(i-1)); 0 for the bonus flagships.
double ship_eps(int i);
// 5^i for the regular ships.
double ship_default_price(int i);
// The price a card starts with: the fixed price of a bonus flagship; else the stored price,
// unless it is missing or 0, which mean 5^i.
double ship_card_price(int i, std::optional<double> stored);
// The price after one purchase: floor(price * (100 + cost_acseleration) / 100).
double next_ship_price(double price);
// "Price: ...\nEps: ..." of a card, the EPS shown floored after the fleet multiplier.
std::string ship_price_text(double price, double eps);

// The card of ship i at the next place of the ships tab (the panel calls it on its schedule).
void createNewPokupka(int i);
// Start-up: the ships tab's cards come from createNewPokupka.
void register_ship_cards();

// ---- Laboratory and star research (laboratory.cpp, star_research.cpp) --------------------------

// One laboratory technology or star research, a row of its table.
struct Research {
  TextPair name;                     // shown under the price
  double Main::*value;               // the value of `main` that a level changes
  double factor, addend;             // one level: value = value * factor + addend
  std::string (*now)(double value);  // the card's line after "Now: "
  const TextPair* help_intro;        // the opening several rows' help shares, or null
  TextPair help;
};

// Technologies 1..8 and star researches 1..8 in card order: row k - 1 is number k.
std::span<const Research> laboratory_technologies();
std::span<const Research> star_researches();

// floor(5^i * 1.5^level), 25 in place of 5^1: technology i before the science cost.
double lab_base_price(int i, double level);
// floor(2^j * 1.5^level) stars.
double star_research_price(int j, double level);
// "Now: " and the row's line for its live value.
std::string research_now_text(const Research& research);

// What sets the two kinds of research card apart.
struct ResearchShop {
  CardKind kind;                                // lab, star
  std::span<const Research> table;
  NumberList Main::*levels;                     // t_ups, t_star_ups
  double (*price_at)(int index, double level);  // the price a fresh card starts from
  double (*cost)(double price);                 // what the card's running price costs now
  double Main::*balance;                        // what a purchase spends
  bool floors_balance;                          // the star balance stays whole
  bool saves_value;     // written at purchase; the star results wait for the periodic saves
  bool wipes;           // the cross returns level and value to their start
  void (*after_purchase)(int index);            // null for none
  const char* picture;  // over the planet picture
  TextPair price_unit;  // right after the price
  rt::Color frame, button, bar;
};
// The card of row `index` of the shop at the next place of the laboratory tab.
void new_research_card(const ResearchShop& shop, int index);

void createNewUpgrade(int i);      // the card of technology i
void createNewStarUpgrade(int j);  // the card of star research j
// Start-up: the laboratory tab's cards come from createNewUpgrade and createNewStarUpgrade.
void register_lab_cards();

// ---- Planets, mines and factories (planets.cpp, planet_production.cpp) ------------------------
// A conquered planet raises the stored EPS every 300 ms and may carry one building: a mine
// (catalogue positions 1..4) turns energy into a raw material, a factory assembles any other
// item from its recipe's ingredients. A planet's three values live in the save store and in
// `main.t_planets`, `t_planets_fact` (a catalogue position, 0 for none) and
// `t_planets_fact_power`; a card reads them when it is made. Only a stored 1 counts as
// conquered or working, and only a position of an item that a building may make counts as
// built. The due times of production live in memory only.

inline constexpr int first_bank_planet = 34;    // 34..39 need the Trader achievement
inline constexpr int last_mine_position = 4;    // a building for positions 1..4 is a mine
inline constexpr double factory_item_cap = 100; // a factory makes nothing while its item has this
inline constexpr double harvest_period_ms = 300;
inline constexpr double production_seconds = 5; // at time speed 1

bool is_bank_planet(int i);
// floor(5^(0.85 i + 6) * miltiply_planet_cost).
double planet_price(int i);
// The Eps^2 a conquest adds at once: floor(2.25^i * 100) / 100.
double planet_eps2(int i);
// A building for catalogue position k needs more energy than 9^(floor((k - 1) / 4) + 3).
double building_price(int k);
// The production period the planet cards show: floor(5 / timespeed * 100) / 100 seconds.
double production_period();
bool planet_conquered(int i);
// The catalogue position of the item the building on planet i makes; 0 when nothing is built or
// the stored position names no item a building may make.
int planet_building(int i);
bool building_works(int i);

// The card of planet i at the next place of the planets tab.
void createNewPlanet(int i);
// The card of the building for catalogue item k on planet i at the next place of the building
// choice tab; none when i is no planet or the item cannot be built.
void createNewCraftFactory(int k, int i);
// Start-up: the planets tab's and the building choice tab's cards come from here.
void register_planet_cards();

// Every conquered planet raises the stored EPS by 2.25^i / 2 * timespeed * timeacsrate.
void harvest_planets();
// One production run over the working buildings, in the opposite direction of the run before.
void factory_planets();
// Start-up: harvest now and every 300 ms, production now and every 1000 / timespeed ms.
void start_planet_loops();

// What the craft cards ask of the buildings making catalogue item k.
enum PlanetApi {
  planet_api_built = 0,    // is there one? 1 / 0
  planet_api_working = 1,  // is any of them working? 1 / 0
  planet_api_start = 2,    // start all of them, saved; 0
  planet_api_pause = 3,    // pause all of them, saved; 0
};
int api_planets(int action, int k);
// The production direction back to its start.
void reset_planets();

// ---- Fleet flights (flights.cpp) ---------------------------------------------------------------

inline constexpr double generation_period_ms = 30000;

// Debris tier of a ship: 1..8 (the bonus flagships are tier 8).
int ship_tier(int i);
// The size factor F of a fleet ship of index i in its scale max(W, H) / image height * F / 5.
double fleet_size_factor(int i);
// n of a ship in its scale and beam width: the index, 31 and 32 for the bonus flagships.
int fleet_n(int i);

// One generation of flights: the 31 highest owned types and the owned bonus flagships.
void shipGenerator();
// Plans the flights of ship i in a generation whose lowest launched index is `first`.
void launchMyShip(int i, int first);
// Start-up, after the ships tab has opened: a generation now and every 30 s.
void start_fleet_flights();

// What the display list knows of a fleet ship (the `tag` of its group).
struct FleetShip {
  bool isShip = true;
  int index = 0;               // ship number
  bool sh_masked = false;      // the damage mask has been applied
  int howmabybads = 0;         // hits taken so far
  rt::Obj image;               // the ship's picture inside the group
  std::function<void()> shoot; // its firing routine; does nothing once the ship is gone
};
// The fleet ship record of a display object, or null when it is not a fleet ship.
FleetShip* fleet_ship_of(const rt::Obj& obj);

// ---- Conquest of the universe (conquest.cpp) ---------------------------------------------------

inline constexpr double conquest_hold = 0.9999999;  // the most before the separatist boss falls

extern rt::Obj zahvat;          // the bar's frame, as wide as the shorter side of the screen
extern rt::Obj zahvatProgress;  // its fill, left-aligned in the frame
extern rt::Obj zahvat_caption;  // the percentage and the play time, centred on the bar

// Start-up: the bar `zahvat`, its fill `zahvatProgress` and `zahvat_caption` in overlay_layer.
void create_conquest_bar();
// The bar's parts forgotten.
void reset_conquest();
// The conquest: the hold before the boss is beaten, victory once, the bar and the caption.
void update_zahvat();
// "1 h, 1 m, 40 s"-style play time of the caption.
std::string play_time_text(double seconds);
// The caption for a conquest ratio and a play time.
std::string conquest_caption_text(double ratio, double seconds);

// ---- Achievements (achievements.cpp) -----------------------------------------------------------
// Five achievements reward a game cycle played under a restriction; each is earned when the
// null-bomb ends such a cycle and stays earned through the null-bomb's reset. Rewards act where
// they are used: pirate ships (ships), bank planets (planets), the level-4 craft (craft tab),
// the super slice (swipe trail, enemies).

inline constexpr int achievements_total = 5;  // Pirate, Trader, Bomber, Defencer, Shinobi

// Whether this cycle kept each restriction so far.
bool checkPirateAchieve();    // no planet conquered
bool checkTraderAchieve();    // none of ships 1..41 owned
bool checkBomberAchieve();    // no turret of levels 1..3 held
bool checkDefencerAchieve();  // no bomb launched
bool checkShinobiAchieve();   // no enemy ship got past
// "Unlocked", "Can be unlocked" or "Can't be unlocked" for achievement 1..5, as now.
std::string achievement_state_text(int i);
// The card of achievement i (1..5) at the next place of the achievements tab; it changes no
// game value.
void createNewAchieve(int i);
// The unlock step of the null-bomb run: each achievement whose restriction this cycle kept is
// earned and stored as 1; one not earned before is announced 10 s later.
void unlock_achievements();
// Start-up: the achievements tab's cards come from createNewAchieve; the driver's
// `achievements` command opens the tab.
void register_achievement_cards();

}  // namespace vx
