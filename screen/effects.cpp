// Shot effects, the game's one explosion routine and the debris parts. See effects.h.
//
// Owns nothing lasting: every image and line lives until its animation ends, each debris part
// carries its life points in its tag and checks itself once a second.
#include "screen/effects.h"

#include <algorithm>
#include <memory>

#include "core/core.h"
#include "runtime/physics.h"
#include "runtime/random.h"
#include "runtime/timers.h"
#include "runtime/touch.h"
#include "runtime/tween.h"
#include "screen/hud.h"
#include "screen/settings.h"

namespace vx {

namespace {

using Weak = std::weak_ptr<rt::Object>;

constexpr rt::Color white{1, 1, 1};
// The first point goes as soon as start_debris_life runs, so a part left alone explodes about 6 s
// later, not 7: the checks at 0, 1, ... 6 s take one point each.
constexpr int debris_life = 7;
constexpr double debris_check_ms = 1000;

rt::Obj effect_image(const char* path, const ShotOrigin& origin) {
  rt::Obj image = rt::new_image(path, origin.layer);
  image->x = origin.at.x;
  image->y = origin.at.y;
  return image;
}

// Gives an absolute scale worked out from the picture's unscaled height, so it can be asked again
// after a scale was set, as spark() does. A picture without height keeps scale 1 instead of
// dividing by zero.
double scale_for_height(const rt::Object& image, double height) {
  return image.height > 0 ? height / image.height : 1;
}

// The shots' own pictures are all 0.35 h high.
rt::Obj shot_image(const char* path, const ShotOrigin& origin) {
  rt::Obj shot = effect_image(path, origin);
  shot->xScale = shot->yScale = scale_for_height(*shot, 0.35 * origin.h);
  return shot;
}

}  // namespace

// ---- How a shot looks --------------------------------------------------------------------------

const ShotLook* find_shot_look(std::span<const ShotLook> looks, int number) {
  // The first matching row wins, so order matters if ranges overlap. The result points into the
  // caller's table and is good only as long as that table lives.
  for (const ShotLook& look : looks)
    if (number >= look.from && number <= look.to) return &look;
  return nullptr;
}

void play_shot_sound(int sound) {
  if (sound == 0) return;
  // random_int(n) gives 1..n, so this picks 5 or 6. The special value is negative and has to be
  // resolved before it serves as an index below.
  int k = sound == shot_sound_5_or_6 ? 4 + rt::random_int(2) : sound;
  play_sound_through(AudioGate::effects, main.sounds.collection[k - 1]);
}

// ---- Shots -------------------------------------------------------------------------------------

rt::Obj beam(const rt::Obj& layer, rt::Point from, rt::Point to, double width, double alpha,
             double life_ms) {
  rt::Obj line = rt::new_line(from.x, from.y, to.x, to.y, layer);
  line->strokeWidth = width;
  line->alpha = alpha;
  // The layer may be cleared before the time is up; the weak handle neither keeps the line alive
  // nor removes it twice.
  rt::after(life_ms, [weak = Weak(line)] {
    if (rt::Obj gone = weak.lock()) gone->removeSelf();
  });
  return line;
}

void spark(const ShotOrigin& origin, double rise) {
  rt::Obj spark = effect_image("images/spark.png", origin);
  spark->xScale = spark->yScale = scale_for_height(*spark, 0.95 * origin.h);
  double small = scale_for_height(*spark, 0.25 * origin.h);
  spark->rotation = rt::random_int(360);
  spark->alpha = 0;
  // The second flight starts from on_complete because both legs animate y; started together, they
  // would compete for it.
  rt::transition_to(spark,
                    {.time = 500,
                     .easing = rt::Easing::outQuad,
                     .y = origin.at.y - rise,
                     .xScale = small,
                     .yScale = small,
                     .alpha = 1.0,
                     .on_complete = [weak = Weak(spark)] {
                       if (rt::Obj s = weak.lock())
                         rt::transition_then_remove(
                             s, {.time = 500, .easing = rt::Easing::inOutQuad, .y = -0.25 * VH()});
                     }});
}

void plasma_shot(const ShotOrigin& origin, rt::Point to, double rotation) {
  rt::Obj shot = shot_image("images/shot.png", origin);
  shot->rotation = rotation;
  rt::transition_then_remove(shot,
                             {.time = 1000, .easing = rt::Easing::inOutQuad, .x = to.x, .y = to.y});
}

void lightning(const ShotOrigin& origin, double step, double width, double ms_per_segment) {
  rt::Point from = origin.at;
  double h = origin.h;
  for (int i = 1; i <= 10; ++i) {
    // The random part is on average about twice the fixed shift left, so the bolt stays centred
    // while it spreads: with h = 100, segment 1 ends 4 left to 5 right of the start, segment 10
    // ends 49 left to 50 right.
    rt::Point to{origin.at.x - h / 20 * i + rt::random_int(static_cast<int>(h * i / 10)),
                 origin.at.y - step * i};
    rt::Obj segment = rt::new_line(from.x, from.y, to.x, to.y, origin.layer);
    segment->stroke = white;
    segment->strokeWidth = width;
    // Later segments live longer, so the bolt vanishes from its foot upward: at 50 ms per segment
    // the first goes after 50 ms, the tenth after 500 ms.
    rt::transition_then_remove(segment, {.time = ms_per_segment * i, .strokeWidth = 1.0});
    from = to;
  }
}

void second_shot(const ShotOrigin& origin, double centre_x) {
  rt::Obj shot = shot_image("images/shot2.png", origin);
  // k runs from -4 to 4 and sets both tilt and swing: k = 4 starts at 90 degrees and ends 0.6 W
  // right of centre_x, k = 0 starts upright and ends at centre_x.
  int k = 5 - rt::random_int(9);
  shot->rotation = 22.5 * k;
  // Two transitions share the shot because y and x need different easings. They touch separate
  // properties and last equally long, so the removal by the second cuts nothing short.
  rt::transition_to(shot, {.time = 1000, .easing = rt::Easing::inQuad, .y = -0.15 * VH()});
  rt::transition_then_remove(shot, {.time = 1000,
                                    .easing = rt::Easing::outQuad,
                                    .x = centre_x + 0.15 * W() * k,
                                    .rotation = 0.0});
}

void third_shot(const ShotOrigin& origin, double centre_x) {
  // The factor runs from 14 down to -15, so the column lies between 0.45 W left and 0.42 W right
  // of centre_x.
  double x = centre_x + 0.03 * W() * (15 - rt::random_int(30));
  ShotOrigin at_x{origin.layer, {x, origin.at.y}, origin.h};
  rt::Obj shot = shot_image("images/shot3.png", at_x);
  rt::Obj flash = effect_image("images/spark.png", at_x);
  flash->xScale = flash->yScale = scale_for_height(*flash, W() / 85);
  // A final scale, not a factor on the starting one: 10 on a portrait screen, 5 when W is twice H.
  double grown = 10 * std::min(W(), H()) / W();
  rt::transition_to(flash, {.time = 200, .xScale = grown, .yScale = grown});
  // The fade begins at 100 ms and ends at 200 ms, together with the growth, so the removal comes
  // when both are done.
  rt::transition_then_remove(flash, {.time = 100, .delay = 100, .alpha = 0.0});
  rt::transition_then_remove(shot,
                             {.time = 1000, .easing = rt::Easing::inOutQuad, .y = -0.25 * VH()});
}

// ---- Explosions --------------------------------------------------------------------------------

namespace {

// One growing, fading, drifting image of an explosion, `from` to `to` wide.
void blast_image(int n, double x, double y, double from, double to, double ms, double drift) {
  rt::Obj image = rt::new_image("images/explosions/" + std::to_string(n) + ".png", effects_layer);
  image->x = x;
  image->y = y;
  // Scales are fractions of the picture's own width; 1 stands in for a missing width to avoid a
  // division by zero.
  double own = image->width > 0 ? image->width : 1;
  image->xScale = image->yScale = from / own;
  rt::transition_then_remove(
      image, {.time = ms, .y = y + drift, .xScale = to / own, .yScale = to / own, .alpha = 0.0});
}

}  // namespace

void create_explosion(double x, double y, double size, bool long_blast, bool downward) {
  // Leaving before the sound keeps a skipped explosion silent too.
  if (main.lowgraphic || !rt::exists(effects_layer)) return;
  play_sound_through(AudioGate::music, main.sounds.blast[rt::random_int(4) - 1]);
  double longer = long_blast ? 500 : 0;
  double drift = (downward ? 0.05 : -0.05) * VH();
  // Pictures 1 to 3, 4 to 6 and 7 are layered. With size 100 they grow from 20 to 200, 33 to 100
  // and 20 to 100 wide, and the last one lingers longest.
  blast_image(rt::random_int(3), x, y, size / 5, 2 * size, 500 + longer, drift);
  blast_image(3 + rt::random_int(3), x, y, size / 3, size, 300 + longer, drift);
  blast_image(7, x, y, size / 5, size, 700 + longer, drift);
  bring_battle_to_front();
}

// ---- Debris ------------------------------------------------------------------------------------

namespace {

// What a debris part carries: its life points.
struct DebrisPart {
  int hp = debris_life;
};

// The place and drawn width are read before the part is removed. The removal happens even when
// create_explosion draws nothing.
void explode_debris(const rt::Obj& part) {
  double width = part->width * part->xScale;
  create_explosion(part->x, part->y, 2 * width);
  part->removeSelf();
}

void check_debris(const rt::Obj& part) {
  auto* life = std::any_cast<DebrisPart>(&part->tag);
  if (!life) return;
  // The top edge is not tested: a part above the screen stays and goes on losing points.
  if (part->x > W() || part->x < 0 || part->y > VH()) {
    part->removeSelf();  // left the screen: no explosion
    return;
  }
  if (--life->hp <= 0) explode_debris(part);
}

}  // namespace

// A convex kite around the object's centre, its widest points above the middle: 100 x 200 gives
// (-35, -30), (0, -90), (35, -30), (0, 100).
std::vector<rt::Point> hull_outline(double w, double h) {
  return {{-0.35 * w, -0.15 * h}, {0, -0.45 * h}, {0.35 * w, -0.15 * h}, {0, 0.5 * h}};
}

rt::Obj new_debris_part(int k, rt::Point at, double width) {
  rt::Obj part =
      rt::new_image(std::string(new_year ? "images/ships_NY/part-" : "images/ships/part-") +
                    std::to_string(k) + ".png");
  part->name = "debris";
  if (part->width > 0) part->xScale = part->yScale = width / part->width;
  part->x = at.x;
  part->y = at.y;
  part->rotation = rt::random_int(360);
  part->toBack();
  // Each toBack goes behind the one before, so the order from the back becomes bg, bg2, part.
  for (const rt::Obj& image : {main.bg2, main.bg})
    if (rt::exists(image)) image->toBack();
  return part;
}

void throw_debris_part(const rt::Obj& part, double push_y) {
  // The outline is built from the drawn size, so the part's scale must be final before this call.
  double w = part->width * part->xScale, h = part->height * part->yScale;
  if (rt::add_body(part, {.type = rt::BodyType::dynamic_body,
                          .outline = hull_outline(w, h),
                          .density = 100,
                          .friction = 1000,
                          .bounce = 0}))
    rt::apply_force(part, 0, push_y, part->x, part->y);
}

void drop_debris_part(const rt::Obj& part, double push_y) {
  if (rt::random_int(2) == 1) return throw_debris_part(part, push_y);
  // Nothing here removes the part at the end of the drift; that is left to check_debris, which
  // drops it once it passes the bottom or a side.
  rt::transition_to(part, {.time = 7000.0 + rt::random_int(1000),
                           .x = static_cast<double>(rt::random_int(static_cast<int>(W()))),
                           .y = 1.5 * VH(),
                           .rotation = static_cast<double>(rt::random_int(360))});
}

void start_debris_life(const rt::Obj& part) {
  // The tag must be set before the first check, since check_debris ignores a part without one.
  part->tag = DebrisPart{};
  // The handler is stored in the part itself, so a strong handle here would make the part own
  // itself and never be freed.
  part->touch = [weak = Weak(part)](const rt::TouchEvent& event) {
    rt::Obj self = weak.lock();
    if (self && event.phase == rt::Phase::began) explode_debris(self);
    return false;  // the touch counter still sees the finger: a touch on a part is a touch in
                   // progress
  };
  check_debris(part);
  rt::every_while_exists(part, debris_check_ms, [weak = Weak(part)] {
    if (rt::Obj self = weak.lock()) check_debris(self);
  });
}

}  // namespace vx
