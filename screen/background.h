// The scrolling background: two copies of one image, `main.bg` and `main.bg2`, sliding down by
// one image height every 25 s. Its picture follows the conquest of the universe, the dark
// energy held, the new-year mode and the sub-universe mode, judged at each rebuild.
#pragma once

#include <string>

namespace vx {

inline constexpr double bg_scroll_ms = 25000;

// The level 1..5 of the background for a conquest ratio energyNumberEver / universSize.
int bg_level(double conquest_ratio);
// The image set: "", "1", "3", "ny" or "d".
std::string bg_image_set();
// "images/bg-" + image set + level + ".jpg" for the live state.
std::string bg_image_path();

// Rebuilds the background: a new generation (`main.bg_id`) fades in and starts scrolling; the
// old images fade out.
void bg_init();
// One 25 s scrolling cycle of generation id; older generations stop here.
void repeat_bg(int id);
// Forgets the running scrolls.
void reset_background();

}  // namespace vx
