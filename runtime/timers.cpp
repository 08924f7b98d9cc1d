/*
 * Keeps a heap of due times beside a map of live timers, joined by id and sequence number.
 * Cancelling only touches the map, so heap entries can go stale and are dropped when they reach
 * the top. Scheduling and re-arming both go through arm, whose fresh sequence number lets
 * fire_due_timers tell older entries from those made during its own pass.
 */
#include "runtime/timers.h"

#include <queue>
#include <unordered_map>
#include <vector>

#include "runtime/clock.h"
#include "runtime/display.h"

namespace vx::rt {
namespace {

struct Timer {
  double period = 0;  // 0 for one-shot
  int remaining = 0;  // firings left for counted repeats; 0 means unlimited
  std::uint64_t seq = 0;
  std::function<void()> fn;
};

struct Entry {
  double due;
  std::uint64_t seq;
  TimerId id;
  // With std::greater this puts the smallest due time on top, and on a tie the lower sequence
  // number.
  bool operator>(const Entry& o) const { return due != o.due ? due > o.due : seq > o.seq; }
};

struct Timers {
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
  std::unordered_map<TimerId, Timer> live;
  TimerId next_id = 1;
  std::uint64_t next_seq = 1;
};

Timers& timers() {
  static Timers t;
  return t;
}

void arm(Timers& t, TimerId id, Timer& timer, double due) {
  timer.seq = t.next_seq++;
  t.queue.push({due, timer.seq, id});
}

TimerId schedule(double delay_ms, double period, int iterations, std::function<void()> fn) {
  Timers& t = timers();
  TimerId id = t.next_id++;
  Timer& timer = t.live[id];
  timer.period = period;
  timer.remaining = iterations;
  timer.fn = std::move(fn);
  arm(t, id, timer, now_ms() + (delay_ms > 0 ? delay_ms : 0));
  return id;
}

}  // namespace

TimerId after(double delay_ms, std::function<void()> fn) { return schedule(delay_ms, 0, 1, std::move(fn)); }

TimerId every(double period_ms, std::function<void()> fn, int iterations) {
  // A period below a millisecond would re-arm for ever within one frame.
  double period = period_ms >= 1 ? period_ms : 1;
  return schedule(period, period, iterations, std::move(fn));
}

void cancel(TimerId id) { timers().live.erase(id); }

bool timer_pending(TimerId id) { return timers().live.count(id) != 0; }

namespace {

void call_while_exists(std::weak_ptr<Object> weak, double period_ms, std::function<void()> fn) {
  after(period_ms, [weak = std::move(weak), period_ms, fn = std::move(fn)]() mutable {
    if (!exists(weak.lock())) return;
    fn();
    call_while_exists(std::move(weak), period_ms, std::move(fn));
  });
}

}  // namespace

void every_while_exists(const std::shared_ptr<Object>& obj, double period_ms, std::function<void()> fn) {
  call_while_exists(obj, period_ms, std::move(fn));
}

void fire_due_timers(double now) {
  Timers& t = timers();
  const std::uint64_t pass_start = t.next_seq;
  std::vector<Entry> armed_this_pass;
  while (!t.queue.empty() && t.queue.top().due <= now) {
    Entry e = t.queue.top();
    t.queue.pop();
    auto it = t.live.find(e.id);
    if (it == t.live.end() || it->second.seq != e.seq) continue;  // cancelled or re-armed
    // Set aside rather than pushed back now, or this loop would meet it again at once. With a
    // period of 100, due 1000 and now 1350, this call fires once and the 1100 entry waits for the
    // next call.
    if (e.seq >= pass_start) {
      armed_this_pass.push_back(e);
      continue;
    }
    Timer& timer = it->second;
    bool repeats = timer.period > 0 && timer.remaining != 1;
    // A repeat runs a copy, because the callback may cancel its own timer and so destroy the
    // stored function.
    std::function<void()> fn = repeats ? timer.fn : std::move(timer.fn);
    // Settled before the call, so a callback can cancel its own repeat. A count of 3 goes 3, 2, 1,
    // and the firing at 1 erases the timer.
    if (repeats) {
      if (timer.remaining > 1) --timer.remaining;
      arm(t, e.id, timer, e.due + timer.period);
    } else {
      t.live.erase(it);
    }
    fn();
  }
  for (const Entry& e : armed_this_pass) t.queue.push(e);
}

double next_timer_due() {
  Timers& t = timers();
  while (!t.queue.empty()) {
    const Entry& e = t.queue.top();
    auto it = t.live.find(e.id);
    if (it != t.live.end() && it->second.seq == e.seq) return e.due;
    t.queue.pop();
  }
  return -1;
}

void shift_timers(double ms) {
  Timers& t = timers();
  std::vector<Entry> entries;
  entries.reserve(t.queue.size());
  // Heap keys can't be changed in place, so entries come out and go back; their sequence numbers
  // are kept, so ties stay in order.
  for (; !t.queue.empty(); t.queue.pop()) entries.push_back(t.queue.top());
  for (Entry& e : entries) {
    e.due += ms;
    t.queue.push(e);
  }
}

void clear_timers() {
  Timers& t = timers();
  // Ids keep counting, so an old id can't match a later timer.
  t.live.clear();
  t.queue = {};
}

}  // namespace vx::rt
