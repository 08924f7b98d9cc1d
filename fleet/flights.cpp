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
#include "screen/effects.h"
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

constexpr rt::Color green{0, 1, 0.196}, cyan{0, 1, 1}, blue{0, 0, 1}, yellow{1, 1, 0};
constexpr rt::Color red{1, 0, 0}, white{1, 1, 1}, black{0, 0, 0};
constexpr rt::Color sky{0, 0.49, 1}, orange{1, 0.49, 0};

// What a fleet ship's shot looks like, by ship index. An empty colour is the line's default.
const ShotLook styles[] = {
    {1, 3, true, green, {}, ShotExtra::none, 1},
    {4, 7, true, cyan, {}, ShotExtra::none, 2},
    {8, 10, true, blue, {}, ShotExtra::none, 3},
    {11, 13, true, yellow, {}, ShotExtra::none, 4},
    {14, 16, true, red, {}, ShotExtra::none, shot_sound_5_or_6},
    {17, 20, true, white, black, ShotExtra::none, shot_sound_5_or_6},
    {21, 24, true, sky, orange, ShotExtra::none, shot_sound_5_or_6},
    {25, 28, false, {}, {}, ShotExtra::spark, shot_sound_5_or_6},
    {29, 32, false, {}, {}, ShotExtra::shot, shot_sound_5_or_6},
    {33, 36, false, {}, {}, ShotExtra::lightning, 7},
};
constexpr ShotLook plain_style{0, 0, true, {}, {}, ShotExtra::none, 0};  // pirates, bonus flagships

const ShotLook& style_of(int i) {
  const ShotLook* look = find_shot_look(styles, i);
  return look ? *look : plain_style;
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
  rt::transition_then_remove(ship, {.time = 20000 + random_ms(20000), .y = -0.3 * VH()});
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

// Without a hit the beams rise from below the ship's centre and stand behind it; a hit comes
// down from above and ends at the hit point, in front of the ship.
void draw_beams(const rt::Obj& layer, const rt::Obj& ship, const FleetShip& record, bool hit,
                rt::Point at) {
  const ShotLook& style = style_of(record.index);
  if (!style.beams_shown) return;
  double s = W() * 0.005 * (2 + fleet_n(record.index) / 3.0) * (hit ? 1.5 : 1);
  rt::Point from = hit ? rt::Point{at.x, at.y - VH()} : rt::Point{at.x, at.y + hull_of(record).h / 4};
  rt::Point to = hit ? at : rt::Point{from.x, from.y - VH()};
  rt::Obj main_beam = beam(layer, from, to, 0.75 * s, 0.75);
  rt::Obj core_beam = beam(layer, from, to, 0.1875 * s, 1);
  if (hit) {
    main_beam->stroke = red;
  } else if (style.outer) {
    main_beam->stroke = *style.outer;
  }
  if (style.inner) core_beam->stroke = *style.inner;
  if (hit) return;
  const auto& kids = layer->children();
  int index = static_cast<int>(std::find(kids.begin(), kids.end(), ship) - kids.begin());
  layer->insertAt(index, core_beam);
  layer->insertAt(index, main_beam);
}

// The extras start at the ship, sized by its drawn height.
void draw_extra(const rt::Obj& layer, ShotExtra extra, rt::Point at, double h) {
  ShotOrigin origin{layer, at, h};
  switch (extra) {
    case ShotExtra::spark: return spark(origin, h / 3);
    case ShotExtra::shot: return plasma_shot(origin, {at.x, -0.25 * VH()});
    case ShotExtra::lightning: return lightning(origin, VH() / 10, W() / 100, 100);
    default: return;
  }
}

// ---- [SECTION] Hits and destruction ---------------------------------------------------------------

// A part knocked loose by a shot, dropping from above the screen.
void falling_part(rt::Point at, int tier) {
  rt::Obj part = new_debris_part(rt::random_int(tier), {at.x, -0.25 * VH()}, std::min(W(), H()) * 0.075);
  drop_debris_part(part, part->y + VH());
  start_debris_life(part);
}

// Three parts of the ship's tier, thrown up or tumbling down.
void scatter_wreck(rt::Point centre, Hull hull, int tier) {
  for (int k = 1; k <= 3; ++k) {
    rt::Point at{centre.x + std::cos(2.0 * k) * hull.w / 4, centre.y + std::sin(2.0 * k) * hull.h / 4};
    rt::Obj part = new_debris_part(tier, at, hull.w / 10.5 * (2 + k));
    if (rt::random_int(2) == 1) {
      throw_debris_part(part, part->y - 10.45639552591273 * VH());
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
    if (!stays) rt::transition_then_remove(decal, {.time = 3000, .alpha = 0.0});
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
    const ShotLook& style = style_of(record->index);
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
