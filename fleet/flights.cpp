// Fleet flights: every 30 s the owned ships rise from below the screen, fire, are now and then
// hit and sometimes destroyed.
//
// Owns the 30 s generation timer, the fleet ships in the effects layer with their beams, shots,
// sparks and lightning, and the falling parts their shots knock loose. No save keys.
//
// [SECTION] Ship rules
// [SECTION] Launch
// [SECTION] Beams and extras
// [SECTION] Hits and destruction
// [SECTION] Firing
// [SECTION] Generation
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "core/core.h"
#include "fleet/fleet.h"
#include "runtime/physics.h"
#include "runtime/random.h"
#include "runtime/timers.h"
#include "runtime/tween.h"
#include "screen/flagship.h"
#include "screen/hud.h"
#include "screen/settings.h"

namespace vx {

namespace {

double random_ms(int bound) { return rt::random_int(bound); }

using Weak = std::weak_ptr<rt::Object>;

}  // namespace

// ---- [SECTION] Ship rules -------------------------------------------------------------------------

int ship_tier(int i) {
  static constexpr int tops[] = {3, 7, 10, 13, 16, 20, 24};
  int tier = 1;
  for (int top : tops)
    if (i > top) ++tier;
  return tier;
}

int fleet_n(int i) {
  if (i == 1001) return 31;
  if (i == 1002) return 32;
  return i;
}

double fleet_size_factor(int i) {
  // The ladder is laid out for the tab's 41 ship kinds; before the tab has ever been built
  // the catalogue's own size stands in, so no scale divides by zero.
  double kinds = main.pok_count > 0 ? main.pok_count : ships_total;
  double n = fleet_n(i);
  if (i <= 28 || is_bonus_flagship(i)) return 0.5 + n / kinds;
  if (i <= 32) return 0.35 + (n - 10) / kinds;
  return 0.25 + (n - 20) / kinds;
}

FleetShip* fleet_ship_of(const rt::Obj& obj) {
  if (!rt::exists(obj)) return nullptr;
  auto* ship = std::any_cast<std::shared_ptr<FleetShip>>(&obj->tag);
  return ship ? ship->get() : nullptr;
}

namespace {

enum class Extra { none, spark, shot, lightning };

constexpr int sound_5_or_6 = -1;

// What a fleet ship's shot looks like, by ship index. An empty colour is the line's default.
struct ShotStyle {
  int from, to;                     // ship indices, both included
  bool beams_shown;
  std::optional<rt::Color> main;    // the main beam's colour
  std::optional<rt::Color> core;    // the core beam's colour
  int sound;                        // collection sound 1..7, sound_5_or_6, 0 for none
  Extra extra;
};

constexpr rt::Color green{0, 1, 0.196}, cyan{0, 1, 1}, blue{0, 0, 1}, yellow{1, 1, 0};
constexpr rt::Color red{1, 0, 0}, white{1, 1, 1}, black{0, 0, 0};
constexpr rt::Color sky{0, 0.49, 1}, orange{1, 0.49, 0};

const ShotStyle styles[] = {
    {1, 3, true, green, {}, 1, Extra::none},
    {4, 7, true, cyan, {}, 2, Extra::none},
    {8, 10, true, blue, {}, 3, Extra::none},
    {11, 13, true, yellow, {}, 4, Extra::none},
    {14, 16, true, red, {}, sound_5_or_6, Extra::none},
    {17, 20, true, white, black, sound_5_or_6, Extra::none},
    {21, 24, true, sky, orange, sound_5_or_6, Extra::none},
    {25, 28, false, {}, {}, sound_5_or_6, Extra::spark},
    {29, 32, false, {}, {}, sound_5_or_6, Extra::shot},
    {33, 36, false, {}, {}, 7, Extra::lightning},
};
constexpr ShotStyle plain_style{0, 0, true, {}, {}, 0, Extra::none};  // pirates, bonus flagships

const ShotStyle& style_of(int i) {
  for (const ShotStyle& style : styles)
    if (i >= style.from && i <= style.to) return style;
  return plain_style;
}

// The drawn size of a fleet ship: its picture's size times the picture's scale.
struct Hull {
  double w, h;
};

Hull hull_of(const FleetShip& ship) {
  if (!rt::exists(ship.image)) return {0, 0};
  return {ship.image->width * std::fabs(ship.image->xScale),
          ship.image->height * std::fabs(ship.image->yScale)};
}

void remove_when_done(const rt::Obj& obj, rt::Tween tween) {
  tween.on_complete = [weak = Weak(obj)] {
    if (rt::Obj o = weak.lock()) o->removeSelf();
  };
  rt::transition_to(obj, std::move(tween));
}

void remove_after(const rt::Obj& obj, double ms) {
  rt::after(ms, [weak = Weak(obj)] {
    if (rt::Obj o = weak.lock()) o->removeSelf();
  });
}

void shoot(const Weak& weak);

void schedule_shot(const Weak& weak, double delay_ms) {
  rt::after(delay_ms, [weak] {
    if (FleetShip* ship = fleet_ship_of(weak.lock())) ship->shoot();
  });
}

// ---- [SECTION] Launch -----------------------------------------------------------------------------

double fleet_scale(int i, const rt::Object& image) {
  if (image.height <= 0) return 1;
  return std::max(W(), H()) / image.height * fleet_size_factor(i) / 5 * size_coeff;
}

// A flight planned for a layer that has since been replaced (a reset, a sub-universe switch)
// belongs to a fleet that no longer flies.
bool may_launch(const Weak& layer) {
  if (switch_to_subuniverse || main.wasreset) return false;
  rt::Obj planned = layer.lock();
  return rt::exists(planned) && planned == effects_layer;
}

void fly(int i, const std::string& skin) {
  rt::Obj ship = rt::new_group(effects_layer);
  auto record = std::make_shared<FleetShip>();
  record->index = i;
  record->image = rt::new_image("images/ships" + skin + "/" + std::to_string(i) + ".png", ship);
  record->image->xScale = record->image->yScale = fleet_scale(i, *record->image);
  Weak weak = ship;
  record->shoot = [weak] { shoot(weak); };
  ship->tag = record;
  ship->name = "fleet/" + std::to_string(i);
  ship->x = rt::random_int(static_cast<int>(W()));
  ship->y = 1.2 * VH();

  Hull hull = hull_of(*record);
  rt::add_body(ship, {.type = rt::BodyType::static_body,
                      .outline = hull_outline(hull.w, hull.h),
                      .density = 1000,
                      .friction = 1000,
                      .bounce = 0});
  ship->toBack();
  remove_when_done(ship, {.time = 20000 + random_ms(20000), .y = -0.3 * VH()});
  schedule_shot(weak, 4500 + random_ms(1500));
}

}  // namespace

void launchMyShip(int i, int first) {
  std::string skin = flagship_image_set();
  auto owned = main.t_ships.find(i);
  if (owned == main.t_ships.end() || !(owned->second >= 1)) return;  // none, or not read yet
  int copies = owned->second >= 2 ? 2 : 1;
  Weak layer = effects_layer;
  for (int k = 1; k <= copies; ++k) {
    double delay = 3000.0 * (i - first) + 1500.0 * (k - 1) + random_ms(1000);
    rt::after(delay, [i, skin, layer] {
      if (may_launch(layer)) fly(i, skin);
    });
  }
}

namespace {

// ---- [SECTION] Beams and extras -------------------------------------------------------------------

rt::Obj beam(const rt::Obj& layer, rt::Point from, rt::Point to, double width, double alpha) {
  rt::Obj line = rt::new_line(from.x, from.y, to.x, to.y, layer);
  line->strokeWidth = width;
  line->alpha = alpha;
  remove_after(line, 100);
  return line;
}

// Without a hit the beams rise from below the ship's centre and stand behind it; a hit comes
// down from above and ends at the hit point, in front of the ship.
void draw_beams(const rt::Obj& layer, const rt::Obj& ship, const FleetShip& record, bool hit,
                rt::Point at) {
  const ShotStyle& style = style_of(record.index);
  if (!style.beams_shown) return;
  double s = W() * 0.005 * (2 + fleet_n(record.index) / 3.0) * (hit ? 1.5 : 1);
  rt::Point from = hit ? rt::Point{at.x, at.y - VH()} : rt::Point{at.x, at.y + hull_of(record).h / 4};
  rt::Point to = hit ? at : rt::Point{from.x, from.y - VH()};
  rt::Obj main_beam = beam(layer, from, to, 0.75 * s, 0.75);
  rt::Obj core_beam = beam(layer, from, to, 0.1875 * s, 1);
  if (hit) {
    main_beam->stroke = red;
  } else if (style.main) {
    main_beam->stroke = *style.main;
  }
  if (style.core) core_beam->stroke = *style.core;
  if (hit) return;
  const auto& kids = layer->children();
  int index = static_cast<int>(std::find(kids.begin(), kids.end(), ship) - kids.begin());
  layer->insertAt(index, core_beam);
  layer->insertAt(index, main_beam);
}

rt::Obj effect_image(const rt::Obj& layer, const char* path, rt::Point at) {
  rt::Obj image = rt::new_image(path, layer);
  image->x = at.x;
  image->y = at.y;
  return image;
}

double scale_for_height(const rt::Object& image, double height) {
  return image.height > 0 ? height / image.height : 1;
}

void spark(const rt::Obj& layer, rt::Point at, double h) {
  rt::Obj spark = effect_image(layer, "images/spark.png", at);
  spark->xScale = spark->yScale = scale_for_height(*spark, h * 0.95);
  double small = scale_for_height(*spark, h * 0.25);
  spark->rotation = rt::random_int(360);
  spark->alpha = 0;
  Weak weak = spark;
  rt::transition_to(spark, {.time = 500,
                            .easing = rt::Easing::outQuad,
                            .y = at.y - h / 3,
                            .xScale = small,
                            .yScale = small,
                            .alpha = 1.0,
                            .on_complete = [weak] {
                              if (rt::Obj s = weak.lock())
                                remove_when_done(s, {.time = 500, .easing = rt::Easing::inOutQuad, .y = -0.25 * VH()});
                            }});
}

void plasma_shot(const rt::Obj& layer, rt::Point at, double h) {
  rt::Obj shot = effect_image(layer, "images/shot.png", at);
  shot->xScale = shot->yScale = scale_for_height(*shot, h * 0.35);
  remove_when_done(shot, {.time = 1000, .easing = rt::Easing::inOutQuad, .y = -0.25 * VH()});
}

void lightning(const rt::Obj& layer, rt::Point at, double h) {
  rt::Point from = at;
  for (int j = 1; j <= 10; ++j) {
    rt::Point to{at.x - h / 20 * j + rt::random_int(static_cast<int>(h / 10 * j)), at.y - VH() / 10 * j};
    rt::Obj segment = rt::new_line(from.x, from.y, to.x, to.y, layer);
    segment->stroke = white;
    segment->strokeWidth = W() / 100;
    remove_when_done(segment, {.time = 100.0 * j, .strokeWidth = 1.0});
    from = to;
  }
}

void draw_extra(const rt::Obj& layer, Extra extra, rt::Point at, double h) {
  switch (extra) {
    case Extra::spark: return spark(layer, at, h);
    case Extra::shot: return plasma_shot(layer, at, h);
    case Extra::lightning: return lightning(layer, at, h);
    case Extra::none: return;
  }
}

void play_shot_sound(int sound) {
  if (sound == 0) return;
  int k = sound == sound_5_or_6 ? 4 + rt::random_int(2) : sound;
  play_sound_through(AudioGate::effects, main.sounds.collection[k - 1]);
}

// ---- [SECTION] Hits and destruction ---------------------------------------------------------------

std::string debris_path(int tier) {
  return std::string(new_year ? "images/ships_NY/part-" : "images/ships/part-") +
         std::to_string(tier) + ".png";
}

// A debris part on the stage, behind everything but the background, `width` wide.
rt::Obj new_debris(int tier, rt::Point at, double width) {
  rt::Obj part = rt::new_image(debris_path(tier));
  part->name = "debris";
  if (part->width > 0) part->xScale = part->yScale = width / part->width;
  part->x = at.x;
  part->y = at.y;
  part->rotation = rt::random_int(360);
  part->toBack();
  for (const rt::Obj& image : {main.bg2, main.bg})
    if (rt::exists(image)) image->toBack();
  return part;
}

// A dynamic hull pushed by fy at the part's own position.
void throw_part(const rt::Obj& part, double fy) {
  double w = part->width * part->xScale, h = part->height * part->yScale;
  if (rt::add_body(part, {.type = rt::BodyType::dynamic_body,
                          .outline = hull_outline(w, h),
                          .density = 100,
                          .friction = 1000,
                          .bounce = 0}))
    rt::apply_force(part, 0, fy, part->x, part->y);
}

// A part knocked loose by a shot, dropping from above the screen.
void falling_part(rt::Point at, int tier) {
  rt::Obj part = new_debris(rt::random_int(tier), {at.x, -0.25 * VH()}, std::min(W(), H()) * 0.075);
  if (rt::random_int(2) == 1) {
    throw_part(part, part->y + VH());
  } else {
    rt::transition_to(part, {.time = 7000 + random_ms(1000),
                             .x = static_cast<double>(rt::random_int(static_cast<int>(W()))),
                             .y = 1.5 * VH(),
                             .rotation = static_cast<double>(rt::random_int(360))});
  }
  start_debris_life(part);
}

// Three parts of the ship's tier, thrown up or tumbling down.
void scatter_wreck(rt::Point centre, Hull hull, int tier) {
  for (int k = 1; k <= 3; ++k) {
    rt::Point at{centre.x + std::cos(2.0 * k) * hull.w / 4, centre.y + std::sin(2.0 * k) * hull.h / 4};
    rt::Obj part = new_debris(tier, at, hull.w / 10.5 * (2 + k));
    if (rt::random_int(2) == 1) {
      throw_part(part, part->y - 10.45639552591273 * VH());
    } else {
      rt::transition_to(part, {.time = 7000 + random_ms(1000),
                               .y = part->y + VH(),
                               .rotation = static_cast<double>(rt::random_int(360))});
    }
    start_debris_life(part);
  }
}

// The ship goes on flying unseen until its flight ends; it never fires again.
void destroy(const rt::Obj& ship, const FleetShip& record) {
  play_sound_through(AudioGate::effects, main.sounds.blast[rt::random_int(4) - 1]);
  Hull hull = hull_of(record);
  rt::Point centre{ship->x, ship->y};
  scatter_wreck(rt::local_to_content(*ship->parent(), centre.x, centre.y), hull, ship_tier(record.index));
  create_explosion(centre.x, centre.y, 2 * hull.w, true);
  rt::transition_to(ship, {.time = 300, .alpha = 0.0});
  rt::remove_body(*ship);
}

void wobble(const rt::Obj& ship) {
  double angle = rt::random_int(20) - 10;  // -9..10 degrees
  rt::transition_to(ship, {.time = 300, .easing = rt::Easing::outQuad, .rotation = angle});
  rt::transition_to(ship, {.time = 700, .delay = 300, .easing = rt::Easing::inOutQuad, .rotation = 0.0});
}

// The scars of hits 1 to 3: a burn that stays and a flash that fades, at the hit's offset.
void add_decals(const rt::Obj& ship, FleetShip& record, rt::Point offset) {
  if (!new_year && !record.sh_masked && rt::exists(record.image)) {
    record.image->setMask("images/ships/" + std::to_string(record.index) + "_mask.jpg");
    record.sh_masked = true;
  }
  record.howmabybads += 1;
  int hits = record.howmabybads;
  if (hits > 3) return;
  double w = hull_of(record).w;
  double d = rt::random_int(20);
  for (bool stays : {true, false}) {
    int n = stays ? rt::random_int(3) : 3 + rt::random_int(3);
    rt::Obj decal = rt::new_image("images/explosions/" + std::to_string(n) + ".png", ship);
    decal->x = offset.x;
    decal->y = offset.y;
    double f = decal->width > 0 ? w / decal->width * (20 + d) / 150 : 0;
    decal->xScale = decal->yScale = f * (stays ? 1 + hits / 2.0 : hits);
    if (!stays) remove_when_done(decal, {.time = 3000, .alpha = 0.0});
  }
}

// ---- [SECTION] Firing -----------------------------------------------------------------------------

void shoot(const Weak& weak) {
  rt::Obj ship = weak.lock();
  FleetShip* record = fleet_ship_of(ship);
  if (!record) return;
  if (main.lowgraphic) {
    rt::transition_to(ship, {.time = 500, .alpha = 0.0});
    return;
  }
  if (ship->alpha < 1) return;  // destroyed

  Hull hull = hull_of(*record);
  bool hit = rt::random_int(3) == 1;
  rt::Point offset{0, 0};
  if (hit) {
    offset = {hull.w * (rt::random_int(10) - 5) / 20, hull.h * (rt::random_int(10) - 5) / 20};
    create_explosion(ship->x + offset.x, ship->y + offset.y, hull.w * rt::random_int(10) / 5);
    if (rt::random_int(10) == 1) {
      destroy(ship, *record);
    } else {
      wobble(ship);
    }
  }
  // Beams and shots go to the ship's own layer, whatever has replaced the effects layer since.
  rt::Obj layer = ship->parent()->shared_from_this();
  rt::Point at{ship->x + offset.x, ship->y + offset.y};
  draw_beams(layer, ship, *record, hit, at);
  if (hit) {
    add_decals(ship, *record, offset);
  } else {
    if (rt::random_int(10) == 1)
      falling_part(rt::local_to_content(*ship->parent(), at.x, at.y), ship_tier(record->index));
    const ShotStyle& style = style_of(record->index);
    play_shot_sound(style.sound);
    draw_extra(layer, style.extra, at, hull.h);
  }
  bring_battle_to_front();
  schedule_shot(weak, 1500 + random_ms(1000));
}

}  // namespace

// ---- [SECTION] Generation -------------------------------------------------------------------------

void shipGenerator() {
  if (main.lowgraphic) return;
  int highest = 0;
  for (int i = 1; i <= ships_total; ++i) {
    auto owned = main.t_ships.find(i);
    if (owned != main.t_ships.end() && owned->second > 0) highest = i;
  }
  int first = std::max(1, highest - 30);
  for (int i = first; i <= ships_total; ++i) launchMyShip(i, first);
  for (int ship : bonus_flagships) launchMyShip(ship, 1000);
  for (const rt::Obj& image : {main.bg2, main.bg})
    if (rt::exists(image)) image->toBack();
}

void start_fleet_flights() {
  shipGenerator();
  rt::every(generation_period_ms, shipGenerator);
}

}  // namespace vx
