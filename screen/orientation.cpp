// Orientation and tilt: the landscape flag, the tilt weights, the parallax and the re-layout.
#include "screen/orientation.h"

#include "core/core.h"
#include "core/driver_paths.h"
#include "runtime/console.h"
#include "runtime/device.h"
#include "runtime/display.h"
#include "runtime/timers.h"
#include "runtime/tween.h"
#include "screen/background.h"
#include "screen/bottom_panel.h"
#include "screen/flagship.h"
#include "screen/hud.h"
#include "screen/side_buttons.h"

namespace vx {

bool is_landscape = false;
TiltWeights tilt_weights;

namespace {

struct OrientationRow {
  const char* name;
  bool landscape;
  TiltWeights weights;
};

const OrientationRow orientations[] = {
    {"portrait", false, {1, 0}},
    {"portraitUpsideDown", false, {-1, 0}},
    {"landscapeLeft", true, {0, 1}},
    {"landscapeRight", true, {0, -1}},
};

const OrientationRow* orientation_row(const std::string& name) {
  for (const OrientationRow& row : orientations)
    if (name == row.name) return &row;
  return nullptr;
}

void set_x(const rt::Obj& obj, double x) {
  if (rt::exists(obj)) obj->x = x;
}

// The conquest bar's parts move together so the fill stays inside its frame.
void centre_conquest_bar() {
  rt::Obj frame = rt::find_named("zahvat");
  if (!frame) return;
  double dx = W() / 2 - frame->x;
  for (const char* part : {"zahvat", "zahvatProgress"})
    if (rt::Obj obj = rt::find_named(part)) rt::transition_to(obj, {.x = obj->x + dx});
  if (rt::Obj caption = rt::find_named("zahvat_caption")) rt::transition_to(caption, {.x = W() / 2});
}

void centre_chat_panel() {
  rt::Obj chat = rt::find_named("chat_panel");
  if (!chat) return;
  rt::transition_to(chat, {.x = W() / 2, .y = 0.875 * VH(), .width = W(), .height = 0.25 * VH()});
}

// Tweened with the platform's default duration and easing.
void move_hud() {
  centre_conquest_bar();
  if (rt::exists(energy_caption.text) && rt::exists(eps_caption.text)) {
    const rt::Obj& energy = energy_caption.text;
    const rt::Obj& eps = eps_caption.text;
    rt::transition_to(eps, {.x = W() / 2, .y = energy->y + energy->height / 2 + eps->height / 2});
    rt::transition_to(energy, {.x = W() / 2});
  }
  centre_chat_panel();
  // The power caption keeps its place on the turned screen; left where portrait put it, it would
  // sit below a landscape screen's edge.
  if (rt::exists(power_caption)) rt::transition_to(power_caption, {.x = W() / 4, .y = 0.675 * VH()});
  if (rt::exists(main.player_ship)) rt::transition_to(main.player_ship, {.x = W() / 2, .y = H() / 2});
}

}  // namespace

void take_orientation(const std::string& name) {
  const OrientationRow* row = orientation_row(name);
  if (!row) return;  // face up, face down and anything unknown keep what was there
  is_landscape = row->landscape;
  tilt_weights = row->weights;
}

void tilt_parallax(double gx, double gy) {
  double t = gx * tilt_weights.wx + gy * tilt_weights.wy;
  set_x(main.bg, W() * (0.5 - 0.05 * t));
  set_x(main.bg2, W() * (0.5 - 0.05 * t));
  set_x(effects_layer, -0.15 * W() * t);
  set_x(laser_group, W() * (0.5 + 0.15 * t));
  set_x(main.player_ship, W() * (0.5 + 0.15 * t));
  set_x(enemy_layer, 0.2 * W() * t);
}

void relayout_screen(const std::string& name) {
  rt::console("Current orientation: " + name);
  set_x(laser_group, W() / 2);
  take_orientation(name);
  bg_init();
  move_hud();
  update_side_buttons();
  empty_bottom_panel();
}

void reset_orientation() {
  is_landscape = false;
  tilt_weights = {};
}

void take_first_orientation_flag() {
  is_landscape = rt::is_landscape_name(rt::orientation());
  tilt_weights = {};
}

void start_orientation_handling() {
  take_orientation(rt::orientation());
  rt::on_accelerometer([](double gx, double gy, double) { tilt_parallax(gx, gy); });
  rt::on_orientation(relayout_screen);
  rt::after(1000, [] { relayout_screen(rt::orientation()); });
  register_global("is_landscape", is_landscape, Access::read_only);
}

}  // namespace vx
