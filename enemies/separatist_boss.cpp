// The separatist boss and its rockets: its coming at 99.9 % of the conquest, the lightning that
// stuns the turrets, the shield with its 20 rockets, the second life with twice the hit points,
// the win that lets the conquest end and gives the Universe Core, the attack from below the top
// edge and the retreat at 95 %; the rockets that slow time when they get to the bottom.
//
// Writes `main.winboss` ("winboss"), `main.turrets_paralized`, the time acceleration
// ("timeacsrate"), the conquest and the Universe Core's count, and clears the boss-active flag
// when the boss retreats or is beaten.
//
// [SECTION] Rockets
// [SECTION] The boss's coming
// [SECTION] Lightning and shield
// [SECTION] Second life and the win
// [SECTION] Attack and retreat
#include <algorithm>

#include "craft/craft.h"
#include "enemies/enemies.h"
#include "runtime/clock.h"
#include "runtime/random.h"
#include "runtime/timers.h"
#include "screen/hud.h"

namespace vx {

namespace {

constexpr double boss_conquest = 0.999;    // past it the boss comes, and sets it back to it
constexpr double retreat_conquest = 0.95;  // at or below it the boss retreats
constexpr int volley_rockets = 50;
constexpr double volley_spacing_ms = 100;
constexpr int shield_rockets = 20;
constexpr double rocket_hp = 1100;
constexpr double rocket_time_slowing = 0.85;
constexpr double lightning_pause_s = 5;
constexpr double lightning_ms = 2000;
constexpr double lightning_step_ms = 50;
constexpr double shield_pause_s = 15;
constexpr double attack_step_ms = 500;
constexpr double core_shown_ms = 5000;

// The rocket's row of the hit table: its own damage only, whatever shields, and nothing at its
// death.
const EnemyKind rocket_kind{.name = "separatist rocket",
                            .splash = SplashOrder::none,
                            .shield_stops_damage = false,
                            .shield_stops_poison = false,
                            .area = AreaOnDeath::none,
                            .one_shot_share = 100,
                            .wobble = 40,
                            .tick = TickRule::alien};

// ---- [SECTION] Rockets --------------------------------------------------------------------------

// A spark where a rocket starts: it grows tenfold in 200 ms and fades out in the second half.
void rocket_spark(rt::Point at) {
  rt::Obj spark = rt::new_image("images/spark.png", enemy_layer);
  spark->x = at.x;
  spark->y = at.y;
  double full = spark->height > 0 ? smaller_side() * size_coeff / spark->height : 1;
  spark->xScale = spark->yScale = full / 85;
  rt::transition_to(spark, {.time = 200, .xScale = full / 8.5, .yScale = full / 8.5});
  rt::transition_then_remove(spark, {.time = 100, .delay = 100, .alpha = 0.0});
}

// One that gets to the bottom slows time: one second more of acceleration at 85 % of its rate.
// One destroyed and still shrinking only goes.
void rocket_landed(const Weak& weak) {
  rt::Obj rocket = weak.lock();
  Enemy* record = enemy_of(rocket);
  if (!record) return;
  if (!record->hited) {
    main.secoftimeacs += 1;
    main.timeacsrate = acceleration_rate() * rocket_time_slowing;
    saveData(save_field(&Main::timeacsrate), main.timeacsrate);
  }
  rocket->removeSelf();
}

// 50 rockets, one every 100 ms, as long as the enemy layer they were fired on stays.
void fire_rocket_volley() {
  Weak layer = plan_on_enemy_layer();
  rt::every(
      volley_spacing_ms,
      [layer] {
        if (enemy_layer_unchanged(layer)) try_to_launch_separatist_rocket();
      },
      volley_rockets);
}

// ---- [SECTION] The boss's coming ----------------------------------------------------------------

// A white screen over the battle that fades out in a second from `fade_from_ms` on.
void flash_screen(double fade_from_ms) {
  rt::Point centre = rt::content_to_local(*enemy_layer, W() / 2, H() / 2);
  rt::Obj flash = rt::new_rect(centre.x, centre.y, W(), H(), enemy_layer);
  flash->name = "boss_flash";
  flash->fill = {1, 1, 1, 1};
  rt::transition_then_remove(flash, {.time = 1000, .delay = fade_from_ms, .alpha = 0.0});
}

}  // namespace

void try_to_launch_separatist_rocket() {
  if (main.wasreset) return;
  rt::Obj rocket = new_enemy("alien", &rocket_kind);
  Enemy& record = *enemy_of(rocket);
  rt::Obj inner = rt::new_group(rocket);
  double height = smaller_side() / 6 * size_coeff;
  add_enemy_picture(rocket, inner, "images/separatists/rocket.png", height);
  add_enemy_picture(rocket, inner, "images/separatists/rocket2.png", height)->isVisible = false;
  inner->rotation = 180;
  record.picture = inner;
  rocket->x = W() * (0.05 + rt::random_int(95) / 100.0);
  rocket->y = 0.15 * VH();
  rocket->alpha = 0;
  rt::transition_to(rocket, {.time = 100, .alpha = 1.0});
  rocket_spark({rocket->x, rocket->y});
  Weak weak = rocket;
  record.transition = rt::transition_to(rocket, {.time = 2000.0 + rt::random_int(2000),
                                                 .easing = rt::Easing::inOutQuad,
                                                 .y = 1.15 * VH(),
                                                 .on_complete = [weak] { rocket_landed(weak); }});
  arm_alien_type(rocket, rocket_hp);
}

bool separatist_boss_comes() {
  if (!(conquest_ratio() > boss_conquest) || main.winboss || boss_active) return false;
  main.energyNumberEver = main.universSize * boss_conquest;
  boss_active = true;
  fire_rocket_volley();
  flash_screen(1000);
  return true;
}

void dress_separatist_boss(const rt::Obj& boss, Enemy& record, double height) {
  add_enemy_picture(boss, boss, "images/separatists/sepboss1.png", height)->rotation = 180;
  record.picture2 = add_enemy_picture(boss, boss, "images/separatists/sepboss2.png", height);
  record.picture2->rotation = 180;
  record.picture2->isVisible = false;
  record.shield = rt::new_image("images/separatists/shield.png", boss);
  record.shield->isVisible = false;
  record.canuseshield = true;
  record.lastusedshield = record.lastusedlight = 0;
}

namespace {

// ---- [SECTION] Lightning and shield -------------------------------------------------------------

// A new shape and place about the flagship, for each of the lightning's 40 flickers.
void flicker(const rt::Obj& light) {
  double full = light->height > 0 ? VH() / light->height * size_coeff : 1;
  light->xScale = full * (25 + rt::random_int(15)) / 100;
  light->yScale = full * (25 + rt::random_int(15)) / 100;
  light->rotation = rt::random_int(360);
  light->x = W() * (0.4 + rt::random_int(20) / 100.0);
  double ship_y = rt::exists(main.player_ship) ? main.player_ship->y : 0.5 * VH();
  light->y = ship_y + W() * (-0.2 + rt::random_int(40) / 100.0);
}

// The turrets stunned for 2 s under a flickering lightning.
void strike_lightning(Enemy& record, double now) {
  main.turrets_paralized = true;
  record.lastusedlight = now;
  rt::Obj light = rt::new_image("images/separatists/light.png", enemy_layer);
  light->name = "boss_lightning";
  flicker(light);
  Weak weak = light;
  rt::every(
      lightning_step_ms,
      [weak] {
        if (rt::Obj live = weak.lock()) flicker(live);
      },
      static_cast<int>(lightning_ms / lightning_step_ms));
  rt::after(lightning_ms, [weak] {
    main.turrets_paralized = false;  // also when the picture went with its layer
    if (rt::Obj live = weak.lock()) live->removeSelf();
  });
}

}  // namespace

void separatist_boss_abilities(const rt::Obj& boss, Enemy& record) {
  if (!record.boss) return;
  double now = rt::process_seconds();
  if (now < record.lastusedlight) record.lastusedlight = now;
  if (now - record.lastusedlight > lightning_pause_s) strike_lightning(record, now);
  if (!record.canuseshield || !(record.hp < 0.5 * record.maxhp) ||
      !(now - record.lastusedshield > shield_pause_s))
    return;
  record.lastusedshield = now;
  for (int i = 0; i < shield_rockets; ++i) try_to_launch_separatist_rocket();
  raise_boss_shield(boss, record, 0);
}

// ---- [SECTION] Second life and the win ----------------------------------------------------------

// Destroyed the first time, it comes back wrecked with twice the hit points, under a flash and
// 50 rockets; its health bar hides until it is hurt again.
bool separatist_boss_lives_on(const rt::Obj&, Enemy& record) {
  if (!record.boss || record.oncekilled) return false;
  record.oncekilled = true;
  fire_rocket_volley();
  flash_screen(500);
  record.maxhp *= 2;
  record.hp = record.maxhp;
  record.picture->isVisible = false;
  record.picture2->isVisible = true;
  record.hp_line->isVisible = record.dmg_line->isVisible = false;
  return true;
}

namespace {

// Shown at `at` for 5 s, the Universe Core flies to its counter and is counted as it arrives,
// unless a new game has begun meanwhile. The victory is stored together with the core: a game
// that ends before the core arrives finds the boss unbeaten when it starts again, and can win
// its core a second time, instead of a beaten boss that never returns and no core to show.
void give_universe_core(rt::Point at) {
  if (!UNIVERSECORE) return;
  double cycle = main.game_cycle_id;
  item_flight(*UNIVERSECORE, at, 0.25 * smaller_side() * size_coeff, core_shown_ms, [cycle] {
    if (main.game_cycle_id != cycle) return;
    UNIVERSECORE->count += 1;
    saveData(craft_key(UNIVERSECORE->id), UNIVERSECORE->count);
    saveFlag(&Main::winboss);
  });
}

}  // namespace

void separatist_boss_beaten(const rt::Obj& boss) {
  main.winboss = true;
  boss_active = false;
  give_universe_core(screen_place(boss));
}

// ---- [SECTION] Attack and retreat ---------------------------------------------------------------

void separatist_boss_attack(const Weak& weak) {
  rt::Obj boss = weak.lock();
  Enemy* record = enemy_of(boss);
  if (!record || record->retreating) return;
  boss->toFront();
  if (!(conquest_ratio() > retreat_conquest))
    return retreat_boss(boss, *record, [] { boss_active = false; });
  try_to_launch_separatist_rocket();
  rt::after(attack_step_ms, [weak] { separatist_boss_attack(weak); });
}

}  // namespace vx
