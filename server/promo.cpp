// Promo codes: each redemption takes one use; the gift record goes back as stored.
#include "handlers.h"
#include "text.h"

namespace vx::server {

std::string handle_promo_code(Db& db, const Request& req) {
  std::string_view code = req.form.at("code");
  if (code.empty() || code.size() > 256 || !valid_utf8(code)) return "no";
  auto rows = write_transaction(db, [&] {
    return db.query("UPDATE promo_codes SET uses_left = uses_left - 1"
                    " WHERE code = ? AND uses_left > 0 RETURNING gift",
                    {code});
  });
  return rows.empty() ? "no" : rows[0].text(0);
}

}  // namespace vx::server
