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
#include "fleet/fleet.h"
#include "runtime/clock.h"
#include "runtime/driver.h"
#include "runtime/physics.h"
#include "runtime/random.h"
#include "runtime/timers.h"
#include "runtime/tween.h"
#include "screen/hud.h"
#include "screen/settings.h"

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

void remove_when_done(const rt::Obj& obj, rt::Tween tween) {
  tween.on_complete = [obj] { obj->removeSelf(); };
  rt::transition_to(obj, std::move(tween));
}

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
  remove_when_done(text, {.time = ms, .y = to_y, .alpha = 0.0});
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

enum class Extra { none, spark, shot, lightning, second_shot, third_shot };

constexpr int sound_5_or_6 = -1;

// What a shot of a flagship tier looks like. Colours left empty keep what the beam last had.
struct Tier {
  int from, to;                    // current_ship range, both included
  std::optional<rt::Color> outer;  // tint of the outer beam
  std::optional<rt::Color> inner;  // tint of the inner beam
  bool beams_shown;
  Extra extra;
  int sound;                       // collection sound 1..7, sound_5_or_6, or 0 for none
};

constexpr rt::Color cyan{0, 1, 1}, blue{0, 0, 1}, yellow{1, 1, 0}, red{1, 0, 0};
constexpr rt::Color white{1, 1, 1}, black{0, 0, 0};
constexpr rt::Color sky{0, 125.0 / 255, 1}, amber{1, 125.0 / 255, 0};

const Tier tiers[] = {
    {-1000000, 3, cyan, {}, true, Extra::none, 1},
    {4, 7, cyan, {}, true, Extra::none, 2},
    {8, 10, blue, {}, true, Extra::none, 3},
    {11, 13, yellow, {}, true, Extra::none, 4},
    {14, 16, red, {}, true, Extra::none, sound_5_or_6},
    {17, 20, white, black, true, Extra::none, sound_5_or_6},
    {21, 24, sky, amber, true, Extra::none, sound_5_or_6},
    {25, 28, white, white, false, Extra::spark, sound_5_or_6},
    {29, 32, {}, {}, false, Extra::shot, sound_5_or_6},
    {33, 36, {}, {}, false, Extra::lightning, sound_5_or_6},
    {37, 41, {}, {}, true, Extra::none, 0},
    {1001, 1001, {}, {}, false, Extra::second_shot, sound_5_or_6},
    {1002, 1002, {}, {}, false, Extra::third_shot, sound_5_or_6},
};

constexpr int first_pirate_ship = 37;

// Ships outside the table (nothing the game makes) shoot like the pirate ships.
const Tier& tier_of(int ship) {
  for (const Tier& tier : tiers)
    if (ship >= tier.from && ship <= tier.to) return tier;
  return tier_of(first_pirate_ship);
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

void paint_beams(const Tier& tier) {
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

void play_shot_sound(int sound) {
  if (sound == 0) return;
  int k = sound == sound_5_or_6 ? 4 + rt::random_int(2) : sound;
  play_sound_through(AudioGate::effects, main.sounds.collection[k - 1]);
}

struct ShotPlace {
  double sx, sy;  // the flagship group's position
  double h;       // the flagship image's height on screen
};

void spark(const ShotPlace& at) {
  rt::Obj spark = rt::new_image("images/spark.png");
  spark->x = at.sx;
  spark->y = at.sy;
  scale_to_height(spark, 0.95 * at.h);
  double small = spark->height > 0 ? 0.25 * at.h / spark->height : 1;
  spark->rotation = rt::random_int(360);
  spark->alpha = 0;
  double top = -0.25 * VH();
  rt::transition_to(spark, {.time = 500,
                            .easing = rt::Easing::outQuad,
                            .xScale = small,
                            .yScale = small,
                            .alpha = 1.0,
                            .on_complete = [spark, top] {
                              remove_when_done(spark, {.time = 500, .easing = rt::Easing::inOutQuad, .y = top});
                            }});
}

rt::Obj shot_image(const char* path, double x, const ShotPlace& at) {
  rt::Obj shot = rt::new_image(path);
  shot->x = x;
  shot->y = at.sy;
  scale_to_height(shot, 0.35 * at.h);
  return shot;
}

void plasma_shot(const ShotPlace& at) {
  rt::Obj shot = shot_image("images/shot.png", at.sx, at);
  int r = 15 - rt::random_int(30);
  shot->rotation = r;
  remove_when_done(shot, {.time = 1000,
                          .easing = rt::Easing::inOutQuad,
                          .x = W() / 2 + 0.03 * W() * r,
                          .y = -0.25 * VH()});
}

void lightning(const ShotPlace& at) {
  rt::Point from{at.sx, at.sy};
  for (int i = 1; i <= 10; ++i) {
    rt::Point to{at.sx - at.h / 20 * i + rt::random_int(static_cast<int>(at.h * i / 10)),
                 at.sy - VH() / 20 * i};
    rt::Obj segment = rt::new_line(from.x, from.y, to.x, to.y);
    segment->stroke = white;
    segment->strokeWidth = std::min(W(), H()) / 100;
    remove_when_done(segment, {.time = 25.0 * i, .strokeWidth = 1.0});
    from = to;
  }
}

// Falls back towards the top while it swings out sideways and turns straight.
void second_shot(const ShotPlace& at) {
  rt::Obj shot = shot_image("images/shot2.png", at.sx, at);
  int k = 5 - rt::random_int(9);
  shot->rotation = 22.5 * k;
  rt::transition_to(shot, {.time = 1000, .easing = rt::Easing::inQuad, .y = -0.15 * VH()});
  remove_when_done(shot, {.time = 1000,
                          .easing = rt::Easing::outQuad,
                          .x = W() / 2 + 0.15 * W() * k,
                          .rotation = 0.0});
}

void third_shot(const ShotPlace& at) {
  double x = W() / 2 + 0.03 * W() * (15 - rt::random_int(30));
  rt::Obj shot = shot_image("images/shot3.png", x, at);
  rt::Obj flash = rt::new_image("images/spark.png");
  flash->x = x;
  flash->y = at.sy;
  scale_to_height(flash, W() / 85);
  double grown = 10 * std::min(W(), H()) / W();
  rt::transition_to(flash, {.time = 200, .xScale = grown, .yScale = grown});
  remove_when_done(flash, {.time = 100, .delay = 100, .alpha = 0.0});
  remove_when_done(shot, {.time = 1000, .easing = rt::Easing::inOutQuad, .y = -0.25 * VH()});
}

void draw_extra(Extra extra) {
  if (extra == Extra::none || !rt::exists(main.player_ship)) return;
  ShotPlace at{main.player_ship->x, main.player_ship->y, flagship_height()};
  switch (extra) {
    case Extra::spark: return spark(at);
    case Extra::shot: return plasma_shot(at);
    case Extra::lightning: return lightning(at);
    case Extra::second_shot: return second_shot(at);
    case Extra::third_shot: return third_shot(at);
    case Extra::none: return;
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

void throw_debris_part(const rt::Obj& part) {
  double w = part->width * part->xScale;
  double h = part->height * part->yScale;
  rt::BodySpec hull{.type = rt::BodyType::dynamic_body,
                    .outline = hull_outline(w, h),
                    .density = 100,
                    .friction = 1000,
                    .bounce = 0};
  if (rt::add_body(part, hull)) rt::apply_force(part, 0, part->y + 2 * VH(), part->x, part->y);
}

void drift_debris_part(const rt::Obj& part) {
  rt::transition_to(part, {.time = 7000.0 + rt::random_int(1000),
                           .x = static_cast<double>(rt::random_int(static_cast<int>(W()))),
                           .y = 1.5 * VH(),
                           .rotation = static_cast<double>(rt::random_int(360))});
}

}  // namespace

void launch_debris_part() {
  std::string path = std::string(new_year ? "images/ships_NY/part-" : "images/ships/part-") +
                     std::to_string(debris_number(current_ship)) + ".png";
  rt::Obj part = rt::new_image(path);
  part->name = "debris";
  double scale = part->width > 0 ? std::min(W(), H()) * 0.075 * size_coeff / part->width : 1;
  part->xScale = part->yScale = scale;
  part->toBack();
  for (const rt::Obj& image : {main.bg2, main.bg})
    if (rt::exists(image)) image->toBack();
  part->x = W() / 2;
  part->y = -0.25 * VH();
  part->rotation = rt::random_int(360);
  if (rt::random_int(2) == 1) {
    throw_debris_part(part);
  } else {
    drift_debris_part(part);
  }
  start_debris_life(part);
}

void main_fire(double) {
  if (switch_to_subuniverse) return;
  ready_beams();
  double f = std::clamp(1 + main.addEnergyOnSec / 4000000, 1.0, 5.0);
  const Tier& tier = tier_of(current_ship);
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
  double gain = shot_gain(p) * main.timespeed * main.timeacsrate;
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
  double rate = main.timeacsrate * main.timespeed;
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
}

void start_flagship_update() { rt::every(1000, update_ship); }

void register_touch_counter() {
  fingers_down.clear();
  touches_down = 0;
  rt::add_screen_touch_listener([](const rt::TouchEvent& event) {
    if (event.phase == rt::Phase::began) count_touch_began(event.id);
    if (event.phase == rt::Phase::ended || event.phase == rt::Phase::cancelled) count_touch_ended(event.id);
    return false;
  });
  rt::register_path(
      "global.touches_down", [](const std::string&) { return rt::Json(touches_down); },
      [](const std::string&, const rt::Json& value) { touches_down = value.get<int>(); });
}

}  // namespace vx
