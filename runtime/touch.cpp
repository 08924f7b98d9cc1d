// Touch dispatch: hit testing front to back, claiming, focus and the screen-wide listeners.
#include "runtime/touch.h"

#include <optional>
#include <unordered_map>
#include <vector>

#include "runtime/geometry.h"
#include "runtime/ui.h"

namespace vx::rt {
namespace {

struct Finger {
  double x_start = 0, y_start = 0;
  double x = 0, y = 0;  // where it is now
  Obj focus;
};

struct Touch {
  std::unordered_map<int, Finger> fingers;  // touches in progress
  std::vector<std::pair<ListenerId, TouchListener>> screen;
  ListenerId next_id = 1;
};

Touch& touch_state() {
  static Touch t;
  return t;
}

// unseen_too: a group above receives touches while invisible.
bool hittable(const Object& obj, double alpha, bool unseen_too) {
  if (!obj.exists()) return false;
  if (obj.isHitTestable || unseen_too) return true;
  return obj.isVisible && alpha > 0;
}

// Appends, front to back, every object under the point that has a listener; true when the
// point lies on the object or on anything below it.
bool collect(const Obj& obj, const Affine& parent, double parent_alpha, bool unseen_too, Point p,
             std::vector<Obj>& out) {
  double alpha = parent_alpha * obj->alpha;
  unseen_too = unseen_too || obj->receivesTouchesWhileInvisible;
  if (!hittable(*obj, alpha, unseen_too)) return false;
  Affine m = parent.then(local_affine(*obj));
  Point local = m.inverse().apply(p.x, p.y);
  if (obj->kind() == Kind::container && !point_on(*obj, local)) return false;
  bool hit = false;
  const auto& kids = obj->children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    hit |= collect(*it, m, alpha, unseen_too, p, out);
  hit |= point_on(*obj, local);
  if (hit && obj->touch) out.push_back(obj);
  return hit;
}

std::vector<Obj> candidates_at(const Obj& root, double x, double y) {
  std::vector<Obj> out;
  collect(root, Affine{}, 1, false, {x, y}, out);
  return out;
}

// Calls each listener in turn until one claims the event.
bool offer(const std::vector<Obj>& objects, TouchEvent& event) {
  for (const Obj& obj : objects) {
    if (!obj->exists() || !obj->touch) continue;  // an earlier listener removed it
    event.target = obj;
    TouchListener listener = obj->touch;  // the listener may replace itself
    if (listener(event)) return true;
  }
  return false;
}

void offer_screen(TouchEvent& event) {
  event.target = nullptr;
  auto listeners = touch_state().screen;  // listeners may add or remove listeners
  for (auto& [id, fn] : listeners) fn(event);
}

}  // namespace

ListenerId add_screen_touch_listener(TouchListener listener) {
  Touch& t = touch_state();
  t.screen.emplace_back(t.next_id, std::move(listener));
  return t.next_id++;
}

void remove_screen_touch_listener(ListenerId id) {
  auto& s = touch_state().screen;
  std::erase_if(s, [&](const auto& entry) { return entry.first == id; });
}

void set_focus(const Obj& obj, int touch_id) {
  auto& fingers = touch_state().fingers;
  auto it = fingers.find(touch_id);
  if (it != fingers.end()) it->second.focus = obj;
}

Obj focus_of(int touch_id) {
  auto& fingers = touch_state().fingers;
  auto it = fingers.find(touch_id);
  if (it == fingers.end() || !exists(it->second.focus)) return nullptr;
  return it->second.focus;
}

int touches_in_progress() { return static_cast<int>(touch_state().fingers.size()); }

bool touch_in_progress(int touch_id) { return touch_state().fingers.count(touch_id) != 0; }

std::optional<Point> touch_point(int touch_id) {
  auto& fingers = touch_state().fingers;
  auto it = fingers.find(touch_id);
  if (it == fingers.end()) return std::nullopt;
  return Point{it->second.x, it->second.y};
}

Obj object_at(double x, double y) {
  auto found = candidates_at(stage(), x, y);
  return found.empty() ? nullptr : found.front();
}

void dispatch_touch(Phase phase, double x, double y, int id) {
  Touch& t = touch_state();
  if (phase == Phase::began) t.fingers[id] = Finger{x, y, x, y, nullptr};
  auto it = t.fingers.find(id);
  if (it == t.fingers.end()) return;  // a move or end of a touch that never began
  it->second.x = x;
  it->second.y = y;
  TouchEvent event{phase, x, y, it->second.x_start, it->second.y_start, id, nullptr};
  Obj focus = exists(it->second.focus) ? it->second.focus : nullptr;
  if (phase == Phase::ended || phase == Phase::cancelled) t.fingers.erase(it);

  if (!open_alerts().empty()) {
    offer(candidates_at(alert_layer(), x, y), event);  // modal: nothing else sees it
    return;
  }
  bool claimed = focus ? offer({focus}, event) : offer(candidates_at(stage(), x, y), event);
  if (!claimed) offer_screen(event);
}

void clear_touch() {
  Touch& t = touch_state();
  t.fingers.clear();
  t.screen.clear();
}

const char* phase_name(Phase phase) {
  switch (phase) {
    case Phase::began: return "began";
    case Phase::moved: return "moved";
    case Phase::ended: return "ended";
    case Phase::cancelled: return "cancelled";
  }
  return "";
}

}  // namespace vx::rt
