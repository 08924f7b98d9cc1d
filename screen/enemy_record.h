// The enemy record that every hitter shares: what an enemy is to the touches, the bombs, the
// turrets and the area effects, and the generic ways to find and hit one. The enemy kinds, their
// rules and the enemy generators live with the enemies; bombs and turrets reach enemies only
// through what is here.
//
// Design decisions:
// - An enemy is a group in `enemy_layer` (hud.h) whose tag holds its record. enemy_of() gives the
//   record of a live enemy and null once the enemy is removed, so every delayed step that works
//   on an enemy begins by asking for it.
// - Positions of the record are as stored in the enemy layer, without its parallax shift (the
//   layer's x); screen_place() adds it.
// - `hp` stays a finite number whatever the damage, so no NaN reaches it or the energy.
// - Everything runs on the event thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display.h"
#include "runtime/touch.h"
#include "runtime/tween.h"

namespace vx {

struct EnemyKind;  // the rules of an alien-type kind, kept with the enemies
using Weak = std::weak_ptr<rt::Object>;

struct Enemy {
  int id = 0;                       // the driver's number, from 1 in the order made
  std::string unitType;             // "meteor", or "alien" for every other kind
  const EnemyKind* kind = nullptr;  // null for meteors
  bool boss = false;
  double hp = 0, maxhp = 0;                                   // hit points; meteors have none
  std::function<void(const rt::TouchEvent*, bool)> hitFunct;  // also its touch listener
  bool shieldactivated = false;                               // hits and their damage are ignored
  bool hited = false;            // destroyed, or shrinking after a one-shot kill
  bool singdeath = false;        // the one-shot kill struck: later hits are ignored
  rt::TweenId transition = 0;    // the movement across the screen
  rt::Obj hp_line, dmg_line;     // the health bar, green, and its red damaged part
  rt::Obj picture;               // what turns: wobbles, rotations, the retreat
  rt::Obj picture2;              // a boss's second picture, wobbling with the first
  rt::Obj shield;                // a boss's shield picture
  double width = 0, height = 0;  // drawn size
  double level = 0;              // an alien's wave level, a separatist's fleet tier
  Weak thrower;                  // the boss that threw this bomb, if any
  // Boss abilities.
  bool canuseshield = false;
  double lastusedshield = 0;  // process clock
  double lastusedlight = 0;   // process clock
  bool oncekilled = false;
  bool retreating = false;  // keeps its shield until it leaves
};

// The record in the enemy's tag, shared so that a handler keeps it while its enemy is removed;
// null for anything else and once the enemy is removed.
std::shared_ptr<Enemy> record_of(const rt::Obj& obj);
// The record of a live enemy; null for anything else and once it is removed.
Enemy* enemy_of(const rt::Obj& obj);
bool is_alien_type(const Enemy& enemy);
// On screen: below the top edge (y > 0) as stored, without the layer's parallax shift.
bool on_screen(const rt::Obj& enemy);
// The enemies on screen now, in layer order (oldest first): the start of every area effect.
std::vector<rt::Obj> enemies_on_screen();
// Where the enemy is drawn, in content coordinates.
rt::Point screen_place(const rt::Obj& enemy);

// One hit through the enemy's handler; nothing when it is gone. Bombs and turrets subtract their
// own damage from `hp` first.
void hit_enemy(const rt::Obj& enemy, const rt::TouchEvent* touch = nullptr, bool chained = false);
// hp −= amount, kept finite.
void lose_hp(Enemy& enemy, double amount);

// Meteors hit in a row, in memory only: the meteors' pace and the turrets' reach. The meteors
// change it and reset it.
extern int meteor_combo;

}  // namespace vx
