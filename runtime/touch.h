// Touch dispatch.
//
// Design decisions:
// - A touch event goes to the topmost object under its point that has a touch listener
//   (children before their group, front to back). A listener that returns true claims it; one
//   that returns false lets it go on to the next object below, and an unclaimed event ends at
//   the screen-wide listeners, which all see it in the order they were added.
// - Invisible objects, fully transparent ones (unless isHitTestable, or inside a group that
//   receivesTouchesWhileInvisible) and anything outside a clipping container's box are not
//   under any point.
// - A touch may be focused on an object between began and ended (set_focus): its events then
//   go to that object alone wherever the finger is, and on to the screen-wide listeners if it
//   does not claim them. Focus ends with the touch's ended or cancelled phase, or when the
//   object is removed.
// - While an alert is open (ui.h), touches reach only the alert.
// - Every touch has an id; several may be in progress at once (multi-touch).
// - Coordinates are content pixels; the event thread only.
#pragma once

#include <functional>
#include <optional>

#include "runtime/display.h"

namespace vx::rt {

enum class Phase { began, moved, ended, cancelled };

struct TouchEvent {
  Phase phase = Phase::began;
  double x = 0, y = 0;            // content coordinates of the finger now
  double xStart = 0, yStart = 0;  // where this touch began
  int id = 1;                     // which finger
  Obj target;                     // the object whose listener is being called; null on screen-wide
};

using ListenerId = int;  // 0 is never a listener

ListenerId add_screen_touch_listener(TouchListener listener);
void remove_screen_touch_listener(ListenerId id);

void set_focus(const Obj& obj, int touch_id);  // nullptr releases the touch
Obj focus_of(int touch_id);
int touches_in_progress();  // began and not yet ended or cancelled
bool touch_in_progress(int touch_id);
// Where the finger of a touch in progress is now; none once it has ended.
std::optional<Point> touch_point(int touch_id);

// Backend side: one raw touch event from the device, the mouse or the driver.
void dispatch_touch(Phase phase, double x, double y, int id);
// The topmost object under the point that has a touch listener, or nullptr (driver, tests).
Obj object_at(double x, double y);
void clear_touch();

const char* phase_name(Phase phase);  // "began", "moved", "ended", "cancelled"

}  // namespace vx::rt
