#include "work_pool.h"

namespace vx::server {

WorkPool::WorkPool(int threads, std::size_t queue_limit, const std::string& db_url)
    : queue_limit_(queue_limit) {
  for (int i = 0; i < threads; ++i) connections_.push_back(open_db(db_url));
  for (auto& db : connections_) threads_.emplace_back([this, &db] { work(*db); });
}

WorkPool::~WorkPool() { stop(); }

bool WorkPool::submit(Job job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || queue_.size() >= queue_limit_) return false;
    queue_.push_back(std::move(job));
  }
  ready_.notify_one();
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
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    job(db);
  }
}

}  // namespace vx::server
