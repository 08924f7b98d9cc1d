// The swipe trail: a screen-wide touch listener that sees every touch nobody claimed (the
// bottom panel claims its own). Battery economy (`main.lowgraphic`) switches it off.
#include "screen/swipe_trail.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/core.h"
#include "runtime/touch.h"
#include "runtime/tween.h"

namespace vx {

namespace {

// Where the trail last drew to; small moves add up until they pass the lower bound.
std::optional<rt::Point> last_point;

void draw_stroke(rt::Point from, rt::Point to, rt::Color colour, double width, double ms) {
  rt::Obj line = rt::new_line(from.x, from.y, to.x, to.y);
  line->stroke = colour;
  line->strokeWidth = width;
  rt::transition_then_remove(line, {.time = ms, .strokeWidth = 1.0});
}

void draw_trail(rt::Point from, rt::Point to) {
  double m = std::min(W(), H());
  bool shinobi = main.achievShinobi;
  rt::Color outer = shinobi ? rt::Color{0, 0, 0} : rt::Color{1, 0, 0};
  draw_stroke(from, to, outer, m / (shinobi ? 15 : 30) * size_coeff, 150);
  draw_stroke(from, to, rt::Color{1, 1, 1}, m / (shinobi ? 35 : 70) * size_coeff, 75);
}

void on_move(rt::Point now) {
  if (main.lowgraphic || !last_point) return;
  double m = std::min(W(), H());
  double dx = std::fabs(now.x - last_point->x);
  double dy = std::fabs(now.y - last_point->y);
  bool within = dx < m / 3 && dy < m / 3;
  bool long_enough = dx > m / 10 || dy > m / 10;
  if (!within || !long_enough) return;
  draw_trail(*last_point, now);
  last_point = now;
}

bool on_screen_touch(const rt::TouchEvent& event) {
  if (event.phase == rt::Phase::began) last_point = rt::Point{event.x, event.y};
  if (event.phase == rt::Phase::moved) on_move({event.x, event.y});
  return false;
}

}  // namespace

void start_swipe_trail() { rt::add_screen_touch_listener(on_screen_touch); }

void reset_swipe_trail() { last_point.reset(); }

}  // namespace vx
