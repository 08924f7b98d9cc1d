// Storage shared by both backends: cell reading, opening by address, and the schema.
#include "storage.h"

#include <charconv>
#include <string>

#include "text.h"

namespace vx::server {

std::unique_ptr<Db> open_sqlite(const std::string& path, const DbSettings& settings);
std::unique_ptr<Db> open_postgres(const std::string& conninfo);

const std::string& Row::text(std::size_t i) const {
  const auto& cell = cells.at(i);
  if (!cell) throw DbError("unexpected NULL cell");
  return *cell;
}

double Row::number(std::size_t i) const {
  const auto& cell = cells.at(i);
  if (!cell) return 0;
  return parse_number(*cell).value_or(0);
}

std::int64_t Row::integer(std::size_t i) const {
  const auto& cell = cells.at(i);
  std::int64_t v = 0;
  if (cell) std::from_chars(cell->data(), cell->data() + cell->size(), v);
  return v;
}

Rows Db::query(std::string_view sql, std::initializer_list<Param> params) {
  Rows rows;
  run(sql, params.begin(), params.size(), &rows);
  return rows;
}

std::int64_t Db::exec(std::string_view sql, std::initializer_list<Param> params) {
  return run(sql, params.begin(), params.size(), nullptr);
}

Rows Db::query(std::string_view sql, const std::vector<Param>& params) {
  Rows rows;
  run(sql, params.data(), params.size(), &rows);
  return rows;
}

std::int64_t Db::exec(std::string_view sql, const std::vector<Param>& params) {
  return run(sql, params.data(), params.size(), nullptr);
}

std::unique_ptr<Db> open_db(const std::string& url, const DbSettings& settings) {
  if (url.starts_with("sqlite:")) return open_sqlite(url.substr(7), settings);
  if (url.starts_with("postgresql://") || url.starts_with("postgres://")) return open_postgres(url);
  throw DbError("unknown database address (use sqlite:PATH or postgresql://...)");
}

namespace {

// Each entry moves the schema one version up; "{serial}" stands for the backend's
// auto-numbered key. Append new versions, never edit an applied one.
const std::vector<std::vector<std::string_view>> migrations = {
    {
        // Accounts carry their balance, the balance decreases not yet used to cover a credit,
        // their clan and the time of their last chat post.
        "CREATE TABLE accounts ("
        " login TEXT PRIMARY KEY,"
        " pass_hash TEXT NOT NULL,"
        " dark_energy DOUBLE PRECISION NOT NULL DEFAULT 0,"
        " credit_cover DOUBLE PRECISION NOT NULL DEFAULT 0,"
        " clan TEXT,"
        " last_post_ms BIGINT NOT NULL DEFAULT 0,"
        " created_ms BIGINT NOT NULL)",
        "CREATE INDEX accounts_by_dark_energy ON accounts (dark_energy DESC, login)",
        "CREATE INDEX accounts_by_clan ON accounts (clan, dark_energy DESC)",
        "CREATE TABLE saves ("
        " login TEXT PRIMARY KEY REFERENCES accounts (login),"
        " record TEXT NOT NULL,"
        " saved_ms BIGINT NOT NULL)",
        "CREATE TABLE game_cycles ("
        " login TEXT NOT NULL REFERENCES accounts (login),"
        " cycle DOUBLE PRECISION NOT NULL,"
        " PRIMARY KEY (login, cycle))",
        "CREATE TABLE clans ("
        " name TEXT PRIMARY KEY,"
        " leader TEXT NOT NULL UNIQUE REFERENCES accounts (login),"
        " slogan TEXT NOT NULL DEFAULT '',"
        " fee DOUBLE PRECISION NOT NULL DEFAULT 0,"
        " members BIGINT NOT NULL DEFAULT 0,"
        " good_start_power BIGINT NOT NULL DEFAULT 0,"
        " good_start_supply BIGINT NOT NULL DEFAULT 0,"
        " good_long_tap BIGINT NOT NULL DEFAULT 0,"
        " created_ms BIGINT NOT NULL)",
        "CREATE INDEX clans_by_members ON clans (members DESC, name)",
        "CREATE TABLE chat ("
        " id {serial},"
        " login TEXT NOT NULL,"
        " message TEXT NOT NULL,"
        " posted_ms BIGINT NOT NULL)",
        "CREATE TABLE promo_codes ("
        " code TEXT PRIMARY KEY,"
        " uses_left BIGINT NOT NULL,"
        " gift TEXT NOT NULL)",
    },
    {
        // Wrong password and promo code guesses per client and per (login, client) pair
        // (throttle.h), so that every server process on the database slows them alike.
        "CREATE TABLE guesses ("
        " key TEXT PRIMARY KEY,"
        " failures BIGINT NOT NULL,"
        " last_ms BIGINT NOT NULL)",
        "CREATE INDEX guesses_by_time ON guesses (last_ms)",
    },
    {
        // When the player last raised their own balance (dark_energy.cpp).
        "ALTER TABLE accounts ADD COLUMN last_raise_ms BIGINT NOT NULL DEFAULT 0",
    },
};

std::string with_serial(std::string_view sql, std::string_view serial) {
  std::string out(sql);
  if (auto at = out.find("{serial}"); at != std::string::npos) out.replace(at, 8, serial);
  return out;
}

}  // namespace

int migrate(Db& db) {
  const int latest = static_cast<int>(migrations.size());
  write_transaction(db, [&] {
    db.lock_schema();
    db.exec("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)");
    auto rows = db.query("SELECT version FROM schema_version");
    if (rows.empty()) db.exec("INSERT INTO schema_version (version) VALUES (0)");
    int current = rows.empty() ? 0 : static_cast<int>(rows[0].integer(0));
    if (current > latest) throw DbError("the database is newer than this server");
    for (int v = current; v < latest; ++v) {
      for (auto sql : migrations[v]) db.exec(with_serial(sql, db.serial_key()));
    }
    db.exec("UPDATE schema_version SET version = ?", {std::int64_t{latest}});
  });
  return latest;
}

}  // namespace vx::server
