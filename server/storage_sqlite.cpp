// SQLite backend: one connection per worker, WAL, prepared statements kept per connection.
//
// Writers take the database lock up front (BEGIN IMMEDIATE) so two writers never deadlock over
// upgrading a read lock; readers run beside them thanks to WAL. In WAL mode a commit is in the
// log before "ok" is answered, so a killed process loses nothing; whether the disk is waited
// for on each commit is a setting (DbSettings).
//
// The file is created readable and writable by its owner only; SQLite gives the -wal and -shm
// files it makes the database file's mode.
#include <fcntl.h>
#include <pthread.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "storage.h"
#include "string_map.h"

namespace vx::server {
namespace {

// Writers of one database file in this process take turns on this mutex, so they never wait
// inside SQLite's busy handler, which sleeps in steps of up to 100 ms.
std::shared_ptr<std::mutex> writer_turn(const std::string& path) {
  static std::mutex registry_mutex;
  static std::map<std::string, std::weak_ptr<std::mutex>> registry;
  std::lock_guard lock(registry_mutex);
  auto turn = registry[path].lock();
  if (!turn) registry[path] = turn = std::make_shared<std::mutex>();
  return turn;
}

// Creates the file (owner only) when it is missing; refuses one that other users may read or
// write, with its -wal and -shm, unless the settings allow it.
void guard_file(const std::string& path, bool allow_readable) {
  if (path.empty() || path == ":memory:") return;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
  if (allow_readable) return;
  for (const char* suffix : {"", "-wal", "-shm"}) {
    struct stat st;
    std::string file = path + suffix;
    if (::stat(file.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
      throw DbError(file + " can be read by other users (mode " + mode +
                    ") and holds password hashes: chmod 600 it, or start with "
                    "--allow-readable-db");
    }
  }
}

}  // namespace
}  // namespace vx::server

// SQLite's mutexes, given to it through SQLITE_CONFIG_MUTEX: adaptive pthread mutexes, whose
// waiter spins a moment before it sleeps. SQLite holds a file's lock mutex across the fcntl
// calls of every transaction's start and end, so the network threads' readers meet there all
// the time; its own mutexes put the waiter to sleep at once, a switch each time.
struct sqlite3_mutex {
  pthread_mutex_t m;
};

namespace vx::server {
namespace {

sqlite3_mutex static_mutexes[SQLITE_MUTEX_STATIC_VFS3 + 1];

void init_mutex(sqlite3_mutex& x, bool recursive) {
  pthread_mutexattr_t a;
  pthread_mutexattr_init(&a);
  pthread_mutexattr_settype(&a, recursive ? PTHREAD_MUTEX_RECURSIVE : PTHREAD_MUTEX_ADAPTIVE_NP);
  pthread_mutex_init(&x.m, &a);
  pthread_mutexattr_destroy(&a);
}

const sqlite3_mutex_methods adaptive_mutexes = {
    [] {
      for (auto& x : static_mutexes) init_mutex(x, false);
      return SQLITE_OK;
    },
    [] { return SQLITE_OK; },
    [](int type) -> sqlite3_mutex* {
      if (type != SQLITE_MUTEX_FAST && type != SQLITE_MUTEX_RECURSIVE) {
        return type >= 0 && type <= SQLITE_MUTEX_STATIC_VFS3 ? &static_mutexes[type] : nullptr;
      }
      auto* x = new sqlite3_mutex;
      init_mutex(*x, type == SQLITE_MUTEX_RECURSIVE);
      return x;
    },
    [](sqlite3_mutex* x) {  // SQLite frees only the mutexes it allocated
      pthread_mutex_destroy(&x->m);
      delete x;
    },
    [](sqlite3_mutex* x) { pthread_mutex_lock(&x->m); },
    [](sqlite3_mutex* x) { return pthread_mutex_trylock(&x->m) == 0 ? SQLITE_OK : SQLITE_BUSY; },
    [](sqlite3_mutex* x) { pthread_mutex_unlock(&x->m); },
    nullptr,
    nullptr,
};

// Before the first connection opens: the mutexes above, and no memory statistics, which SQLite
// would count under one mutex of the process taken by every query of every thread.
void configure_sqlite() {
  static const bool done = [] {
    sqlite3_config(SQLITE_CONFIG_MUTEX, &adaptive_mutexes);
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
  }();
  (void)done;
}

class SqliteDb final : public Db {
 public:
  SqliteDb(const std::string& path, const DbSettings& settings) : turn_(writer_turn(path)) {
    configure_sqlite();
    guard_file(path, settings.allow_readable_sqlite_file);
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw DbError("cannot open SQLite database: " + msg);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 10000);
    for (auto pragma : {"PRAGMA journal_mode=WAL", "PRAGMA foreign_keys=ON",
                        "PRAGMA cache_size=-8000", "PRAGMA wal_autocheckpoint=0",
                        "PRAGMA journal_size_limit=67108864"}) {
      plain(pragma);
    }
    plain(settings.sqlite_full_sync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    if (settings.read_only) plain("PRAGMA query_only=ON");
  }

  ~SqliteDb() override {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
  }

  void begin_write() override {
    writing_ = std::unique_lock(*turn_);
    try {
      plain("BEGIN IMMEDIATE");
    } catch (...) {
      writing_.unlock();
      throw;
    }
  }
  void commit() override {
    plain("COMMIT");
    writing_.unlock();
  }
  void rollback() override {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (writing_.owns_lock()) writing_.unlock();
  }
  // The log is copied back into the database file here, once a second, instead of by the
  // commit that happens to fill it (which would stall every save queued behind it). Most of
  // it is copied while writers go on; the last frames with the writers held, so the log can
  // start over instead of growing.
  void tidy() override {
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    std::lock_guard turn(*turn_);
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }

  std::string_view lock_rows() const override { return ""; }
  std::string_view serial_key() const override { return "INTEGER PRIMARY KEY"; }
  void lock_schema() override {}

 protected:
  std::int64_t run(std::string_view sql, const Param* params, std::size_t count,
                   Rows* rows) override {
    sqlite3_stmt* stmt = prepared(sql);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (std::size_t i = 0; i < count; ++i) bind(stmt, static_cast<int>(i + 1), params[i]);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      if (rows) rows->push_back(read_row(stmt));
    }
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) fail(rc);
    return sqlite3_changes(db_);
  }

 private:
  sqlite3_stmt* prepared(std::string_view sql) {
    if (auto it = statements_.find(sql); it != statements_.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) fail(rc);
    statements_.emplace(std::string(sql), stmt);
    return stmt;
  }

  static void bind(sqlite3_stmt* stmt, int at, const Param& p) {
    if (auto* i = std::get_if<std::int64_t>(&p)) {
      sqlite3_bind_int64(stmt, at, *i);
    } else if (auto* d = std::get_if<double>(&p)) {
      sqlite3_bind_double(stmt, at, *d);
    } else if (auto* s = std::get_if<std::string_view>(&p)) {
      // Not copied: the text outlives the statement's run, and the next run binds anew.
      sqlite3_bind_text64(stmt, at, s->data(), s->size(), SQLITE_STATIC, SQLITE_UTF8);
    } else {
      sqlite3_bind_null(stmt, at);
    }
  }

  static Row read_row(sqlite3_stmt* stmt) {
    Row row;
    int n = sqlite3_column_count(stmt);
    row.cells.reserve(n);
    for (int c = 0; c < n; ++c) {
      switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_NULL:
          row.cells.emplace_back();
          break;
        case SQLITE_FLOAT: {
          // SQLite's own text form keeps only 15 digits; write the shortest exact one.
          char buf[32];
          auto res = std::to_chars(buf, buf + sizeof buf, sqlite3_column_double(stmt, c));
          row.cells.emplace_back(std::string(buf, res.ptr));
          break;
        }
        default: {
          auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
          row.cells.emplace_back(std::string(text, sqlite3_column_bytes(stmt, c)));
        }
      }
    }
    return row;
  }

  void plain(const char* sql) {
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc);
  }

  // A busy database has already been waited for (busy timeout), so nothing is retried here.
  [[noreturn]] void fail(int rc) {
    bool duplicate = rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY;
    throw DbError(std::string("SQLite: ") + sqlite3_errmsg(db_), false, duplicate);
  }

  std::shared_ptr<std::mutex> turn_;
  std::unique_lock<std::mutex> writing_;
  sqlite3* db_ = nullptr;
  StringMap<sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<Db> open_sqlite(const std::string& path, const DbSettings& settings) {
  return std::make_unique<SqliteDb>(path, settings);
}

}  // namespace vx::server
