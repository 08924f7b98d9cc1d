// Running tweens, advanced once per frame. Completions are called after every tween has moved,
// so a completion that starts or cancels tweens never disturbs the pass in progress.
#include "runtime/tween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/clock.h"

namespace vx::rt {
namespace {

using Field = std::optional<double> Tween::*;
using Prop = double Object::*;

// Pairs a Tween target with the Object property it drives, so one loop can serve them all.
struct Channel {
  Field target;
  Prop prop;
};

// A new tweened property needs a row here; Running::from is sized and indexed by this table.
constexpr Channel channels[] = {
    {&Tween::x, &Object::x},         {&Tween::y, &Object::y},
    {&Tween::xScale, &Object::xScale}, {&Tween::yScale, &Object::yScale},
    {&Tween::rotation, &Object::rotation}, {&Tween::alpha, &Object::alpha},
    {&Tween::width, &Object::width}, {&Tween::height, &Object::height},
    {&Tween::strokeWidth, &Object::strokeWidth},
};
constexpr int channel_count = sizeof(channels) / sizeof(channels[0]);

// Cancelling only sets the flag; the next update_tweens drops the entry, and until then
// tween_running and tween_count leave it out.
struct Running {
  TweenId id;
  Obj target;
  Tween spec;
  double start_ms;
  bool started = false;
  bool cancelled = false;
  double from[channel_count] = {};
};

// Keeps the id and target so that cancel_tween and cancel_tweens_of can still stop a callback
// after its tween has left the list.
struct Completion {
  TweenId id;
  Obj target;
  std::function<void()> fn;
  bool cancelled = false;
};

struct Tweens {
  std::vector<Running> list;
  std::vector<Completion> completing;  // ended this pass, completions not yet called
  TweenId next_id = 1;
};

Tweens& tweens() {
  static Tweens t;
  return t;
}

void capture_start(Running& r) {
  r.started = true;
  for (int i = 0; i < channel_count; ++i)
    if (r.spec.*channels[i].target) r.from[i] = (*r.target).*channels[i].prop;
}

void apply(Running& r, double fraction) {
  for (int i = 0; i < channel_count; ++i) {
    const auto& to = r.spec.*channels[i].target;
    // Computed from the captured start, not the current value, so steps don't accumulate: 10 to 30
    // at 0.25 gives 15.
    if (to) (*r.target).*channels[i].prop = r.from[i] + (*to - r.from[i]) * fraction;
  }
}

// Moves one tween; true when it has ended (completed, cancelled or its object removed).
bool advance(Running& r, double now, std::vector<Completion>& completed) {
  if (r.cancelled || !r.target->exists()) return true;
  if (now < r.start_ms) return false;
  if (!r.started) capture_start(r);
  // Started at 1000 with a time of 500, now 1125 gives 0.25. A time of zero or less gives 1, so
  // the tween ends on its first update once the delay is over.
  double t = r.spec.time > 0 ? (now - r.start_ms) / r.spec.time : 1;
  if (t < 1) {
    apply(r, ease(r.spec.easing, t));
    return false;
  }
  apply(r, 1);
  if (r.spec.on_complete) completed.push_back({r.id, r.target, std::move(r.spec.on_complete)});
  return true;
}

}  // namespace

double ease(Easing easing, double t) {
  t = std::clamp(t, 0.0, 1.0);
  switch (easing) {
    case Easing::linear: return t;
    case Easing::inQuad: return t * t;
    case Easing::outQuad: return t * (2 - t);
    case Easing::inOutQuad: return t < 0.5 ? 2 * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) / 2;
    // The formula alone gives 2^-10 at 0, so that end is pinned; outExpo does the same at 1.
    case Easing::inExpo: return t == 0 ? 0 : std::pow(2, 10 * t - 10);
    case Easing::outExpo: return t == 1 ? 1 : 1 - std::pow(2, -10 * t);
  }
  return t;
}

TweenId transition_to(const Obj& obj, Tween tween) {
  if (!exists(obj)) return 0;
  Tweens& ts = tweens();
  Running r{ts.next_id++, obj, std::move(tween), 0};
  // A negative delay counts as none.
  r.start_ms = now_ms() + std::max(0.0, r.spec.delay);
  ts.list.push_back(std::move(r));
  return ts.list.back().id;
}

TweenId transition_then_remove(const Obj& obj, Tween tween) {
  // Held weakly, so the callback does not itself keep the object alive.
  tween.on_complete = [weak = std::weak_ptr<Object>(obj), then = std::move(tween.on_complete)] {
    if (then) then();
    if (Obj done = weak.lock()) done->removeSelf();
  };
  return transition_to(obj, std::move(tween));
}

void cancel_tween(TweenId id) {
  Tweens& ts = tweens();
  for (Running& r : ts.list)
    if (r.id == id) r.cancelled = true;
  for (Completion& c : ts.completing)
    if (c.id == id) c.cancelled = true;
}

void cancel_tweens_of(const Object& obj) {
  Tweens& ts = tweens();
  for (Running& r : ts.list)
    if (r.target.get() == &obj) r.cancelled = true;
  for (Completion& c : ts.completing)
    if (c.target.get() == &obj) c.cancelled = true;
}

bool tween_running(TweenId id) {
  for (const Running& r : tweens().list)
    if (r.id == id) return !r.cancelled && r.target->exists();
  return false;
}

int tween_count() {
  int n = 0;
  for (const Running& r : tweens().list) n += !r.cancelled && r.target->exists();
  return n;
}

void update_tweens(double now) {
  Tweens& ts = tweens();
  std::vector<Completion> completed;
  size_t kept = 0;
  for (size_t i = 0; i < ts.list.size(); ++i) {
    if (advance(ts.list[i], now, completed)) continue;
    // Compacts in place and keeps the order, so when two running tweens move one property, the
    // later made wins.
    if (kept != i) ts.list[kept] = std::move(ts.list[i]);
    ++kept;
  }
  ts.list.erase(ts.list.begin() + static_cast<std::ptrdiff_t>(kept), ts.list.end());
  // Moved to shared state so that cancels made by a callback reach the ones still waiting.
  ts.completing = std::move(completed);
  // An earlier completion of this pass may remove an object or cancel a tween of a later one.
  for (size_t i = 0; i < ts.completing.size(); ++i) {
    if (ts.completing[i].cancelled || !ts.completing[i].target->exists()) continue;
    // Taken out first, as the callback may call clear_tweens and destroy the entry.
    auto fn = std::move(ts.completing[i].fn);
    fn();
  }
  ts.completing.clear();
}

void shift_tweens(double ms) {
  // Progress is measured from start_ms, so moving it by the pause keeps the fraction: start 1000
  // at 1125 and start 1300 at 1425 are both 125 ms in.
  for (Running& r : tweens().list) r.start_ms += ms;
}

void clear_tweens() {
  tweens().list.clear();
  tweens().completing.clear();
}

}  // namespace vx::rt
