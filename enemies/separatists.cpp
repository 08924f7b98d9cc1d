// Separatists: the fleet generator every three minutes from a tenth of the conquest on, ten ships
// per tenth in kinds that grow with it, the conquest they take when they get through, and the
// stars they give. The boss that the first ship of a fleet can be is in separatist_boss.cpp.
//
// Owns the boss-active flag (in memory only) and the generator's timer; the first fleet sets
// "everseparatist", a ship that gets through "achievShinobiFlag".
//
// [SECTION] Rules
// [SECTION] Ships
// [SECTION] Fleets
#include <algorithm>
#include <cmath>
#include <memory>

#include "enemies/enemies.h"
#include "runtime/random.h"
#include "runtime/timers.h"

namespace vx {

bool boss_active = false;

namespace {

// ---- [SECTION] Rules ----------------------------------------------------------------------------

constexpr double fleet_period_ms = 180000;
constexpr int top_tier = 8;
constexpr int ships_per_tier = 10;
constexpr double ship_spacing_ms = 1000;
constexpr double boss_hp = 25000000;
constexpr double boss_stars = 10000000;
constexpr int boss_star_flights = 100;
constexpr int ship_star_flights = 2;

void separatist_rewards(const rt::Obj& ship, Enemy& record);

// The separatist's row of the hit table: its own damage before the Shinobi splash, damage over
// time even while shielded, the area damage of its death reaching shielded ones too.
const EnemyKind separatist_kind{.name = "separatist",
                                .splash = SplashOrder::after_own_damage,
                                .shield_stops_damage = true,
                                .shield_stops_poison = false,
                                .area = AreaOnDeath::hits_shielded,
                                .one_shot_share = 25,
                                .wobble = 30,
                                .tick = TickRule::separatist,
                                .abilities = separatist_boss_abilities,
                                .lives_on = separatist_boss_lives_on,
                                .rewards = separatist_rewards};

// ---- [SECTION] Ships ----------------------------------------------------------------------------

// ⌊t³⌋ × 100 stars by the tier of the ship's fleet with two flights; the boss, which is beaten
// here, ten million with a hundred.
void separatist_rewards(const rt::Obj& ship, Enemy& record) {
  if (record.boss) separatist_boss_beaten(ship);
  main.stars += record.boss ? boss_stars : std::pow(record.level, 3) * 100;
  star_flights(screen_place(ship), record.boss ? boss_star_flights : ship_star_flights);
}

// An ordinary ship that gets through unhit takes 1.25 % (kind 1) to 3 % (kind 8) of the
// conquest; the boss takes its place and attacks.
void ship_arrived(const Weak& weak, int kind) {
  rt::Obj ship = weak.lock();
  Enemy* record = enemy_of(ship);
  if (!record) return;
  if (record->boss) return separatist_boss_attack(weak);
  if (!record->hited) {
    main.energyNumberEver *= 0.99 - 0.0025 * kind;
    main.achievShinobiFlag = true;
    saveFlag(&Main::achievShinobiFlag);
  }
  ship->removeSelf();
}

// What the ships of one fleet share.
struct Fleet {
  int tier = 1;
  Weak layer;
};

void launch_ship(const Fleet& fleet, int i, bool boss) {
  if (main.wasreset || switch_to_subuniverse || !enemy_layer_unchanged(fleet.layer)) {
    if (boss) boss_active = false;  // it never came, so a later fleet may bring it
    return;
  }
  int kind = std::clamp(i % fleet.tier + 1, 1, top_tier);
  double travel_ms = 10000 * travel_slowing() * (10 + kind) / 10;
  rt::Obj ship = new_enemy("alien", &separatist_kind);
  Enemy& record = *enemy_of(ship);
  record.level = fleet.tier;
  record.boss = boss;
  double height = boss ? 0.3 * VH() : 0.2 * (15 + kind) / 15 * smaller_side() * size_coeff;
  if (boss)
    dress_separatist_boss(ship, record, height);
  else
    add_enemy_picture(ship, ship, "images/separatists/" + std::to_string(kind) + ".png", height)
        ->rotation = 180;
  ship->x = boss ? 0.5 * W() : 0.2 * W() + 0.6 * rt::random_int(static_cast<int>(W()));
  ship->y = -1.5 * height;
  Weak weak = ship;
  record.transition =
      rt::transition_to(ship, {.time = boss ? travel_ms * 0.3 : travel_ms,
                               .y = boss ? 0.225 * VH() : 1.2 * VH(),
                               .on_complete = [weak, kind] { ship_arrived(weak, kind); }});
  arm_alien_type(ship, boss ? boss_hp : kind * kind * 5000.0);
  if (boss) hit_enemy(ship);  // its first hit sets off its lightning
}

// ---- [SECTION] Fleets ---------------------------------------------------------------------------

// The tier of a fleet, ⌊conquest × 10⌋ at most 8; 0 before a tenth of the universe (and for a
// conquest that is no number).
int fleet_tier() {
  double tier = std::floor(conquest_ratio() * 10);
  return tier >= 1 ? static_cast<int>(std::min<double>(tier, top_tier)) : 0;
}

}  // namespace

void try_to_launch_separatist() {
  int tier = fleet_tier();
  rt::after(fleet_period_ms, try_to_launch_separatist);
  if (switch_to_subuniverse || tier < 1) return;
  first_time_alert(
      &Main::everseparatist, "Separatists",
      {"Армия сепаратистов восстаёт против вас! Если их корабли попадут за фронт, то "
       "вы потеряете часть захваченной Вселенной!",
       "Separatists want to overthrow you! Dont let them steal your conquer progress!"});
  auto fleet = std::make_shared<Fleet>(Fleet{tier, plan_on_enemy_layer()});
  for (int i = 1; i <= ships_per_tier * tier; ++i) {
    bool boss = i == 1 && separatist_boss_comes();
    rt::after(ship_spacing_ms * i, [fleet, i, boss] { launch_ship(*fleet, i, boss); });
  }
}

double conquest_ratio() { return main.energyNumberEver / main.universSize; }

void reset_separatists() { boss_active = false; }

}  // namespace vx
