/*
 * A mutex-guarded queue of callbacks and a counter of outside work share one Inbox, made on first
 * use. Producers push under the lock and run_posted drains the queue, while the two waits sleep on
 * the condition variable until external_work_finished brings the counter down to zero.
 */
#include "runtime/loop.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace vx::rt {
namespace {

struct Inbox {
  std::mutex mutex;
  std::condition_variable idle;
  std::vector<std::function<void()>> posted;
  int pending_external = 0;
  bool answers_late = false;  // a frame's wait ran out; ends once nothing is pending
};

Inbox& inbox() {
  static Inbox box;
  return box;
}

}  // namespace

void post(std::function<void()> fn) {
  Inbox& box = inbox();
  std::lock_guard lock(box.mutex);
  box.posted.push_back(std::move(fn));
}

void run_posted() {
  std::vector<std::function<void()>> batch;
  {
    Inbox& box = inbox();
    std::lock_guard lock(box.mutex);
    batch.swap(box.posted);
  }
  // The mutex is already released here, so a callback may call post() itself without deadlock;
  // what it adds lands in the swapped-in empty vector.
  for (auto& fn : batch) fn();
}

void external_work_started() {
  Inbox& box = inbox();
  std::lock_guard lock(box.mutex);
  ++box.pending_external;
}

void external_work_finished() {
  Inbox& box = inbox();
  {
    std::lock_guard lock(box.mutex);
    if (--box.pending_external <= 0) box.answers_late = false;
  }
  box.idle.notify_all();
}

bool wait_external_idle(double timeout_s) {
  Inbox& box = inbox();
  std::unique_lock lock(box.mutex);
  return box.idle.wait_for(lock, std::chrono::duration<double>(timeout_s),
                           [&] { return box.pending_external <= 0; });
}

bool wait_external_answers(double timeout_s) {
  Inbox& box = inbox();
  std::unique_lock lock(box.mutex);
  if (box.answers_late) return true;
  if (box.idle.wait_for(lock, std::chrono::duration<double>(timeout_s),
                        [&] { return box.pending_external <= 0; }))
    return true;
  // Set under the same lock that external_work_finished takes to clear it, so the flag cannot
  // outlive the last pending piece.
  box.answers_late = true;
  return false;
}

}  // namespace vx::rt
