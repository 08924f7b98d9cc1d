// The game's one explosion routine, shared by the fleet, the flagship's debris and the enemies,
// and the life of a debris part.
//
// Owns nothing lasting: each explosion's three images live in the effects layer until their
// animation ends; each debris part carries its life points in its tag and checks itself once a
// second.
#include <memory>

#include "core/core.h"
#include "fleet/fleet.h"
#include "runtime/random.h"
#include "runtime/timers.h"
#include "runtime/touch.h"
#include "runtime/tween.h"
#include "screen/hud.h"
#include "screen/settings.h"

namespace vx {

namespace {

using Weak = std::weak_ptr<rt::Object>;

constexpr int debris_life = 7;
constexpr double debris_check_ms = 1000;

// One growing, fading, drifting image of an explosion, `from` to `to` wide.
void blast_image(int n, double x, double y, double from, double to, double ms, double drift) {
  rt::Obj image = rt::new_image("images/explosions/" + std::to_string(n) + ".png", effects_layer);
  image->x = x;
  image->y = y;
  double own = image->width > 0 ? image->width : 1;
  image->xScale = image->yScale = from / own;
  Weak weak = image;
  rt::transition_to(image, {.time = ms,
                            .y = y + drift,
                            .xScale = to / own,
                            .yScale = to / own,
                            .alpha = 0.0,
                            .on_complete = [weak] {
                              if (rt::Obj done = weak.lock()) done->removeSelf();
                            }});
}

// What a debris part carries: its life points.
struct DebrisPart {
  int hp = debris_life;
};

void explode_debris(const rt::Obj& part) {
  double width = part->width * part->xScale;
  create_explosion(part->x, part->y, 2 * width);
  part->removeSelf();
}

void check_debris(const Weak& weak) {
  rt::Obj part = weak.lock();
  if (!rt::exists(part)) return;
  auto* life = std::any_cast<DebrisPart>(&part->tag);
  if (!life) return;
  if (part->x > W() || part->x < 0 || part->y > VH()) {
    part->removeSelf();  // left the screen: no explosion
    return;
  }
  if (--life->hp <= 0) return explode_debris(part);
  rt::after(debris_check_ms, [weak] { check_debris(weak); });
}

}  // namespace

void create_explosion(double x, double y, double size, bool long_blast, bool downward) {
  if (main.lowgraphic || !rt::exists(effects_layer)) return;
  play_sound_through(AudioGate::music, main.sounds.blast[rt::random_int(4) - 1]);
  double longer = long_blast ? 500 : 0;
  double drift = (downward ? 0.05 : -0.05) * VH();
  blast_image(rt::random_int(3), x, y, size / 5, 2 * size, 500 + longer, drift);
  blast_image(3 + rt::random_int(3), x, y, size / 3, size, 300 + longer, drift);
  blast_image(7, x, y, size / 5, size, 700 + longer, drift);
  bring_battle_to_front();
}

std::vector<rt::Point> hull_outline(double w, double h) {
  return {{-0.35 * w, -0.15 * h}, {0, -0.45 * h}, {0.35 * w, -0.15 * h}, {0, 0.5 * h}};
}

void start_debris_life(const rt::Obj& part) {
  part->tag = DebrisPart{};
  part->touch = [weak = Weak(part)](const rt::TouchEvent& event) {
    rt::Obj self = weak.lock();
    if (self && event.phase == rt::Phase::began) explode_debris(self);
    return false;  // the touch counter still sees the finger: a touch on a part is a touch in progress
  };
  check_debris(part);
}

void bring_battle_to_front() {
  for (const rt::Obj& layer : {main.player_ship, enemy_layer, overlay_layer, bottom_panel})
    if (rt::exists(layer)) layer->toFront();
}

}  // namespace vx
