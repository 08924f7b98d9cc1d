// The background: owns `main.bg`, `main.bg2` and `main.bg_id`.
#include "screen/background.h"

#include <cmath>

#include "core/core.h"
#include "runtime/device.h"
#include "runtime/timers.h"
#include "runtime/tween.h"

namespace vx {

namespace {

constexpr double fade_ms = 300;

// The running scroll of each image. A new cycle cancels them first: a scroll ending in the same
// frame would otherwise put its image back at its old target after the cycle has reset it.
struct Scroll {
  rt::TweenId bg = 0;
  rt::TweenId bg2 = 0;
} scroll;

bool portrait() { return rt::is_portrait_name(rt::orientation()); }

void fade_out_and_remove(const rt::Obj& image) {
  if (!rt::exists(image)) return;
  rt::transition_then_remove(image, {.time = fade_ms, .alpha = 0.0});
}

// Scaled so that the image spans the screen's width (its height once turned in landscape).
void set_up_bg_image(const rt::Obj& image, bool mirrored) {
  double across = portrait() ? W() : H();
  double scale = image->width > 0 ? across / image->width * 1.1 : 1;
  image->xScale = mirrored ? -scale : scale;
  image->yScale = scale;
  image->rotation = portrait() ? 0 : 90;
  image->alpha = 0;
}

// The image's height on screen: its width once it is turned in landscape.
double screen_height_of(const rt::Object& image) {
  return image.rotation == 90 ? image.width * std::fabs(image.xScale)
                              : image.height * std::fabs(image.yScale);
}

}  // namespace

int bg_level(double r) {
  if (r > 0.01) return 5;  // a conquered universe (r of 1 or more) included
  if (r > 0.00001) return 4;
  if (r > 1e-12) return 3;
  if (r > 1e-19) return 2;
  return 1;
}

std::string bg_image_set() {
  if (switch_to_subuniverse) return "d";
  if (new_year) return "ny";
  if (dark_energy_count() > 4) return "3";
  if (dark_energy_count() > 0) return "1";
  return "";
}

std::string bg_image_path() {
  return "images/bg-" + bg_image_set() +
         std::to_string(bg_level(main.energyNumberEver / main.universSize)) + ".jpg";
}

void bg_init() {
  main.bg_id += 1;
  fade_out_and_remove(main.bg);
  fade_out_and_remove(main.bg2);

  std::string path = bg_image_path();
  main.bg = rt::new_image(path);
  main.bg2 = rt::new_image(path);
  set_up_bg_image(main.bg, false);
  set_up_bg_image(main.bg2, !portrait());

  main.bg->x = main.bg2->x = W() / 2;
  main.bg->y = VH() / 2;
  main.bg2->y = VH() / 2 - screen_height_of(*main.bg);
  for (const rt::Obj& image : {main.bg, main.bg2}) {
    rt::transition_to(image, {.time = fade_ms, .alpha = 1.0});
    image->toBack();
  }
  repeat_bg(main.bg_id);
}

void reset_background() { scroll = {}; }

void repeat_bg(int id) {
  if (id != main.bg_id || !rt::exists(main.bg) || !rt::exists(main.bg2)) return;
  if (!portrait()) {
    main.bg->xScale = -main.bg->xScale;
    main.bg2->xScale = -main.bg2->xScale;
  }
  double middle = VH() / 2;
  double height = screen_height_of(*main.bg);
  rt::cancel_tween(scroll.bg);
  rt::cancel_tween(scroll.bg2);
  main.bg->y = middle;
  main.bg2->y = middle - height;
  scroll.bg = rt::transition_to(main.bg, {.time = bg_scroll_ms, .y = middle + height});
  scroll.bg2 = rt::transition_to(main.bg2, {.time = bg_scroll_ms, .y = middle});
  rt::after(bg_scroll_ms, [id] { repeat_bg(id); });
}

}  // namespace vx
