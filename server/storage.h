// Storage: one small SQL interface with a SQLite and a PostgreSQL implementation.
//
// Design decisions:
// - The game rules are written once, in the endpoint files, as SQL with "?" placeholders that
//   both backends run (the PostgreSQL side numbers them). Only the schema's id column, row locks
//   and the migration lock differ, and each backend answers for those.
// - Every value reaches the database as a bound parameter; no text is ever spliced into SQL.
// - A connection belongs to one worker thread (work_pool.h) and is never shared.
// - Cells come back as text (NULL as no value); numbers are written with all their digits so a
//   balance read back is the balance stored.
// - A request that writes runs in one transaction (write_transaction): commit on return,
//   rollback on an exception, and a retry when the database reports a conflict it resolved by
//   aborting us (PostgreSQL serialization failure or deadlock).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vx::server {

using Param = std::variant<std::nullptr_t, std::int64_t, double, std::string_view>;

struct Row {
  std::vector<std::optional<std::string>> cells;

  bool null(std::size_t i) const { return !cells.at(i).has_value(); }
  const std::string& text(std::size_t i) const;  // throws on NULL
  double number(std::size_t i) const;            // NULL reads as 0
  std::int64_t integer(std::size_t i) const;     // NULL reads as 0
};
using Rows = std::vector<Row>;

// A database failure. `conflict`: the transaction was aborted to resolve a conflict and may be
// run again; `duplicate`: a unique key refused the row.
struct DbError : std::runtime_error {
  bool conflict = false;
  bool duplicate = false;
  DbError(const std::string& what, bool conflict_ = false, bool duplicate_ = false)
      : std::runtime_error(what), conflict(conflict_), duplicate(duplicate_) {}
};

// Thrown inside write_transaction to undo what the transaction did; the caller answers.
struct Rollback {};

class Db {
 public:
  virtual ~Db() = default;

  // One statement with "?" placeholders; its rows.
  Rows query(std::string_view sql, std::initializer_list<Param> params = {});
  // One statement; the number of rows it changed.
  std::int64_t exec(std::string_view sql, std::initializer_list<Param> params = {});
  Rows query(std::string_view sql, const std::vector<Param>& params);
  std::int64_t exec(std::string_view sql, const std::vector<Param>& params);

  virtual void begin_write() = 0;  // a transaction that will write
  virtual void commit() = 0;
  virtual void rollback() = 0;

  // Appended to a SELECT inside a write transaction to lock the rows read ("" where the whole
  // database is locked by the transaction anyway).
  virtual std::string_view lock_rows() const = 0;
  // Column definition of an auto-numbered primary key, for the schema.
  virtual std::string_view serial_key() const = 0;
  // Called first inside the migration transaction so that concurrent server processes migrate
  // one at a time.
  virtual void lock_schema() = 0;
  // Upkeep between requests, about once a second.
  virtual void tidy() {}

 protected:
  // Runs sql; fills rows when rows is not null; returns the rows changed.
  virtual std::int64_t run(std::string_view sql, const Param* params, std::size_t count,
                           Rows* rows) = 0;
};

struct DbSettings {
  // SQLite commits: false (synchronous=NORMAL) survives a killed process and keeps the file
  // sound through a power cut, which may lose the last commits; true (FULL) waits for the disk
  // on every commit, at several times the cost of a save.
  bool sqlite_full_sync = false;
  // The SQLite file holds the password hashes, so it is made readable by its owner only, and
  // a file (or -wal, -shm) that others may read is refused unless this is set.
  bool allow_readable_sqlite_file = false;
  // A connection that can only read (a network thread's, service.h).
  bool read_only = false;
};

// "sqlite:PATH" or "postgresql://..." / "postgres://..."; throws DbError when it cannot open.
std::unique_ptr<Db> open_db(const std::string& url, const DbSettings& settings = {});

// Creates or updates the schema to the current version; returns the version.
int migrate(Db& db);

// Runs fn inside a write transaction; commits when it returns, rolls back when it throws, runs
// it again (a few times) when the database aborted it over a conflict.
template <class Fn>
auto write_transaction(Db& db, Fn&& fn) -> decltype(fn()) {
  for (int attempt = 1;; ++attempt) {
    db.begin_write();
    try {
      if constexpr (std::is_void_v<decltype(fn())>) {
        fn();
        db.commit();
        return;
      } else {
        auto result = fn();
        db.commit();
        return result;
      }
    } catch (const DbError& e) {
      db.rollback();
      if (!e.conflict || attempt >= 5) throw;
    } catch (...) {
      db.rollback();
      throw;
    }
  }
}

}  // namespace vx::server
