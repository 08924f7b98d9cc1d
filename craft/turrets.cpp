// Turrets: every held turret item fires from the flagship by itself, once a second per unit and
// at most ten shots a second per kind, at the first enemy on its side of the flagship.
//
// Owns the turret routine's timer chain (shoot_turrels, every 1000 ms from start-up for the whole
// run) and nothing else: the counts are the catalogue's, the paralysis flag is `main`'s. A shot
// reads the enemy layer, the paralysis, the acceleration and `aliendamage` when it fires, and the
// power factor of the run that planned it. No save keys.
#include "craft/craft.h"
#include "runtime/random.h"
#include "runtime/timers.h"
#include "screen/effects.h"
#include "screen/enemy_record.h"
#include "screen/hud.h"

namespace vx {

namespace {

enum class Side { front, right, left, back, any };

struct TurretLevel {
  double damage;     // base damage of a shot
  double reach;      // meteors up to this combo are always hit
  rt::Color colour;  // of the outer beam
  int width_factor;  // beam width in hundredths of W; 0 draws 1..5 for every shot
};

constexpr TurretLevel levels[] = {
    {1, 10, {0, 1, 0.5}, 1},
    {50, 50, {1, 0, 0}, 2},
    {1000, 100, {0, 0, 0}, 3},
    {2000, 200, {1, 1, 1}, 0},
};

struct Turret {
  int id;
  Side side;
  int level;  // 1..4
};

constexpr Turret turrets[] = {
    {35, Side::front, 1}, {36, Side::right, 1}, {37, Side::left, 1}, {38, Side::back, 1},
    {39, Side::front, 2}, {40, Side::right, 2}, {41, Side::left, 2}, {42, Side::back, 2},
    {43, Side::front, 3}, {44, Side::right, 3}, {45, Side::left, 3}, {46, Side::back, 3},
    {50, Side::any, 4},
};

constexpr int shots_per_run = 10;      // more units raise the power instead
constexpr double run_period_ms = 1000;
constexpr double shot_spacing_ms = 100;

const Turret* turret_of(int id) {
  for (const Turret& turret : turrets)
    if (turret.id == id) return &turret;
  return nullptr;
}

// Positions as stored, without the enemy layer's parallax shift.
bool lies_on(Side side, const rt::Object& enemy) {
  const rt::Object& ship = *main.player_ship;
  switch (side) {
    case Side::front: return enemy.y < ship.y;
    case Side::right: return enemy.x > ship.x;
    case Side::left: return enemy.x < ship.x;
    case Side::back: return enemy.y > ship.y;
    case Side::any: return true;
  }
  return false;
}

// The oldest enemy on screen on that side that is not destroyed; a shielded one counts.
rt::Obj first_target(Side side) {
  if (!rt::exists(enemy_layer)) return nullptr;
  for (const rt::Obj& child : enemy_layer->children()) {
    const Enemy* enemy = enemy_of(child);
    if (enemy && !enemy->hited && on_screen(child) && lies_on(side, *child)) return child;
  }
  return nullptr;
}

// The flagship's centre moved a third of its drawn size toward the side.
rt::Point muzzle(Side side) {
  const rt::Object& ship = *main.player_ship;
  rt::Bounds drawn = rt::content_bounds(ship);
  double w = drawn.width() / 3, h = drawn.height() / 3;
  switch (side) {
    case Side::front: return {ship.x, ship.y - h};
    case Side::right: return {ship.x + w, ship.y};
    case Side::left: return {ship.x - w, ship.y};
    default: return {ship.x, ship.y + h};
  }
}

double shot_damage(const TurretLevel& level, double power) {
  return level.damage * (100 + main.aliendamage) / 100 * power * acceleration_rate() *
         main.timespeed;
}

// Below the reach every meteor is hit; above it, a draw of 1..combo must fall below the reach.
bool reaches_meteor(const TurretLevel& level) {
  double reach = level.reach * acceleration_rate() * main.timespeed;
  return meteor_combo < reach || rt::random_int(meteor_combo) < reach;
}

// An outer line in the level's colour and a white core a third as wide, both gone in 100 ms.
void turret_beam(const TurretLevel& level, rt::Point from, rt::Point to) {
  int factor = level.width_factor ? level.width_factor : rt::random_int(5);
  double width = W() / 100 * factor;
  rt::Obj outer = beam(nullptr, from, to, width, 1);
  outer->stroke = level.colour;
  outer->name = "turret_beam";
  beam(nullptr, from, to, width / 3, 1)->name = "turret_beam_core";
}

void turret_shot(const Turret& turret, int j, double power) {
  if (main.turrets_paralized || !rt::exists(main.player_ship)) return;
  rt::Obj target = first_target(turret.side);
  if (!target) return;
  const TurretLevel& level = levels[turret.level - 1];
  const bool not_tenth = j < shots_per_run;  // the tenth draws a beam only to a meteor it destroys
  Enemy& enemy = *enemy_of(target);
  rt::Point from = muzzle(turret.side);
  rt::Point at = screen_place(target);  // before the hit, which may remove the target
  if (enemy.shieldactivated) {
    // absorbed: no effect, no beam
  } else if (is_alien_type(enemy)) {
    lose_hp(enemy, shot_damage(level, power));
    hit_enemy(target);
    if (not_tenth) turret_beam(level, from, at);
  } else if (reaches_meteor(level)) {
    hit_enemy(target);
    turret_beam(level, from, at);
  } else if (not_tenth) {
    turret_beam(level, from, {4 * at.x - 3 * from.x, 4 * at.y - 3 * from.y});  // past it
  }
  bring_battle_to_front();
}

}  // namespace

void shoot_turrels() {
  for (size_t i = 0; i < main.crafttable.size(); ++i) {
    const CraftItem& item = *main.crafttable[i];
    const Turret* turret = turret_of(item.id);
    if (!turret || !(item.count > 0)) continue;
    double shots = item.count, power = 1;
    if (item.count > shots_per_run) {
      power = item.count / shots_per_run;
      shots = shots_per_run;
    }
    double position = static_cast<double>(i + 1);
    for (int j = 1; j <= shots; ++j)
      rt::after(shot_spacing_ms * (position + j), [turret, j, power] { turret_shot(*turret, j, power); });
  }
  rt::after(run_period_ms, shoot_turrels);
}

}  // namespace vx
