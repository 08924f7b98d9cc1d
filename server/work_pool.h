// A bounded pool of worker threads, each with its own database connection. The network threads
// hand work over and never wait for it; a full queue is refused at once rather than letting
// work pile up without bound.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "storage.h"

namespace vx::server {

class WorkPool {
 public:
  using Job = std::function<void(Db&)>;

  // Opens one connection per thread before any thread starts, so a database that cannot be
  // reached fails here.
  WorkPool(int threads, std::size_t queue_limit, const std::string& db_url,
           const DbSettings& settings);
  ~WorkPool();
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  // Any thread: queues job; false when the queue is full or the pool stopped.
  bool submit(Job job);
  // Runs what is queued, then joins the threads.
  void stop();

 private:
  void work(Db& db);

  std::size_t queue_limit_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Job> queue_;
  std::size_t awake_;  // workers not waiting for work
  bool stopping_ = false;
  std::vector<std::unique_ptr<Db>> connections_;
  std::vector<std::thread> threads_;
};

}  // namespace vx::server
