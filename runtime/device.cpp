// Screen size, orientation, device events and their listeners.
#include "runtime/device.h"

#include <utility>
#include <vector>

#include "runtime/clock.h"
#include "runtime/timers.h"
#include "runtime/tween.h"

namespace vx::rt {
namespace {

template <typename Fn>
struct Listeners {
  std::vector<std::pair<DeviceListenerId, Fn>> list;

  template <typename... Args>
  void call(Args... args) {
    auto copy = list;  // a listener may add or remove listeners
    // Runs over the copy: a listener removed during the call still runs this once, and one added
    // waits for the next event.
    for (auto& [id, fn] : copy) fn(args...);
  }
};

// Assigning a fresh one, as clear_device() does, resets everything at once, listeners and ids
// included.
struct Device {
  double width = 540, height = 960;
  std::string orientation = "portrait";
  bool suspended = false;
  double suspended_at = 0;
  // One counter serves all the lists, so an id names a single listener across the kinds of event.
  DeviceListenerId next_id = 1;
  Listeners<std::function<void(const std::string&)>> orientation_listeners;
  Listeners<std::function<void(double, double, double)>> accelerometer;
  Listeners<std::function<void()>> suspend, resume, frame;
};

Device& device() {
  static Device d;
  return d;
}

template <typename L, typename Fn>
DeviceListenerId add(L& listeners, Fn fn) {
  DeviceListenerId id = device().next_id++;
  listeners.list.emplace_back(id, std::move(fn));
  return id;
}

template <typename L>
void drop(L& listeners, DeviceListenerId id) {
  std::erase_if(listeners.list, [&](const auto& entry) { return entry.first == id; });
}

}  // namespace

double screen_width() { return device().width; }
double screen_height() { return device().height; }
double visible_height() { return device().height; }
const std::string& orientation() { return device().orientation; }

bool is_portrait_name(const std::string& name) { return name == "portrait" || name == "portraitUpsideDown"; }
bool is_landscape_name(const std::string& name) { return name == "landscapeLeft" || name == "landscapeRight"; }

DeviceListenerId on_orientation(std::function<void(const std::string&)> fn) {
  return add(device().orientation_listeners, std::move(fn));
}
DeviceListenerId on_accelerometer(std::function<void(double, double, double)> fn) {
  return add(device().accelerometer, std::move(fn));
}
DeviceListenerId on_suspend(std::function<void()> fn) { return add(device().suspend, std::move(fn)); }
DeviceListenerId on_resume(std::function<void()> fn) { return add(device().resume, std::move(fn)); }
DeviceListenerId on_frame(std::function<void()> fn) { return add(device().frame, std::move(fn)); }

// Tries each list, since the id does not tell its kind; an unknown id changes nothing.
void remove_device_listener(DeviceListenerId id) {
  Device& d = device();
  drop(d.orientation_listeners, id);
  drop(d.accelerometer, id);
  drop(d.suspend, id);
  drop(d.resume, id);
  drop(d.frame, id);
}

bool is_suspended() { return device().suspended; }

// Sets the sides only; no orientation change and no listener call follow.
void set_screen_size(double width, double height) {
  Device& d = device();
  d.width = width;
  d.height = height;
}

void emit_orientation(const std::string& name) {
  Device& d = device();
  // The screen keeps its shape for face up and down; a real turn swaps the sides.
  bool turning = (is_portrait_name(name) && d.width > d.height) || (is_landscape_name(name) && d.height > d.width);
  // From 540x960, landscapeLeft gives 960x540; landscapeRight after it finds the sides already
  // right and swaps nothing.
  if (turning) std::swap(d.width, d.height);
  d.orientation = name;
  d.orientation_listeners.call(name);
}

void emit_accelerometer(double gx, double gy, double gz) { device().accelerometer.call(gx, gy, gz); }

void emit_suspend() {
  Device& d = device();
  // A repeated suspend keeps the first suspended_at, so the gap covers the whole pause.
  if (d.suspended) return;
  d.suspended = true;
  d.suspended_at = now_ms();
  d.suspend.call();
}

void emit_resume() {
  Device& d = device();
  if (!d.suspended) return;
  d.suspended = false;
  // Loop time runs on while suspended: stopped at 1000 ms and resumed at 4000 ms, timers and
  // tweens move 3000 ms later. This precedes the listeners, so timers they start are not shifted
  // too.
  double gap = now_ms() - d.suspended_at;
  shift_timers(gap);
  shift_tweens(gap);
  d.resume.call();
}

void emit_frame() { device().frame.call(); }

// Ids start again at 1, so ids kept from before must not be used to remove listeners afterwards.
void clear_device() { device() = Device{}; }

}  // namespace vx::rt
