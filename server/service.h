// The game service between the HTTP layer and the handlers: it decodes a body, finds the
// endpoint's row, checks access, and runs the work: a read on the network thread's own SQLite
// connection, a password to hash on the hashing pool, anything else on the database pool.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "accounts.h"
#include "clock.h"
#include "endpoints.h"
#include "log.h"
#include "work_pool.h"

namespace vx::server {

struct Reply {
  unsigned status = 200;
  std::string body;
};
using ReplyFn = std::function<void(Reply)>;

struct ServiceOptions {
  std::string db_url;
  DbSettings db;
  std::string guest_password;
  // Database pool; 0 picks by backend: SQLite work is a few microseconds of CPU, so more
  // threads than cores only add switching; PostgreSQL work waits on the network.
  int workers = 0;
  int hash_workers = 2;  // hashing pool: each Argon2id call holds 64 MiB
  std::size_t queue_limit = 4096;
  int self_raise_interval_s = 15 * 60;  // see Request::self_raise_interval_ms
};

class Service {
 public:
  // Failures go to log as error lines.
  Service(const ServiceOptions& options, const Clock& clock, Log& log);

  // A network thread's own connection for the endpoints that only read, so they are answered
  // there without a hand-over to a worker; nullptr where the database is across a network
  // (PostgreSQL), whose waits must not hold a network thread.
  std::unique_ptr<Db> open_reader() const;

  // Network thread: answers through done, before returning (a refusal, or a read with reader)
  // or later from a worker thread. client: who sent it (client_address.h), for the guess
  // throttles. reader: this thread's open_reader(), or nullptr.
  void handle(std::string_view path, std::string_view body, std::string_view client, Db* reader,
              ReplyFn done);
  // About once a second (network thread): storage upkeep on a database worker, one at a time.
  void tidy_storage();
  // Finishes the queued work and stops the pools.
  void stop();

 private:
  struct Call;
  Reply run(const Call& call, Db& db);

  std::string db_url_;
  DbSettings db_settings_;
  const Clock& clock_;
  Log& log_;
  std::int64_t self_raise_interval_ms_;
  std::atomic<bool> tidying_{false};
  std::int64_t next_forget_ms_ = 0;  // upkeep only: when old guess counts are dropped next
  Accounts accounts_;
  WorkPool workers_;
  WorkPool hashers_;
};

}  // namespace vx::server
