// Promo codes: each redemption takes one use; the gift record goes back as stored. Wrong
// codes are throttled per client (throttle.h), so codes cannot be found by trying.
#include "handlers.h"
#include "text.h"
#include "throttle.h"

namespace vx::server {

std::string handle_promo_code(Db& db, const Request& req) {
  std::string_view code = req.form.at("code");
  if (!code_guess_allowed(db, req.client, req.now_ms)) return "no";
  Rows rows;
  if (!code.empty() && code.size() <= 256 && valid_utf8(code)) {
    rows = write_transaction(db, [&] {
      return db.query("UPDATE promo_codes SET uses_left = uses_left - 1"
                      " WHERE code = ? AND uses_left > 0 RETURNING gift",
                      {code});
    });
  }
  if (rows.empty()) code_guess_failed(db, req.client, req.now_ms);
  return rows.empty() ? "no" : rows[0].text(0);
}

}  // namespace vx::server
