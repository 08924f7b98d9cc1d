// The enemy model: making an enemy with its record (screen/enemy_record.h), the shared hit
// handler of the alien-type kinds with its health bar and damage-over-time tick, the one-shot
// kill, the area effects and the Shinobi splash, and the reset of the enemy layer.
//
// Owns the running enemy id. No save keys. Timers: one 300 ms tick per alien-type enemy, which
// ends with its enemy.
//
// [SECTION] Helpers
// [SECTION] Making an enemy
// [SECTION] Area effects
// [SECTION] The hit handler
// [SECTION] Health bar and damage over time
// [SECTION] The layer
#include <algorithm>
#include <cmath>

#include "enemies/enemies.h"
#include "runtime/random.h"
#include "runtime/timers.h"
#include "screen/effects.h"
#include "screen/hud.h"

namespace vx {

namespace {

int next_enemy_id = 1;

constexpr double tick_ms = 300;

}  // namespace

// ---- [SECTION] Helpers --------------------------------------------------------------------------

double travel_slowing() { return 1.1 / (0.1 + std::max(0.0, main.alienfreez)); }

double smaller_side() { return std::min(H(), W()); }

void enemies_to_front() {
  for (const rt::Obj& layer : {enemy_layer, overlay_layer, bottom_panel})
    if (rt::exists(layer)) layer->toFront();
}

// ---- [SECTION] Making an enemy ------------------------------------------------------------------

rt::Obj new_enemy(const std::string& unitType, const EnemyKind* kind) {
  rt::Obj enemy = rt::new_group(enemy_layer);
  auto record = std::make_shared<Enemy>();
  record->id = next_enemy_id++;
  record->unitType = unitType;
  record->kind = kind;
  enemy->tag = record;
  enemy->name = "enemy/" + std::to_string(record->id);
  return enemy;
}

rt::Obj add_enemy_picture(const rt::Obj& enemy, const rt::Obj& parent, const std::string& path,
                          double height) {
  rt::Obj picture = rt::new_image(path, parent);
  double scale = picture->height > 0 ? height / picture->height : 1;
  picture->xScale = picture->yScale = scale;
  Enemy* record = enemy_of(enemy);
  if (record && !record->picture) {
    record->picture = picture;
    record->width = picture->width * scale;
    record->height = height;
  }
  return picture;
}

void install_hit_handler(const rt::Obj& enemy, HitHandler handler) {
  Enemy* record = enemy_of(enemy);
  if (!record) return;
  Weak weak = enemy;
  record->hitFunct = [weak, handler](const rt::TouchEvent* touch, bool chained) {
    if (rt::Obj live = weak.lock()) handler(live, touch, chained);
  };
  enemy->touch = [weak, handler](const rt::TouchEvent& event) {
    rt::Obj live = weak.lock();
    if (live && event.phase != rt::Phase::cancelled) handler(live, &event, false);
    return false;  // the touch goes on: the touch counter and what lies below still see it
  };
}

void explode_enemy(const rt::Obj& enemy, bool long_downward) {
  const Enemy* record = enemy_of(enemy);
  if (!record || !rt::exists(effects_layer)) return;
  rt::Point at = screen_place(enemy);
  rt::Point in_effects = rt::content_to_local(*effects_layer, at.x, at.y);
  create_explosion(in_effects.x, in_effects.y, 2 * record->width, long_downward, long_downward);
}

// ---- [SECTION] Area effects ---------------------------------------------------------------------

void area_damage(const rt::Obj& source, double damage, bool skip_shielded, ChainRule chain) {
  for (const rt::Obj& other : enemies_on_screen()) {
    std::shared_ptr<Enemy> record = record_of(other);
    // Gone since the effect began (a chained hit removed it): passed over.
    if (other == source || !record || !is_alien_type(*record)) continue;
    if (skip_shielded && record->shieldactivated) continue;
    lose_hp(*record, damage);
    bool killed = record->hp <= 0;
    if (chain == ChainRule::always || (chain == ChainRule::when_killed && killed))
      hit_enemy(other, nullptr, true);
  }
}

namespace {

// A chained hit is not a touch, so what it sets off chains no further.
ChainRule chain_of(const rt::TouchEvent* touch) {
  return touch ? ChainRule::when_killed : ChainRule::never;
}

void shinobi_splash(const rt::Obj& enemy, const rt::TouchEvent* touch) {
  if (main.achievShinobi) area_damage(enemy, main.aliendamage, true, chain_of(touch));
}

// ---- [SECTION] The hit handler ------------------------------------------------------------------

bool one_shot_strikes(const EnemyKind& kind) {
  return rt::random_int(1000) < (1 - main.aliendeath) * kind.one_shot_share;
}

void wobble(const rt::Obj& picture, int spread) {
  if (!rt::exists(picture)) return;
  double angle = 160.0 + rt::random_int(spread);
  rt::transition_to(picture, {.time = 100, .rotation = angle});
  rt::transition_to(picture, {.time = 200, .delay = 100, .rotation = 180.0});
}

// A micro black hole: the picture shrinks to 1 % and the enemy goes.
void shrink_away(const rt::Obj& enemy, Enemy& record) {
  if (!rt::exists(record.picture)) {
    enemy->removeSelf();
    return;
  }
  Weak weak = enemy;
  double s = record.picture->xScale * 0.01, t = record.picture->yScale * 0.01;
  rt::transition_to(record.picture, {.time = 2000, .xScale = s, .yScale = t, .on_complete = [weak] {
                                       if (rt::Obj live = weak.lock()) live->removeSelf();
                                     }});
}

void die(const rt::Obj& enemy, Enemy& record, const rt::TouchEvent* touch, bool chained) {
  const EnemyKind& kind = *record.kind;
  if (kind.lives_on && kind.lives_on(enemy, record)) return;
  if (main.alienblast > 0 && !chained && kind.area != AreaOnDeath::none)
    area_damage(enemy, main.alienblast * 20, kind.area == AreaOnDeath::skips_shielded,
                chain_of(touch));
  if (kind.rewards) kind.rewards(enemy, record);
  record.hited = true;
  if (record.singdeath) return shrink_away(enemy, record);
  explode_enemy(enemy, true);
  enemy->removeSelf();
}

}  // namespace

void alien_type_hit(const rt::Obj& enemy, const rt::TouchEvent* touch, bool chained) {
  std::shared_ptr<Enemy> record = record_of(enemy);
  if (!record || !record->kind || record->singdeath) return;
  const EnemyKind& kind = *record->kind;
  if (kind.splash == SplashOrder::before_own_damage) shinobi_splash(enemy, touch);
  if (!(kind.shield_stops_damage && record->shieldactivated)) lose_hp(*record, main.aliendamage);
  if (kind.splash == SplashOrder::after_own_damage) shinobi_splash(enemy, touch);
  if (kind.abilities && enemy->exists()) kind.abilities(enemy, *record);
  if (!enemy->exists()) return;
  if (!record->boss && one_shot_strikes(kind)) {
    record->singdeath = true;
    record->hp = 0;
  }
  if (record->hp <= 0) return die(enemy, *record, touch, chained);
  wobble(record->picture, kind.wobble);
  wobble(record->picture2, kind.wobble);
}

// ---- [SECTION] Health bar and damage over time --------------------------------------------------

namespace {

void show_health_bar(const Enemy& record, double ratio) {
  if (!rt::exists(record.hp_line) || !rt::exists(record.dmg_line)) return;
  double damaged = record.width * std::clamp(1 - ratio, 0.0, 1.0);
  record.dmg_line->width = damaged;
  record.dmg_line->x = record.width / 2 - damaged / 2;
  record.hp_line->isVisible = record.dmg_line->isVisible = true;
}

void health_tick(const Weak& weak) {
  rt::Obj enemy = weak.lock();
  std::shared_ptr<Enemy> record = record_of(enemy);
  if (!record) return;
  const EnemyKind& kind = *record->kind;
  double ratio = record->hp / record->maxhp;
  if (ratio < 1) {
    if (!(kind.shield_stops_poison && record->shieldactivated))
      lose_hp(*record, main.alienpoison * 5 / 3);
    if (kind.tick == TickRule::alien && record->hp < 0) return hit_enemy(enemy);
    show_health_bar(*record, ratio);
  }
  if (kind.tick == TickRule::separatist) {
    record->hp = std::max(record->hp, 0.0);
    if (record->hp <= 0) hit_enemy(enemy);
  }
  rt::after(tick_ms, [weak] { health_tick(weak); });
}

rt::Obj bar(const rt::Obj& enemy, const Enemy& record, double height_share, rt::Color fill) {
  rt::Obj line =
      rt::new_rect(0, -record.height / 2, record.width, record.width * height_share, enemy);
  line->fill = fill;
  line->isVisible = false;
  return line;
}

}  // namespace

void arm_alien_type(const rt::Obj& enemy, double hp) {
  Enemy* record = enemy_of(enemy);
  if (!record) return;
  record->hp = record->maxhp = hp;
  record->hp_line = bar(enemy, *record, 0.05, {0, 1, 0});
  record->dmg_line = bar(enemy, *record, 0.075, {1, 0, 0});
  Weak weak = enemy;
  rt::after(tick_ms, [weak] { health_tick(weak); });
  install_hit_handler(enemy, alien_type_hit);
}

// ---- [SECTION] The layer ------------------------------------------------------------------------

// A boss goes with the layer, and what its fleet still planned never comes, so no boss fight is
// left in progress: a later fleet may bring the boss again instead of the conquest staying held
// until the game restarts.
void reset_enemy_layer() {
  replace_battle_layers();
  boss_active = false;
}

Weak plan_on_enemy_layer() { return enemy_layer; }

bool enemy_layer_unchanged(const Weak& planned) {
  rt::Obj layer = planned.lock();
  return rt::exists(layer) && layer == enemy_layer;
}

void reset_enemy_model() { next_enemy_id = 1; }

}  // namespace vx
