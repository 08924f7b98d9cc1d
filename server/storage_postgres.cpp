// PostgreSQL backend through libpq: one connection per worker, statements prepared once per
// connection, every parameter sent as text and typed by the server from its place in the
// statement.
//
// Transactions run at READ COMMITTED; a write that reads before it decides locks the rows it
// read (lock_rows), so concurrent server processes behind one load balancer serialise per
// account. A lost connection is re-opened on the next statement.
#include <libpq-fe.h>

#include <charconv>
#include <string>

#include "storage.h"
#include "string_map.h"

namespace vx::server {
namespace {

class PgResult {
 public:
  explicit PgResult(PGresult* r) : r_(r) {}
  ~PgResult() { PQclear(r_); }
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;
  PGresult* get() const { return r_; }

 private:
  PGresult* r_;
};

// "?" placeholders become "$1", "$2", ...; our statements hold no "?" inside literals.
std::string numbered(std::string_view sql) {
  std::string out;
  out.reserve(sql.size() + 16);
  int n = 0;
  for (char c : sql) {
    if (c == '?') {
      out += '$';
      out += std::to_string(++n);
    } else {
      out += c;
    }
  }
  return out;
}

std::string param_text(const Param& p) {
  char buf[32];
  if (auto* i = std::get_if<std::int64_t>(&p)) {
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, *i).ptr);
  }
  if (auto* d = std::get_if<double>(&p)) {
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, *d).ptr);
  }
  return std::string(std::get<std::string_view>(p));
}

class PostgresDb final : public Db {
 public:
  explicit PostgresDb(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str())) {
    if (PQstatus(conn_) != CONNECTION_OK) {
      std::string msg = PQerrorMessage(conn_);
      PQfinish(conn_);
      throw DbError("cannot connect to PostgreSQL: " + msg);
    }
    prepare_session();
    auto rows = query("SELECT current_setting('server_encoding')");
    if (rows.empty() || rows[0].text(0) != "UTF8") {
      PQfinish(conn_);
      throw DbError("the PostgreSQL database must use the UTF8 encoding");
    }
  }

  ~PostgresDb() override { PQfinish(conn_); }

  void begin_write() override { plain("BEGIN"); }
  void commit() override { plain("COMMIT"); }
  void rollback() override {
    if (PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) != PQTRANS_IDLE) {
      PgResult r(PQexec(conn_, "ROLLBACK"));
    }
  }
  std::string_view lock_rows() const override { return " FOR UPDATE"; }
  std::string_view serial_key() const override { return "BIGSERIAL PRIMARY KEY"; }
  void lock_schema() override { query("SELECT pg_advisory_xact_lock(7348201)"); }

 protected:
  std::int64_t run(std::string_view sql, const Param* params, std::size_t count,
                   Rows* rows) override {
    reconnect_if_lost();
    const std::string& name = prepared(sql);
    std::vector<std::string> texts;
    std::vector<const char*> values;
    texts.reserve(count);
    values.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      bool is_null = std::holds_alternative<std::nullptr_t>(params[i]);
      texts.push_back(is_null ? std::string() : param_text(params[i]));
      values.push_back(is_null ? nullptr : texts.back().c_str());
    }
    PgResult r(PQexecPrepared(conn_, name.c_str(), static_cast<int>(count), values.data(),
                              nullptr, nullptr, 0));
    check(r.get());
    if (rows) read_rows(r.get(), *rows);
    const char* changed = PQcmdTuples(r.get());
    return changed && *changed ? std::stoll(changed) : 0;
  }

 private:
  const std::string& prepared(std::string_view sql) {
    if (auto it = statements_.find(sql); it != statements_.end()) return it->second;
    std::string name = "s";
    name += std::to_string(statements_.size());
    PgResult r(PQprepare(conn_, name.c_str(), numbered(sql).c_str(), 0, nullptr));
    check(r.get());
    return statements_.emplace(std::string(sql), std::move(name)).first->second;
  }

  static void read_rows(PGresult* r, Rows& rows) {
    int n = PQntuples(r), m = PQnfields(r);
    rows.reserve(rows.size() + n);
    for (int t = 0; t < n; ++t) {
      Row row;
      row.cells.reserve(m);
      for (int f = 0; f < m; ++f) {
        if (PQgetisnull(r, t, f)) {
          row.cells.emplace_back();
        } else {
          row.cells.emplace_back(std::string(PQgetvalue(r, t, f), PQgetlength(r, t, f)));
        }
      }
      rows.push_back(std::move(row));
    }
  }

  void reconnect_if_lost() {
    if (PQstatus(conn_) == CONNECTION_OK) return;
    PQreset(conn_);
    statements_.clear();
    if (PQstatus(conn_) != CONNECTION_OK) throw DbError("PostgreSQL connection lost");
    prepare_session();
  }

  // UTF-8 both ways; notices ("already exists, skipping") are not worth a log line.
  void prepare_session() {
    PQsetClientEncoding(conn_, "UTF8");
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
  }

  void plain(const char* sql) {
    reconnect_if_lost();
    PgResult r(PQexec(conn_, sql));
    check(r.get());
  }

  void check(PGresult* r) {
    auto status = PQresultStatus(r);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    // Only the error's code is kept: the message and its detail can quote the values bound,
    // and the error may end up in the log.
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    std::string code = state ? state : "";
    if (code.empty()) throw DbError("PostgreSQL: " + std::string(PQerrorMessage(conn_)));
    throw DbError("PostgreSQL error " + code, code == "40001" || code == "40P01",
                  code == "23505");
  }

  PGconn* conn_;
  StringMap<std::string> statements_;
};

}  // namespace

std::unique_ptr<Db> open_postgres(const std::string& conninfo) {
  return std::make_unique<PostgresDb>(conninfo);
}

}  // namespace vx::server
