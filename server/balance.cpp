/*
 * Reads a player's balance row under a lock, takes a payment out of the copy in memory and writes
 * both numbers back; pay touches no database, so its result is lost unless store_balance follows.
 */
#include "balance.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vx::server {

double rounding_slack(double v) { return std::fabs(v) * 1e-13; }

Balance locked_balance(Db& db, std::string_view login) {
  std::string sql = "SELECT dark_energy, credit_cover FROM accounts WHERE login = ?";
  sql += db.lock_rows();
  auto rows = db.query(sql, {login});
  if (rows.empty()) throw DbError("account vanished");
  return {rows[0].number(0), rows[0].number(1)};
}

void store_balance(Db& db, std::string_view login, const Balance& b) {
  db.exec("UPDATE accounts SET dark_energy = ?, credit_cover = ? WHERE login = ?",
          {b.dark_energy, b.cover, login});
}

bool pay(Balance& b, double amount) {
  if (!std::isfinite(amount) || amount < 0) return false;
  double from_cover = std::min(b.cover, amount);
  double from_balance = amount - from_cover;
  // With cover 30 and balance 100, paying 50 leaves cover 0 and balance 80.
  if (from_balance > b.dark_energy + rounding_slack(b.dark_energy)) return false;
  b.cover -= from_cover;
  // The slack lets from_balance exceed the balance by a hair, hence the clamp at zero.
  b.dark_energy = std::max(0.0, b.dark_energy - from_balance);
  return true;
}

}  // namespace vx::server
