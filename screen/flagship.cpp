// The flagship: its picture, the taps on it, the combo, autofire, the shots and the power
// caption. See flagship.h for what it owns.
//
// [SECTION] Screen helpers
// [SECTION] Power and the combo
// [SECTION] Shots: beams, tier effects, debris
// [SECTION] Touches and autofire
// [SECTION] The flagship's picture
// [SECTION] Start-up
#include "screen/flagship.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "core/core.h"
#include "core/driver_paths.h"
#include "runtime/clock.h"
#include "runtime/random.h"
#include "runtime/timers.h"
#include "runtime/tween.h"
#include "screen/effects.h"
#include "screen/hud.h"

namespace vx {

bool ship_refresh_pending = false;
int touches_down = 0;
double autofire_gate = 0;
rt::Obj power_caption;

namespace {

// ---- [SECTION] Screen helpers -------------------------------------------------------------------

double now_s() { return rt::process_seconds(); }

constexpr double combo_window_s = 5;
constexpr double press_to_autofire_ms = 500;
constexpr double swap_fade_ms = 300;

// Finger ids between their began and their end, so a reused id or a second end cannot leave
// the counter off for the rest of the run.
std::set<int> fingers_down;

// The beams of the main gun, made on the first shot.
rt::Obj outer_beam;
rt::Obj inner_beam;

// The running flagship moves, so a new move starts from where the last one stopped.
rt::TweenId ship_move = 0;
rt::TweenId laser_move = 0;

// Grows with every change of the flagship picture; a swap that is no longer the latest is dropped.
int picture_generation = 0;

rt::TweenId power_fade = 0;

// Scales an image uniformly so that its height becomes `height`.
void scale_to_height(const rt::Obj& image, double height) {
  double scale = image->height > 0 ? height / image->height : 1;
  image->xScale = image->yScale = scale;
}

// The on-screen height of the flagship image.
double flagship_height() {
  if (!rt::exists(main.player_ship1)) return 0;
  return rt::content_bounds(*main.player_ship1).height();
}

void add_energy(double gain) {
  main.energyNumber += gain;
  main.energyNumberEver += gain;
}

// "+ " and the gain, rising from 0.2 VH to `to_y` while it fades out.
void show_gain(double gain, double to_y, double ms) {
  rt::Obj text = rt::new_text({.text = "+ " + format_number(gain),
                               .x = W() / 2,
                               .y = 0.2 * VH(),
                               .fontSize = std::min(VH(), W()) / 10 * size_coeff,
                               .style = rt::TextStyle::bold});
  rt::transition_then_remove(text, {.time = ms, .y = to_y, .alpha = 0.0});
}

}  // namespace

// ---- [SECTION] Power and the combo ----------------------------------------------------------------

double get_power() {
  double now = now_s();
  if (now - main.last_time_clicked < combo_window_s) {
    main.clicks_count += main.increase_power_var;
  } else {
    main.clicks_count = 1;
  }
  main.last_time_clicked = now;
  return main.clicks_count;
}

double capped_power(double p) { return std::min(p, main.maximum_power - main.start_power); }

double shot_gain(double p) {
  return std::floor(main.addEnergyOnSec / 10 * (main.start_power + p) / 100 + 1) *
         main.miltiply_army_power;
}

namespace {

std::string power_text(double percent) {
  return selectLang({" Мощность:\n", " Power:\n"}) + format_number(percent) + "%";
}

}  // namespace

void updatePowerCapt(double p) {
  if (!rt::exists(power_caption)) return;
  power_caption->setText(power_text(std::floor(main.start_power + p - 1)));
  if (p != 1) power_caption->alpha = 1;
  rt::cancel_tween(power_fade);
  power_fade = rt::transition_to(power_caption, {.time = 5000, .alpha = 0.0});
}

// ---- [SECTION] Shots: beams, tier effects, debris ---------------------------------------------------

namespace {

constexpr rt::Color cyan{0, 1, 1}, blue{0, 0, 1}, yellow{1, 1, 0}, red{1, 0, 0};
constexpr rt::Color white{1, 1, 1}, black{0, 0, 0};
constexpr rt::Color sky{0, 125.0 / 255, 1}, amber{1, 125.0 / 255, 0};

// What a shot looks like by the flagship shown (current_ship).
const ShotLook tiers[] = {
    {-1000000, 3, true, cyan, {}, ShotExtra::none, 1},
    {4, 7, true, cyan, {}, ShotExtra::none, 2},
    {8, 10, true, blue, {}, ShotExtra::none, 3},
    {11, 13, true, yellow, {}, ShotExtra::none, 4},
    {14, 16, true, red, {}, ShotExtra::none, shot_sound_5_or_6},
    {17, 20, true, white, black, ShotExtra::none, shot_sound_5_or_6},
    {21, 24, true, sky, amber, ShotExtra::none, shot_sound_5_or_6},
    {25, 28, false, white, white, ShotExtra::spark, shot_sound_5_or_6},
    {29, 32, false, {}, {}, ShotExtra::shot, shot_sound_5_or_6},
    {33, 36, false, {}, {}, ShotExtra::lightning, shot_sound_5_or_6},
    {37, 41, true, {}, {}, ShotExtra::none, 0},
    {1001, 1001, false, {}, {}, ShotExtra::second_shot, shot_sound_5_or_6},
    {1002, 1002, false, {}, {}, ShotExtra::third_shot, shot_sound_5_or_6},
};

constexpr int first_pirate_ship = 37;

// Ships outside the table (nothing the game makes) shoot like the pirate ships.
const ShotLook& tier_of(int ship) {
  const ShotLook* look = find_shot_look(tiers, ship);
  return look ? *look : *find_shot_look(tiers, first_pirate_ship);
}

rt::Obj make_beam(const char* name) {
  rt::Obj beam = rt::new_image("images/laser.png", laser_group);
  beam->name = name;
  return beam;
}

// Makes the beams on the first shot, stops their fades and makes them opaque.
void ready_beams() {
  if (!rt::exists(outer_beam)) outer_beam = make_beam("laser_outer");
  if (!rt::exists(inner_beam)) inner_beam = make_beam("laser_inner");
  for (const rt::Obj& beam : {outer_beam, inner_beam}) {
    rt::cancel_tweens_of(*beam);
    beam->alpha = 1;
  }
}

void paint_beams(const ShotLook& tier) {
  if (tier.outer) outer_beam->fill = *tier.outer;
  if (tier.inner) inner_beam->fill = *tier.inner;
  outer_beam->isVisible = inner_beam->isVisible = tier.beams_shown;
}

// Sized at every shot, so a turn of the screen since the first one does not leave them too long.
void fade_beams(double f) {
  outer_beam->width = 0.15 * W() * f * 1.5;
  inner_beam->width = 0.15 * W() * f / 1.75;
  outer_beam->height = inner_beam->height = 0.75 * VH();
  for (const rt::Obj& beam : {outer_beam, inner_beam})
    rt::transition_to(beam, {.time = 100 + 50 * f, .delay = 50, .alpha = 0.0});
}

// The extras start at the flagship group's position on the stage, sized by the image's height.
void draw_extra(ShotExtra extra) {
  if (extra == ShotExtra::none || !rt::exists(main.player_ship)) return;
  ShotOrigin at{nullptr, {main.player_ship->x, main.player_ship->y}, flagship_height()};
  switch (extra) {
    case ShotExtra::spark: return spark(at, 0);
    case ShotExtra::shot: {
      int r = 15 - rt::random_int(30);
      return plasma_shot(at, {W() / 2 + 0.03 * W() * r, -0.25 * VH()}, r);
    }
    case ShotExtra::lightning: return lightning(at, VH() / 20, std::min(W(), H()) / 100, 25);
    case ShotExtra::second_shot: return second_shot(at, W() / 2);
    case ShotExtra::third_shot: return third_shot(at, W() / 2);
    case ShotExtra::none: return;
  }
}

// The debris number of a flagship tier: 1 below tier 4, then up to 8 above tier 24.
int debris_number(int ship) {
  static constexpr int tops[] = {3, 7, 10, 13, 16, 20, 24};
  int kinds = 1;
  for (int top : tops)
    if (ship > top) ++kinds;
  return kinds == 1 ? 1 : rt::random_int(kinds);
}

}  // namespace

void launch_debris_part() {
  int k = debris_number(current_ship);
  rt::Obj part = new_debris_part(k, {W() / 2, -0.25 * VH()}, std::min(W(), H()) * 0.075 * size_coeff);
  drop_debris_part(part, part->y + 2 * VH());
  start_debris_life(part);
}

void main_fire(double) {
  if (switch_to_subuniverse) return;
  ready_beams();
  double f = std::clamp(1 + main.addEnergyOnSec / 4000000, 1.0, 5.0);
  const ShotLook& tier = tier_of(current_ship);
  paint_beams(tier);
  draw_extra(tier.extra);
  play_shot_sound(tier.sound);
  bring_battle_to_front();
  if (rt::random_int(10) == 1) launch_debris_part();
  fade_beams(f);
}

// ---- [SECTION] Touches and autofire ----------------------------------------------------------------

void count_touch_began(int id) {
  if (fingers_down.insert(id).second) touches_down += 1;
}

void count_touch_ended(int id) {
  if (fingers_down.erase(id) != 0) touches_down -= 1;
}

namespace {

void set_ship_scale(double scale) {
  if (rt::exists(main.player_ship)) main.player_ship->xScale = main.player_ship->yScale = scale;
}

void press_ship() {
  set_ship_scale(0.975);
  int press = ++main.clickId;
  rt::after(press_to_autofire_ms, [press] { autofire(press); });
}

void release_ship() {
  main.lasttimefired = now_s();
  set_ship_scale(1);
  double p = capped_power(get_power());
  main_fire(p);
  double gain = shot_gain(p) * main.timespeed * acceleration_rate();
  show_gain(gain, 0.35 * VH(), 1000);
  updatePowerCapt(p);
  add_energy(gain);
  if (main.addEnergyOnSec < 10) energy_caption.update();
}

// The clan perk keeps autofire going for 10^(level − 1) s after the last release.
bool autofire_may_stop() {
  if (!main.lasttimefired || !main.clanGoodLongTap) return true;
  return now_s() > *main.lasttimefired + std::pow(10, *main.clanGoodLongTap - 1);
}

// Steps never come faster than about every 100 ms; the energy of the steps that would have come
// faster goes into the multiplier of the next one.
void schedule_next_autofire(int press) {
  double rate = acceleration_rate() * main.timespeed;
  double next_multiplier = 1;
  if (main.repiter_rate / rate < 0.1) next_multiplier = 0.1 / ((main.repiter_rate + 0.0000001) / rate);
  rt::after(main.repiter_rate * 1000 / rate * next_multiplier,
            [press, next_multiplier] { autofire(press, next_multiplier); });
}

}  // namespace

bool on_ship_touch(const rt::TouchEvent& event) {
  switch (event.phase) {
    case rt::Phase::began:
      if (touches_down <= 1) press_ship();
      break;
    case rt::Phase::ended:
      if (touches_down <= 1) release_ship();
      break;
    default:
      set_ship_scale(1);
  }
  return false;
}

void autofire(int press, double multiplier) {
  bool may_stop = autofire_may_stop();
  if (press != main.clickId) return;
  if (touches_down < 1 && may_stop) return;
  double now = now_s();
  bool quiet = false;
  if (autofire_gate > now) {
    quiet = true;
  } else {
    autofire_gate = now + 0.1;
  }
  if (autofire_gate > now + 0.2) autofire_gate = now + 0.1;
  double p = capped_power(get_power());
  double gain = shot_gain(p);
  if (!quiet) {
    main_fire(p);
    show_gain(gain, 0.22 * VH(), 200 + std::max(main.repiter_rate, 0.1) * 1000);
    updatePowerCapt(p);
  }
  add_energy(gain * multiplier);
  energy_caption.update();
  schedule_next_autofire(press);
}

// ---- [SECTION] The flagship's picture --------------------------------------------------------------

namespace {

double owned(int ship) {
  auto found = main.t_ships.find(ship);
  return found == main.t_ships.end() ? 0 : found->second;
}

// The flagman, when it is a ship number the player owns.
std::optional<int> owned_flagman() {
  double f = main.flagman;
  if (!(f > 0) || f > 1e9 || f != std::floor(f)) return std::nullopt;
  int ship = static_cast<int>(f);
  if (owned(ship) > 0) return ship;
  return std::nullopt;
}

// Catalogue positions of the subuniverse ships, DM_DRONE_1 to DM_STATION_4.
constexpr int first_subuniverse_ship = 53;
constexpr int subuniverse_ships = 6;

}  // namespace

int choose_flagship() {
  if (switch_to_subuniverse) {
    int choice = -1;
    for (int k = 1; k <= subuniverse_ships; ++k) {
      const CraftItem* ship = craft_at(first_subuniverse_ship + k - 1);
      if (ship && ship->count > 0) choice = k;
    }
    return choice;
  }
  int choice = 1;
  for (int i = 1; i <= main.pok_count; ++i)
    if (owned(i) > 0) choice = i;
  return owned_flagman().value_or(choice);
}

std::string flagship_image_set() {
  if (new_year) return "_NY";
  if (dark_energy_count() > 4) return "3";
  if (dark_energy_count() > 0) return "2";
  return "";
}

std::string flagship_image_path(int choice) {
  if (switch_to_subuniverse) return "images/deships/" + std::to_string(std::abs(choice)) + ".png";
  return "images/ships" + flagship_image_set() + "/" + std::to_string(choice) + ".png";
}

double flagship_scale(int choice, double iw, double ih) {
  if (iw <= 0 || ih <= 0) return 1;
  double across = W() / iw * 0.55;
  if (choice < 29) return std::min(H() / ih * (0.2 + 0.0075 * choice), across) * size_coeff;
  if (choice <= 32) return std::min(H() / ih * (0.01 + 0.0125 * (choice - 10)), across) * size_coeff;
  if (choice <= 36) return std::min(H() / ih * 0.0155 * (choice - 20), across) * size_coeff;
  if (choice > 1000) {
    return std::min(std::max(H(), W()) / ih * 0.4, std::min(H(), W()) / iw * 0.55) * size_coeff;
  }
  return 1;  // the pirate ships keep their own size
}

namespace {

// The second half of a picture change, once the old image has faded out.
void show_new_picture(int choice, int generation) {
  if (generation != picture_generation || !rt::exists(main.player_ship)) return;
  if (rt::exists(main.player_ship1)) main.player_ship1->removeSelf();
  main.player_ship1 = nullptr;
  rt::Obj image = rt::new_image(flagship_image_path(choice), main.player_ship);
  if (image->width <= 0) return image->removeSelf();
  image->name = "flagship_image";
  image->xScale = image->yScale = flagship_scale(choice, image->width, image->height);
  image->alpha = 0;
  main.player_ship1 = image;
  bool invisible = switch_to_subuniverse && choice == -1;
  if (!invisible) rt::transition_to(image, {.time = swap_fade_ms, .alpha = 1.0});
}

}  // namespace

void update_ship() {
  if (ship_refresh_pending) {
    current_ship = 0;
    ship_refresh_pending = false;
  }
  int choice = choose_flagship();
  if (choice == current_ship) return;
  current_ship = choice;
  int generation = ++picture_generation;
  if (rt::exists(main.player_ship1)) rt::transition_to(main.player_ship1, {.time = swap_fade_ms, .alpha = 0.0});
  rt::after(swap_fade_ms, [choice, generation] { show_new_picture(choice, generation); });
}

namespace {

void move_ship_to(double ship_y, double laser_y) {
  rt::cancel_tween(ship_move);
  rt::cancel_tween(laser_move);
  rt::Tween move{.time = 1000, .easing = rt::Easing::inOutQuad};
  move.y = ship_y;
  if (rt::exists(main.player_ship)) ship_move = rt::transition_to(main.player_ship, move);
  move.y = laser_y;
  if (rt::exists(laser_group)) laser_move = rt::transition_to(laser_group, move);
}

}  // namespace

void move_ship_up() { move_ship_to(0.45 * VH(), 0.1 * VH()); }
void move_ship_down() { move_ship_to(0.55 * VH(), 0.2 * VH()); }

// ---- [SECTION] Start-up ----------------------------------------------------------------------------

void create_power_caption() {
  power_caption = rt::new_text({.text = power_text(0),
                                .x = W() / 4,
                                .y = 0.675 * VH(),
                                .fontSize = std::min(VH(), W()) / 15 * size_coeff,
                                .parent = overlay_layer});
  power_caption->name = "power_caption";
}

void start_power_caption_refresh() {
  rt::every(5100, [] { updatePowerCapt(get_power()); });
}

void create_flagship() {
  rt::Obj image = rt::new_image("images/ships/1.png", main.player_ship);
  image->name = "flagship_image";
  scale_to_height(image, 0.1 * std::max(VH(), W()));
  image->alpha = 0;
  main.player_ship1 = image;
  main.player_ship->touch = on_ship_touch;
  // The picture is transparent at start-up and hidden in the sub-universe without a ship, and a
  // tap there still earns energy.
  main.player_ship->receivesTouchesWhileInvisible = true;
}

void start_flagship_update() { rt::every(1000, update_ship); }

void reset_flagship() {
  ship_refresh_pending = false;
  touches_down = 0;
  autofire_gate = 0;
  power_caption = nullptr;
  fingers_down.clear();
  outer_beam = inner_beam = nullptr;
  ship_move = laser_move = power_fade = 0;
  picture_generation = 0;
}

void register_touch_counter() {
  fingers_down.clear();
  touches_down = 0;
  rt::add_screen_touch_listener([](const rt::TouchEvent& event) {
    if (event.phase == rt::Phase::began) count_touch_began(event.id);
    if (event.phase == rt::Phase::ended || event.phase == rt::Phase::cancelled) count_touch_ended(event.id);
    return false;
  });
  register_global("touches_down", touches_down);
}

}  // namespace vx
