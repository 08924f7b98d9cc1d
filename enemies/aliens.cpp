// Aliens: the wave generator, the aliens that steal energy when they get through, the alien
// boss with its shield and attack loop, and the alien bombs that steal energy and heal the boss.
//
// Owns the alien combo (saved under "comboaliens" at every wave run) and the generator's timer;
// the first wave sets "everalien", an alien that gets through "achievShinobiFlag".
//
// [SECTION] Rules
// [SECTION] Stealing
// [SECTION] Alien bombs
// [SECTION] The boss
// [SECTION] Aliens
// [SECTION] Waves
#include <algorithm>
#include <cmath>

#include "enemies/enemies.h"
#include "runtime/clock.h"
#include "runtime/random.h"
#include "runtime/timers.h"

namespace vx {

int alien_combo = 0;

namespace {

// ---- [SECTION] Rules ----------------------------------------------------------------------------

constexpr int top_level = 125;
constexpr double waves_from_eps = 1000000;
constexpr double boss_hp = 1000000;
constexpr double bomb_hp = 1100;
constexpr int boss_bombs = 20;
constexpr int boss_star_flights = 30;
constexpr double boss_stars = 100000;

void boss_shield(const rt::Obj& boss, Enemy& record);
void alien_rewards(const rt::Obj& alien, Enemy& record);

// The alien's and the alien bomb's rows of the hit table.
const EnemyKind alien_kind{.name = "alien",
                           .splash = SplashOrder::before_own_damage,
                           .shield_stops_damage = true,
                           .shield_stops_poison = true,
                           .area = AreaOnDeath::skips_shielded,
                           .one_shot_share = 100,
                           .wobble = 40,
                           .tick = TickRule::alien,
                           .abilities = boss_shield,
                           .rewards = alien_rewards};
const EnemyKind alien_bomb_kind{.name = "alien bomb",
                                .splash = SplashOrder::none,
                                .shield_stops_damage = false,
                                .shield_stops_poison = false,
                                .area = AreaOnDeath::none,
                                .one_shot_share = 100,
                                .wobble = 40,
                                .tick = TickRule::alien};

// ---- [SECTION] Stealing -------------------------------------------------------------------------

// "- " and the share of the energy at (0.5 W, 0.7 VH), and the energy less that share.
void steal_energy(double share, double shown_ms) {
  show_add_string("- " + format_number(main.energyNumber * share), shown_ms, 0.5 * W(), 0.7 * VH());
  main.energyNumber *= 1 - share;
}

// ---- [SECTION] Alien bombs ----------------------------------------------------------------------

void bomb_back(const Weak& weak) {
  rt::Obj bomb = weak.lock();
  Enemy* record = enemy_of(bomb);
  if (!record) return;
  if (Enemy* thrower = enemy_of(record->thrower.lock()))
    thrower->hp = std::min(thrower->maxhp, thrower->hp + 0.02 * thrower->maxhp);
  bomb->removeSelf();
}

// At the bottom it steals, then returns full to its thrower, or off the top without one.
void bomb_landed(const Weak& weak, int side, double duration) {
  rt::Obj bomb = weak.lock();
  Enemy* record = enemy_of(bomb);
  if (!record) return;
  if (!record->hited) alien_combo = 0;
  steal_energy(0.01, 2000);
  const rt::Obj& inner = record->picture;
  inner->children()[0]->isVisible = false;
  inner->children()[1]->isVisible = true;
  inner->rotation = 0;
  rt::transition_to(
      inner,
      {.time = duration, .easing = rt::Easing::inExpo, .rotation = side == 1 ? 90.0 : -90.0});
  rt::transition_to(bomb, {.time = duration, .easing = rt::Easing::inExpo, .x = 0.5 * W()});
  Enemy* thrower = enemy_of(record->thrower.lock());
  double y = thrower && thrower->hp > 0 ? 0.15 * VH() : -0.15 * VH();
  record->transition = rt::transition_to(
      bomb, {.time = duration, .easing = rt::Easing::inOutQuad, .y = y, .on_complete = [weak] {
               bomb_back(weak);
             }});
}

}  // namespace

void launch_alien_bomb(const rt::Obj& thrower) {
  if (main.wasreset) return;
  rt::Obj bomb = new_enemy("alien", &alien_bomb_kind);
  Enemy& record = *enemy_of(bomb);
  record.thrower = thrower;
  rt::Obj inner = rt::new_group(bomb);
  double height = smaller_side() / 7 * size_coeff;
  add_enemy_picture(bomb, inner, "images/enemy/alien1_bomb.png", height);
  add_enemy_picture(bomb, inner, "images/enemy/alien2_bomb.png", height)->isVisible = false;
  record.picture = inner;
  bomb->x = 0.5 * W();
  bomb->y = 0.15 * VH();

  int side = rt::random_int(2);
  double duration = 2000 + rt::random_int(2000);
  inner->rotation = side == 1 ? 270 : 90;
  rt::transition_to(inner, {.time = duration, .easing = rt::Easing::outExpo, .rotation = 180.0});
  double x = W() * (0.5 * (side - 1) + rt::random_int(50) / 100.0);
  rt::transition_to(bomb, {.time = duration, .easing = rt::Easing::outExpo, .x = x});
  Weak weak = bomb;
  record.transition = rt::transition_to(
      bomb, {.time = duration,
             .easing = rt::Easing::inOutQuad,
             .y = 1.15 * VH(),
             .on_complete = [weak, side, duration] { bomb_landed(weak, side, duration); }});
  arm_alien_type(bomb, bomb_hp);
}

namespace {

// ---- [SECTION] The boss -------------------------------------------------------------------------

void throw_bombs(const rt::Obj& thrower) {
  for (int i = 0; i < boss_bombs; ++i) launch_alien_bomb(thrower);
}

void boss_shield(const rt::Obj& boss, Enemy& record) {
  if (!record.canuseshield || !rt::exists(record.shield)) return;
  double now = rt::process_seconds();
  if (!(record.hp < 0.2 * record.maxhp) || !(now - record.lastusedshield > 20)) return;
  record.lastusedshield = now;
  throw_bombs(boss);
  raise_boss_shield(boss, record, 90);
}

// One bomb while the player has more than two minutes of income, faster as the boss weakens.
void boss_attack(const Weak& weak) {
  rt::Obj boss = weak.lock();
  Enemy* record = enemy_of(boss);
  if (!record || record->retreating) return;
  if (!(main.energyNumber > main.addEnergyOnSec * 120)) return retreat_boss(boss, *record);
  launch_alien_bomb(boss);
  rt::after(100 + 500 * record->hp / record->maxhp, [weak] { boss_attack(weak); });
}

// ---- [SECTION] Aliens ---------------------------------------------------------------------------

void alien_rewards(const rt::Obj& alien, Enemy& record) {
  rt::Point at = screen_place(alien);
  if (record.boss) {
    Weak layer = plan_on_enemy_layer();
    rt::after(50, [layer] {
      if (enemy_layer_unchanged(layer)) throw_bombs(nullptr);
    });
  }
  if (rt::random_int(100) < (1 - main.aliendrop) * 50)
    if (CraftItem* core = craft_at(16 + rt::random_int(4)))
      drop_item(*core, at, 0.15 * smaller_side() * size_coeff);
  main.stars = std::floor(main.stars + record.level);
  if (record.boss) main.stars = std::floor(main.stars + boss_stars);
  star_flights(at, record.boss ? boss_star_flights : 1);
  record.hited = true;
  alien_combo += 1;
}

// At the end of its way down an alien gets through and steals; the boss starts its attack.
void alien_arrived(const Weak& weak) {
  rt::Obj alien = weak.lock();
  Enemy* record = enemy_of(alien);
  if (!record) return;
  if (!record->hited) alien_combo = 0;
  if (record->boss) return boss_attack(weak);
  main.achievShinobiFlag = true;
  saveFlag(&Main::achievShinobiFlag);
  steal_energy(0.005, 4000);
  alien->removeSelf();
}

std::string alien_picture(int level) {
  std::string n = std::to_string(rt::random_int(4));
  if (level < 35) return "images/enemy/alien" + n + "_small.png";
  if (level < 75) return "images/enemy/alien" + n + ".png";
  return "images/enemy/alienBlack_" + n + ".png";
}

// What every alien of a wave shares; the first of each pair leaves its x for the second.
struct Wave {
  int level = 1;
  bool boss = false;
  double travel_ms = 0;
  double pair_x = 0;
  Weak layer;
};

void launch_alien(Wave& wave, int i) {
  if (!enemy_layer_unchanged(wave.layer)) return;
  rt::Obj alien = new_enemy("alien", &alien_kind);
  Enemy& record = *enemy_of(alien);
  record.level = wave.level;
  record.boss = wave.boss;
  double height = wave.boss ? 0.3 * VH() * size_coeff
                            : 0.2 * (100 + wave.level) / 100 * smaller_side() * size_coeff;
  std::string path = wave.boss ? "images/enemy/alienboss1.png" : alien_picture(wave.level);
  add_enemy_picture(alien, alien, path, height)->rotation = 180;
  if (wave.boss) {
    record.shield = rt::new_image("images/enemy/alien_shield.png", alien);
    record.shield->isVisible = false;
    record.canuseshield = true;
    record.lastusedshield = rt::process_seconds() - 10;
  }
  if (wave.boss) {
    alien->x = 0.5 * W();
  } else if (i % 2 == 1) {
    wave.pair_x = 0.2 * W() + 0.6 * rt::random_int(static_cast<int>(W()));
    alien->x = wave.pair_x;
  } else {
    alien->x = W() - wave.pair_x;
  }
  alien->y = -height;
  Weak weak = alien;
  rt::Tween way = wave.boss ? rt::Tween{.time = wave.travel_ms * 0.3,
                                        .easing = rt::Easing::inOutQuad,
                                        .y = 0.225 * VH()}
                            : rt::Tween{.time = wave.travel_ms, .y = 1.2 * VH()};
  way.on_complete = [weak] { alien_arrived(weak); };
  record.transition = rt::transition_to(alien, way);
  arm_alien_type(alien, wave.boss ? boss_hp : 3.0 * wave.level * wave.level);
}

// ---- [SECTION] Waves ----------------------------------------------------------------------------

int aliens_in_wave(int level) { return static_cast<int>(std::floor(1 + 0.5 * level)); }

double next_wave_ms(int level, double travel_ms) {
  return 60000 + 500 * std::pow(1 + 0.5 * level, 1.3) + travel_ms;
}

bool universe_tenth_conquered() {
  return std::floor(main.energyNumberEver / main.universSize * 10) > 0;
}

}  // namespace

int alien_level(int combo) {
  return static_cast<int>(std::floor(std::pow(std::max(combo, 0), 0.85))) + 1;
}

void try_to_launch_alien_wave() {
  auto wave = std::make_shared<Wave>();
  wave->travel_ms = 10000 * travel_slowing();
  saveData(comboaliens_key, alien_combo);
  wave->level = alien_level(alien_combo);
  if (wave->level > top_level) {
    wave->level = 1;
    wave->boss = true;
    alien_combo = 0;
  }
  rt::after(next_wave_ms(wave->level, wave->travel_ms), try_to_launch_alien_wave);
  if (switch_to_subuniverse || universe_tenth_conquered()) return;
  if (main.addEnergyOnSec < waves_from_eps) return;
  first_time_alert(&Main::everalien, "Aliens",
                   {"В вашу вселенную вторглись разрушители, называемые Нездешними! Не "
                    "пропускайте их, чтобы не потерять энергию!",
                    "Aliens invaded into your Universe! Dont let them steal your energy!"});
  wave->layer = plan_on_enemy_layer();
  for (int i = 1; i <= aliens_in_wave(wave->level); ++i) {
    if (main.wasreset) break;
    rt::after(500 * std::pow(i, 1.3), [wave, i] { launch_alien(*wave, i); });
  }
}

void start_alien_waves() {
  // A stored combo that is no whole number of aliens in a row starts again from none.
  double stored = loadData(comboaliens_key).value_or(0);
  alien_combo = stored >= 0 && stored <= 1e9 ? static_cast<int>(stored) : 0;
  try_to_launch_alien_wave();
}

void reset_aliens() { alien_combo = 0; }

}  // namespace vx
