// Enemies: the enemy kinds on the record every hitter shares (screen/enemy_record.h), the hit
// handler with its health bar, damage over time, one-shot kill, area damage and Shinobi splash,
// the drops and the star flights; the meteors; the alien waves with their boss and bombs.
//
// Design decisions:
// - An enemy is a group in `enemy_layer` (hud.h) whose tag holds its record, Enemy of
//   enemy_record.h. enemy_of() gives the record of a live enemy and null once the enemy is
//   removed, so every delayed step of an enemy (movement, tick, boss ability) begins by asking
//   for it.
// - A kind of enemy is a row of rules, EnemyKind: the order of its own damage and the Shinobi
//   splash, its area damage, its one-shot share, its tick, its boss abilities, its second life
//   and its rewards. One hit handler walks the steps every alien-type enemy shares and asks the
//   row for the rest; a new kind (separatists, rockets) is a new row. Meteors have their own
//   handler.
// - Every area effect takes the enemies on screen when it starts and reaches each of them once;
//   one removed meanwhile by a chained hit is passed over.
// - What is planned for the enemy layer belongs to it: a reset or a sub-universe switch replaces
//   the layer, and a wave, a bomb or a flight planned for the old one never comes.
// - `hp` stays a finite number whatever the stored combat values are, so no NaN reaches it or
//   the energy.
// - Times on the process clock are in seconds. Everything runs on the event thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/core.h"
#include "runtime/display.h"
#include "runtime/touch.h"
#include "runtime/tween.h"
#include "screen/enemy_record.h"

namespace vx {

// ---- The enemy kinds (enemy_model.cpp) ----------------------------------------------------------

// A hit: the touch event that made it (null for bombs, turrets, ticks and area effects) and
// whether it was chained by another enemy's area effect.
using HitHandler = void (*)(const rt::Obj& enemy, const rt::TouchEvent* touch, bool chained);
// A step of a kind's own (boss abilities, rewards): the live enemy and its record.
using EnemyStep = void (*)(const rt::Obj& enemy, Enemy& record);

enum class SplashOrder { none, before_own_damage, after_own_damage };
enum class AreaOnDeath { none, skips_shielded, hits_shielded };
// The alien tick stops at the death it finds; the separatist tick clamps hp at 0 and calls the
// handler whenever it is there.
enum class TickRule { alien, separatist };

// A row of the hit table: what an alien-type kind does on a hit.
struct EnemyKind {
  const char* name;          // what the driver's `enemies` calls the kind
  SplashOrder splash;        // Shinobi splash, and where it comes
  bool shield_stops_damage;  // its own damage only while not shielded
  bool shield_stops_poison;  // damage over time only while not shielded
  AreaOnDeath area;          // area damage to the others when it dies
  double one_shot_share;     // killed at once when 1..1000 is below (1 − aliendeath) × this
  int wobble;                // a hit it survives turns it to 160° + 1..wobble
  TickRule tick;
  EnemyStep abilities = nullptr;  // boss abilities after the damage, before the one-shot draw
  // At its death, before anything else: true when it comes back (a boss's first life).
  bool (*lives_on)(const rt::Obj& enemy, Enemy& record) = nullptr;
  EnemyStep rewards = nullptr;  // drops, stars and combos of its death
};

// A new enemy in the enemy layer with its record, the next id and its unitType.
rt::Obj new_enemy(const std::string& unitType, const EnemyKind* kind);
// A picture in `parent` (the enemy or a group inside it) scaled to `height`; the enemy's first
// picture becomes its `picture` and gives its drawn size.
rt::Obj add_enemy_picture(const rt::Obj& enemy, const rt::Obj& parent, const std::string& path,
                          double height);
// The handler as `hitFunct` and as the touch listener: every began, moved and ended point on
// the enemy is one hit, and the touch goes on to what lies below.
void install_hit_handler(const rt::Obj& enemy, HitHandler handler);
// An alien-type enemy's hit points, its hidden health bar, its tick and the shared handler.
void arm_alien_type(const rt::Obj& enemy, double hp);
// The hit handler every alien-type kind shares, ruled by its EnemyKind.
void alien_type_hit(const rt::Obj& enemy, const rt::TouchEvent* touch, bool chained);
// Which enemies an area effect goes on to hit, chained, after their damage.
enum class ChainRule { never, when_killed, always };
// Every alien-type enemy on screen but `source` (null: every one), shielded ones too unless
// skip_shielded, loses `damage` and then gets a chained hit as `chain` says.
void area_damage(const rt::Obj& source, double damage, bool skip_shielded, ChainRule chain);

// The explosion of a destroyed enemy at its place, 2 × its width: short and rising, or long and
// drifting down.
void explode_enemy(const rt::Obj& enemy, bool long_downward);
// The slowing of enemy travel by the star research: 1.1 / (0.1 + alienfreez), 1 at the start;
// a stored alienfreez below 0 counts as 0.
double travel_slowing();
// The smaller of the content's width and height, which enemy sizes are shares of.
double smaller_side();
// The enemy layer, the overlay layer and the bottom panel to the front, in this order.
void enemies_to_front();

// Empties the enemy layer and the effects layer with everything in them and restores the
// drawing order (effects, enemies, overlay, bottom panel). Timers of removed enemies stop.
void reset_enemy_layer();
// The layer that what is planned now belongs to, and whether it is still the one on screen.
Weak plan_on_enemy_layer();
bool enemy_layer_unchanged(const Weak& planned);

// The ids counted from 1 again.
void reset_enemy_model();

// ---- Drops and star flights (rewards.cpp) -------------------------------------------------------

// The item's picture `width` wide at `at` (content coordinates) flies to its counter at
// (0.05 W, 0.51 VH) after `delay_ms` in 1000 ms (in-out quadratic), shrinking to half, fades out
// in 300 ms and goes; then on_arrival runs.
void item_flight(const CraftItem& item, rt::Point at, double width, double delay_ms = 0,
                 std::function<void()> on_arrival = nullptr);
// One more of the item at once, and its flight.
void drop_item(CraftItem& item, rt::Point at, double width);
// `count` stars fly from `at` to (0.05 W, 0.45 VH), flight j starting 200 × j ms from now.
void star_flights(rt::Point at, int count);

// ---- Meteors (meteors.cpp) ----------------------------------------------------------------------

// One run of the meteor generator; it schedules its own next run first. Start-up calls it once.
void try_to_launch_meteor();
// The meteor's hit handler: any hit destroys it.
void meteor_hit(const rt::Obj& meteor, const rt::TouchEvent* touch, bool chained);
void reset_meteors();

// ---- Aliens (aliens.cpp, alien_bombs.cpp) -------------------------------------------------------

extern int alien_combo;  // "comboaliens": aliens killed in a row

// The wave level of a combo: ⌊k^0.85⌋ + 1; above 125 the wave is a boss wave.
int alien_level(int combo);
// One run of the wave generator; it schedules its own next run.
void try_to_launch_alien_wave();
// Start-up: the combo from "comboaliens", then the first run.
void start_alien_waves();
// One alien bomb, thrown by `thrower` (a boss) or by nobody (null).
void launch_alien_bomb(const rt::Obj& thrower);
void reset_aliens();

// ---- Bosses (bosses.cpp) ------------------------------------------------------------------------

// The shield grows in 300 ms to 1.25 times the boss's height (turning by `turn` degrees over
// 6 s), is up for 5 s, then shrinks and fades out in 300 ms; a retreating boss keeps it up.
void raise_boss_shield(const rt::Obj& boss, Enemy& record, double turn);
// Shielded for good, the boss's pictures turn up in 5 s (in-out quadratic), it flies off the top
// to −0.5 VH in 5 s more and goes; on_gone runs as it goes.
void retreat_boss(const rt::Obj& boss, Enemy& record, std::function<void()> on_gone = nullptr);

// ---- Separatists (separatists.cpp, separatist_boss.cpp) -----------------------------------------

// The boss-active flag: a boss fleet has started and its boss has neither retreated nor been
// beaten. In memory only; a boss removed with the enemy layer leaves it set.
extern bool boss_active;

// One run of the fleet generator; it schedules its own next run 180 s later. Start-up calls it
// once, after the alien waves.
void try_to_launch_separatist();
// One rocket from near the top; one that gets to the bottom slows time.
void try_to_launch_separatist_rocket();
void reset_separatists();
// The conquest: the energy earned over the game against the universe's size.
double conquest_ratio();

// The boss, between the fleet (separatists.cpp) and its own file (separatist_boss.cpp):
// Its coming with the first ship of a fleet, past 99.9 % while it is neither beaten nor active:
// the conquest back to 99.9 %, the flag, 50 rockets and the white flash; true when it comes.
bool separatist_boss_comes();
// Its pictures (the second one and the shield hidden) in a group `height` high.
void dress_separatist_boss(const rt::Obj& boss, Enemy& record, double height);
// The boss's steps of the separatist row: lightning and shield, its second life, its win.
void separatist_boss_abilities(const rt::Obj& boss, Enemy& record);
bool separatist_boss_lives_on(const rt::Obj& boss, Enemy& record);
void separatist_boss_beaten(const rt::Obj& boss);
// From its place below the top edge: a rocket every 500 ms, or the retreat at 95 % or less.
void separatist_boss_attack(const Weak& boss);

// ---- Driver (enemy_driver.cpp)
// -------------------------------------------------------------------

// `enemies`, `hit ID`, global.meteor_combo, global.alien_combo and global.boss_active.
void register_enemy_commands();

}  // namespace vx
