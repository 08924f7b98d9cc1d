// Dark energy balances, credits between players and the finished-cycle lists.
//
// The server's rules on balances (docs/server.md repeats them):
// - A write may lower a balance freely but raise it by at most 1, and that at most once per
//   interval (15 minutes unless set): the null-bomb is the only flow that raises a player's
//   own balance, by exactly 1, once per finished cycle, and a cycle takes hours. Amounts must
//   be finite and >= 0.
// - Every decrease is kept as cover for credits and clan goods: a join fee or a donation lowers
//   the payer's balance and then credits the payee; a leader buying a good lowers the balance
//   by the price and then sends the new levels. The game sends the two requests together, so
//   they can arrive in either order: the payment is taken first from the cover and, for what
//   the cover lacks, from the balance. A payment that both together cannot make answers "no"
//   and changes nothing. Either order ends with the same balances.
// - The game reads a balance in the %.14g form, so at balances beyond 14 digits the value it
//   writes back can differ from the stored one by the rounding; that much is tolerated.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "balance.h"
#include "handlers.h"
#include "records.h"
#include "text.h"

namespace vx::server {
namespace {

std::optional<double> amount_of(std::string_view text) {
  auto v = parse_number(text);
  if (!v || *v < 0) return std::nullopt;
  return v;
}

// Inserts ids in batches of a power of two, so each batch size is one prepared statement.
void insert_cycles(Db& db, std::string_view login, const std::vector<double>& ids) {
  std::size_t at = 0;
  for (std::size_t batch = 256; batch > 0; batch /= 2) {
    std::string sql = "INSERT INTO game_cycles (login, cycle) VALUES ";
    for (std::size_t i = 0; i < batch; ++i) sql += i ? ", (?, ?)" : "(?, ?)";
    sql += " ON CONFLICT DO NOTHING";
    for (; ids.size() - at >= batch; at += batch) {
      std::vector<Param> params;
      params.reserve(batch * 2);
      for (std::size_t i = 0; i < batch; ++i) {
        params.emplace_back(login);
        params.emplace_back(ids[at + i]);
      }
      db.exec(sql, params);
    }
  }
}

std::string json_number(double v) {
  char buf[32];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

}  // namespace

std::string handle_load_dark_energy(Db& db, const Request& req) {
  auto rows = db.query("SELECT dark_energy FROM accounts WHERE login = ?", {req.login});
  return rows.empty() ? "no" : format_number(rows[0].number(0));
}

std::string handle_save_dark_energy(Db& db, const Request& req) {
  auto value = amount_of(req.form.at("darkenergy"));
  if (!value) return "no";
  return write_transaction(db, [&]() -> std::string {
    Balance b = locked_balance(db, req.login);
    double slack = rounding_slack(b.dark_energy);
    if (*value > b.dark_energy + slack) {
      if (*value > b.dark_energy + 1 + slack) return "no";
      if (db.exec("UPDATE accounts SET last_raise_ms = ? WHERE login = ? AND last_raise_ms <= ?",
                  {req.now_ms, req.login, req.now_ms - req.self_raise_interval_ms}) == 0) {
        return "no";
      }
    }
    if (*value < b.dark_energy) b.cover += b.dark_energy - *value;
    b.dark_energy = *value;
    store_balance(db, req.login, b);
    return "ok";
  });
}

std::string handle_credit_dark_energy(Db& db, const Request& req) {
  auto amount = amount_of(req.form.at("darkenergy"));
  std::string_view recipient = req.form.at("login");
  if (!amount || req.form.at("only_add") != "YES" || !valid_login(recipient)) return "no";
  return write_transaction(db, [&]() -> std::string {
    // Both rows are locked in login order so that two opposite credits cannot deadlock.
    std::string sql = "SELECT login FROM accounts WHERE login IN (?, ?) ORDER BY login";
    sql += db.lock_rows();
    if (db.query(sql, {req.login, recipient}).size() != (req.login == recipient ? 1u : 2u)) {
      return "no";
    }
    Balance payer = locked_balance(db, req.login);
    if (!pay(payer, *amount)) return "no";
    store_balance(db, req.login, payer);
    db.exec("UPDATE accounts SET dark_energy = dark_energy + ? WHERE login = ?",
            {*amount, recipient});
    return "ok";
  });
}

std::string handle_load_game_cycles(Db& db, const Request& req) {
  auto rows = db.query("SELECT cycle FROM game_cycles WHERE login = ? ORDER BY cycle",
                       {req.login});
  std::string out = "[";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i) out += ',';
    out += json_number(rows[i].number(0));
  }
  return out + "]";
}

// The list only grows: a write adds its ids to those stored. The game writes the list it read
// plus the finished id, so a read that failed on the way cannot wipe the ids stored before.
std::string handle_save_game_cycles(Db& db, const Request& req) {
  auto ids = parse_game_cycles(req.form.at("game_cycles"));
  if (!ids) return "no";
  try {
    write_transaction(db, [&] {
      insert_cycles(db, req.login, *ids);
      auto count = db.query("SELECT COUNT(*) FROM game_cycles WHERE login = ?", {req.login});
      if (count[0].integer(0) > static_cast<std::int64_t>(cycles_max)) throw Rollback{};
    });
  } catch (const Rollback&) {
    return "no";
  }
  return "ok";
}

}  // namespace vx::server
