// Meteors: the generator that sends them faster the more are hit in a row, their fall across the
// screen, and their hit handler, which destroys them at any hit and may drop a raw material.
//
// Owns the meteor combo's value (in memory only; screen/enemy_record.h holds it for the turrets)
// and the generator's timer; the first meteor sets "evermeteor".
#include <algorithm>
#include <cmath>

#include "enemies/enemies.h"
#include "runtime/random.h"
#include "runtime/timers.h"

namespace vx {

namespace {

constexpr double meteors_from_eps = 1000;

// The wait before the next run: faster with the combo, never stopping (a bound below 1 counts
// as 1).
double next_meteor_ms(int c) {
  return 100 + 25000.0 / (5 + c) + rt::random_int(static_cast<int>(2500.0 / (5 + c)));
}

// The fall time; only its random part is slowed by the star research.
double fall_ms(int c) {
  double r = rt::random_int(static_cast<int>(90000.0 / (30 + c)));
  return 300000.0 / (30 + c) + r * travel_slowing();
}

// 1..32 of 100 while aliendrop is 1, more as the research lowers it.
bool meteor_drops() { return rt::random_int(100) < 33 + (1 - main.aliendrop) * 66; }

void meteor_passed(const Weak& weak) {
  rt::Obj meteor = weak.lock();
  if (!enemy_of(meteor)) return;
  meteor_combo = static_cast<int>(std::floor(meteor_combo * 0.55));
  meteor->removeSelf();
}

void launch_meteor() {
  rt::Obj meteor = new_enemy("meteor", nullptr);
  std::string path = "images/craft/asteroid" + std::to_string(rt::random_int(3)) + ".png";
  double height = (10 + rt::random_int(5)) / 100.0 * std::min(H(), W()) * size_coeff;
  add_enemy_picture(meteor, meteor, path, height);
  meteor->rotation = rt::random_int(360);
  meteor->x = 0.2 * W() + 0.6 * rt::random_int(static_cast<int>(W()));
  meteor->y = -0.2 * VH();

  double time = fall_ms(meteor_combo);
  double x = 0.02 * W() + 0.96 * rt::random_int(static_cast<int>(W()));
  double rotation = rt::random_int(360);
  Weak weak = meteor;
  enemy_of(meteor)->transition = rt::transition_to(
      meteor, {.time = time, .x = x, .y = 1.2 * VH(), .rotation = rotation, .on_complete = [weak] {
                 meteor_passed(weak);
               }});
  enemies_to_front();
  install_hit_handler(meteor, meteor_hit);
}

}  // namespace

void try_to_launch_meteor() {
  rt::after(next_meteor_ms(meteor_combo), try_to_launch_meteor);
  if (switch_to_subuniverse || main.addEnergyOnSec < meteors_from_eps) return;
  first_time_alert(&Main::evermeteor, "Meteorites",
                   {"Сбивайте метеоры, чтобы получать из них ресурсы для крафта!",
                    "Hit meteorites to get craft ingredients!"});
  launch_meteor();
}

void meteor_hit(const rt::Obj& meteor, const rt::TouchEvent* touch, bool chained) {
  if (!enemy_of(meteor)) return;
  if (touch && main.alienblast > 0 && !chained)
    area_damage(meteor, main.alienblast * 10, false, ChainRule::always);
  Enemy* record = enemy_of(meteor);
  if (!record) return;
  rt::Point at = screen_place(meteor);
  if (meteor_drops())
    if (CraftItem* material = craft_at(rt::random_int(4)))
      drop_item(*material, at, 0.15 * W() * size_coeff);
  record->hited = true;
  meteor_combo += 1;
  show_add_string("x " + std::to_string(meteor_combo), 2000, at.x, at.y);
  explode_enemy(meteor, false);
  meteor->removeSelf();
}

void reset_meteors() { meteor_combo = 0; }

}  // namespace vx
