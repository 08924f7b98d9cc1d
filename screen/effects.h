// Shot effects, explosions and debris: what every shooter of the game draws with — the flagship,
// the fleet, and the turrets, bombs and enemies to come. Each effect is one function whose
// parameters carry what differs between shooters (layer, place, size, target, colours, timings);
// the numbers of each shooter stay with the shooter.
//
// Design decisions:
// - A null layer is the stage: the effect is made on top of everything. Explosions always go to
//   the effects layer (hud.h), which a reset or a sub-universe switch may replace at any moment.
// - Effects own nothing lasting: each image or line removes itself when its animation ends, and
//   every delayed step works through a handle that knows when its object was removed.
// - Shot sounds pass the effects gate, explosion sounds the music gate (settings.h); neither plays
//   while sound is off.
// - Debris parts lie on the stage behind everything but the background, so that they can fall
//   onto the fleet ships' static hulls; each carries its life points in its tag.
// - Everything runs on the event thread.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "runtime/display.h"

namespace vx {

// ---- How a shot looks --------------------------------------------------------------------------

enum class ShotExtra { none, spark, shot, lightning, second_shot, third_shot };

inline constexpr int shot_sound_5_or_6 = -1;  // collection sound 5 or 6 at random

// The look of the shots of a range of shooter numbers (ship indices, tiers).
struct ShotLook {
  int from, to;                    // shooter numbers, both included
  bool beams_shown;                // whether the beams show at all
  std::optional<rt::Color> outer;  // the outer (main) beam; empty keeps the beam's own colour
  std::optional<rt::Color> inner;  // the inner (core) beam
  ShotExtra extra;                 // the extra effect of the shot
  int sound;                       // collection sound 1..7, shot_sound_5_or_6, or 0 for none
};

// The row of `looks` that holds `number`, or null when none does.
const ShotLook* find_shot_look(std::span<const ShotLook> looks, int number);
// A shot sound through the effects gate; 0 plays nothing.
void play_shot_sound(int sound);

// ---- Shots -------------------------------------------------------------------------------------

// Where a shot starts: the layer it is drawn in (null: the stage), the point in that layer, and the
// shooter's drawn height h, which sizes the extras.
struct ShotOrigin {
  rt::Obj layer;
  rt::Point at;
  double h;
};

// A straight beam `width` thick at opacity `alpha` in `layer`, removed after life_ms.
rt::Obj beam(const rt::Obj& layer, rt::Point from, rt::Point to, double width, double alpha,
             double life_ms = 100);
// "images/spark.png", 0.95 h high, turned at random and transparent: in 500 ms (out-quad) it turns
// opaque, shrinks to 0.25 h and rises by `rise`; then in 500 ms (in-out-quad) it flies to
// y = −0.25 VH and is removed.
void spark(const ShotOrigin& origin, double rise);
// "images/shot.png", 0.35 h high and turned by `rotation`, flies to `to` in 1000 ms (in-out-quad)
// and is removed.
void plasma_shot(const ShotOrigin& origin, rt::Point to, double rotation = 0);
// Ten white segments chained upward; segment i (1..10) ends at
// (x − h/20 × i + random(1..h × i / 10), y − step × i), starts `width` thick and thins to 1 over
// ms_per_segment × i, then is removed.
void lightning(const ShotOrigin& origin, double step, double width, double ms_per_segment);
// "images/shot2.png", 0.35 h high, k = 5 − random(1..9), turned by 22.5 × k: over 1000 ms it falls
// back to y = −0.15 VH (in-quad) while it swings out to x = centre_x + 0.15 W × k and turns
// straight (out-quad); then it is removed.
void second_shot(const ShotOrigin& origin, double centre_x);
// "images/shot3.png", 0.35 h high, at x = centre_x + 0.03 W × (15 − random(1..30)) with a flash
// there that grows in 200 ms and fades out after 100 ms; the shot flies to y = −0.25 VH in 1000 ms
// (in-out-quad). Both are removed.
void third_shot(const ShotOrigin& origin, double centre_x);

// ---- Explosions --------------------------------------------------------------------------------

// One explosion at (x, y) of the effects layer: a blast sound and three growing, fading images.
// `long_blast` adds 500 ms to each; `downward` lets them drift down instead of up. Nothing at all
// in battery economy.
void create_explosion(double x, double y, double size, bool long_blast = false,
                      bool downward = false);

// ---- Debris ------------------------------------------------------------------------------------

// The hull every physics body of the effects uses, for an object drawn w x h.
std::vector<rt::Point> hull_outline(double w, double h);
// Debris picture k (1..8, the new-year set in new-year mode) named "debris", `width` wide at `at`
// on the stage behind everything but the background, turned at random.
rt::Obj new_debris_part(int k, rt::Point at, double width);
// A dynamic hull (density 100, friction 1000, bounce 0) pushed by (0, push_y) at the part's place.
void throw_debris_part(const rt::Obj& part, double push_y);
// Half the time thrown with push_y; otherwise a 7 to 8 s drift to a random x at y = 1.5 VH while
// it turns at random.
void drop_debris_part(const rt::Obj& part, double push_y);
// A debris part's life: 7 points, one lost now and every second; at 0 it explodes. It goes
// without a trace once it leaves the screen, and explodes at once when touched; the touch is not
// claimed, so the touch counter still sees that finger.
void start_debris_life(const rt::Obj& part);

}  // namespace vx
