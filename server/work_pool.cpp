#include "work_pool.h"

namespace vx::server {

WorkPool::WorkPool(int threads, std::size_t queue_limit, const std::string& db_url,
                   const DbSettings& settings)
    : queue_limit_(queue_limit), awake_(threads) {
  for (int i = 0; i < threads; ++i) connections_.push_back(open_db(db_url, settings));
  for (auto& db : connections_) threads_.emplace_back([this, &db] { work(*db); });
}

WorkPool::~WorkPool() { stop(); }

// A sleeping worker is woken only when the awake ones have more queued than they can take
// next; waking one per job costs a context switch each and, on few cores, halves throughput.
bool WorkPool::submit(Job job) {
  bool wake;
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || queue_.size() >= queue_limit_) return false;
    queue_.push_back(std::move(job));
    wake = queue_.size() > awake_;
  }
  if (wake) ready_.notify_one();
  return true;
}

void WorkPool::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (auto& t : threads_) {
    if (t.joinable()) t.join();
  }
}

void WorkPool::work(Db& db) {
  std::unique_lock lock(mutex_);
  for (;;) {
    while (queue_.empty() && !stopping_) {
      --awake_;
      ready_.wait(lock);
      ++awake_;
    }
    if (queue_.empty()) return;
    Job job = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    job(db);
    job = nullptr;  // what the job holds goes before the lock is taken again
    lock.lock();
  }
}

}  // namespace vx::server
