// What a destroyed enemy leaves: a dropped craft item, counted at once, and stars, each flying
// to its counter on the left of the screen. The flights are drawn on top of everything, in
// screen coordinates, and own nothing once they have faded.
#include <algorithm>

#include "enemies/enemies.h"
#include "runtime/tween.h"

namespace vx {

namespace {

constexpr const char* star_picture = "images/enemy/star.png";

struct Flight {
  const char* name;  // what the driver's tree calls it
  std::string path;
  rt::Point from, to;  // content coordinates
  double width;
  double delay_ms;
  rt::Easing easing;
};

// Flies, shrinking to half, then fades out in 300 ms and goes; then on_arrival runs.
void fly(const Flight& flight, std::function<void()> on_arrival) {
  rt::Obj picture = rt::new_image(flight.path);
  picture->name = flight.name;
  picture->x = flight.from.x;
  picture->y = flight.from.y;
  double scale = picture->width > 0 ? flight.width / picture->width : 1;
  picture->xScale = picture->yScale = scale;
  Weak weak = picture;
  auto fade = [weak, on_arrival = std::move(on_arrival)] {
    if (rt::Obj live = weak.lock())
      rt::transition_then_remove(live, {.time = 300, .alpha = 0.0, .on_complete = on_arrival});
  };
  rt::transition_to(picture, {.time = 1000,
                              .delay = flight.delay_ms,
                              .easing = flight.easing,
                              .x = flight.to.x,
                              .y = flight.to.y,
                              .xScale = scale / 2,
                              .yScale = scale / 2,
                              .on_complete = fade});
}

}  // namespace

void item_flight(const CraftItem& item, rt::Point at, double width, double delay_ms,
                 std::function<void()> on_arrival) {
  fly({"drop_flight",
       item.imageName,
       at,
       {0.05 * W(), 0.51 * VH()},
       width,
       delay_ms,
       rt::Easing::inOutQuad},
      std::move(on_arrival));
}

void drop_item(CraftItem& item, rt::Point at, double width) {
  item.count += 1;
  item_flight(item, at, width);
}

void star_flights(rt::Point at, int count) {
  double width = 0.15 * std::min(H(), W()) * size_coeff;
  for (int j = 1; j <= count; ++j)
    fly({"star_flight",
         star_picture,
         at,
         {0.05 * W(), 0.45 * VH()},
         width,
         200.0 * j,
         rt::Easing::linear},
        nullptr);
}

}  // namespace vx
