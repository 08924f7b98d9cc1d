// The headless driver's view of the enemies: `enemies` lists every enemy of the enemy layer,
// `hit ID` gives one the hit a touch on it would, and the two combos and the separatist boss's
// flag are global paths.
#include <charconv>

#include "core/driver_paths.h"
#include "enemies/enemies.h"
#include "runtime/driver.h"
#include "screen/hud.h"

namespace vx {

namespace {

using rt::Json;

Json enemy_json(const rt::Obj& enemy, const Enemy& record) {
  bool has_hp = is_alien_type(record);
  rt::Point at = screen_place(enemy);
  return {{"id", record.id},
          {"unitType", record.unitType},
          {"kind", has_hp ? record.kind->name : "meteor"},
          {"boss", record.boss},
          {"hp", has_hp ? Json(record.hp) : Json()},
          {"maxhp", has_hp ? Json(record.maxhp) : Json()},
          {"x", at.x},
          {"y", at.y},
          {"shield", record.shieldactivated},
          {"hited", record.hited}};
}

Json list_enemies(const std::string&) {
  Json list = Json::array();
  if (rt::exists(enemy_layer))
    for (const rt::Obj& child : enemy_layer->children())
      if (const Enemy* record = enemy_of(child)) list.push_back(enemy_json(child, *record));
  return {{"enemies", list}};
}

rt::Obj enemy_by_id(const std::string& args) {
  int id = 0;
  auto [end, ec] = std::from_chars(args.data(), args.data() + args.size(), id);
  if (ec != std::errc() || end != args.data() + args.size())
    throw rt::DriverError("hit: an enemy id");
  if (rt::exists(enemy_layer))
    for (const rt::Obj& child : enemy_layer->children())
      if (const Enemy* record = enemy_of(child); record && record->id == id) return child;
  throw rt::DriverError("hit: no enemy " + args);
}

// A finger coming down on the enemy's centre, whatever lies above it.
Json hit_command(const std::string& args) {
  rt::Obj enemy = enemy_by_id(args);
  rt::Point at = screen_place(enemy);
  rt::TouchEvent touch{rt::Phase::began, at.x, at.y, at.x, at.y, 1, enemy};
  hit_enemy(enemy, &touch);
  return {{"ok", true}};
}

}  // namespace

void register_enemy_commands() {
  rt::register_command("enemies", list_enemies);
  rt::register_command("hit", hit_command);
  register_global("meteor_combo", meteor_combo);
  register_global("alien_combo", alien_combo);
  register_global("boss_active", boss_active);
}

}  // namespace vx
