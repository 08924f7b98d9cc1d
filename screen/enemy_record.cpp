// The enemy record in the tag of its group, and the generic ways to find and hit an enemy.
//
// Owns the meteor combo's storage (the meteors keep its value). No timers, no save keys.
#include "screen/enemy_record.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "screen/hud.h"

namespace vx {

int meteor_combo = 0;

std::shared_ptr<Enemy> record_of(const rt::Obj& obj) {
  if (!rt::exists(obj)) return nullptr;
  auto* record = std::any_cast<std::shared_ptr<Enemy>>(&obj->tag);
  return record ? *record : nullptr;
}

Enemy* enemy_of(const rt::Obj& obj) { return record_of(obj).get(); }

bool is_alien_type(const Enemy& enemy) { return enemy.kind != nullptr; }

bool on_screen(const rt::Obj& enemy) { return enemy->y > 0; }

std::vector<rt::Obj> enemies_on_screen() {
  std::vector<rt::Obj> out;
  if (!rt::exists(enemy_layer)) return out;
  for (const rt::Obj& child : enemy_layer->children())
    if (enemy_of(child) && on_screen(child)) out.push_back(child);
  return out;
}

rt::Point screen_place(const rt::Obj& enemy) {
  const rt::Object* layer = enemy->parent();
  return layer ? rt::local_to_content(*layer, enemy->x, enemy->y) : rt::Point{enemy->x, enemy->y};
}

void hit_enemy(const rt::Obj& enemy, const rt::TouchEvent* touch, bool chained) {
  Enemy* record = enemy_of(enemy);
  if (!record || !record->hitFunct) return;
  auto hit = record->hitFunct;  // the hit may remove the enemy, and its record with it
  hit(touch, chained);
}

void lose_hp(Enemy& enemy, double amount) {
  double left = enemy.hp - amount;
  if (std::isnan(left)) return;  // infinite damage on infinite hit points: nothing to take
  enemy.hp = std::clamp(left, -DBL_MAX, DBL_MAX);
}

}  // namespace vx
