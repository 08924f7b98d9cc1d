// The server copy of a player's progress: one JSON object per account, stored as sent.
#include "handlers.h"
#include "records.h"

namespace vx::server {

std::string handle_save(Db& db, const Request& req) {
  std::string_view record = req.form.at("save");
  if (!valid_save_record(record)) return "no";
  write_transaction(db, [&] {
    db.exec("INSERT INTO saves (login, record, saved_ms) VALUES (?, ?, ?)"
            " ON CONFLICT (login) DO UPDATE SET record = excluded.record,"
            " saved_ms = excluded.saved_ms",
            {req.login, record, req.now_ms});
  });
  return "ok";
}

std::string handle_load(Db& db, const Request& req) {
  auto rows = db.query("SELECT record FROM saves WHERE login = ?", {req.login});
  return rows.empty() ? "no" : rows[0].text(0);
}

}  // namespace vx::server
