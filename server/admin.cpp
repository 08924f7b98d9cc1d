/*
 * Runs one administrative command against the database and returns the process's exit status.
 * run_admin opens the database, then picks the command by the number of words and their text. The
 * promo commands bring the schema up to date before touching their table. Success gives 0; a
 * rejected argument or unknown command prints a message to stderr and gives 2.
 */
#include "admin.h"

#include <cstdio>

#include "records.h"
#include "storage.h"
#include "text.h"

namespace vx::server {
namespace {

int fail(const char* message) {
  std::fprintf(stderr, "vexilon-server: %s\n", message);
  return 2;
}

int migrate_command(Db& db) {
  std::printf("schema at version %d\n", migrate(db));
  return 0;
}

// Adds a code, or gives an existing one new uses and a new gift.
int promo_add(Db& db, const Options& o) {
  // run_admin calls this only with exactly three words, so index 2 exists.
  const std::string& code = o.words[2];
  auto uses = parse_whole(o.uses);
  if (code.empty() || code.size() > 256 || !valid_utf8(code)) {
    return fail("the code must be 1-256 bytes of UTF-8");
  }
  if (!uses) return fail("--uses wants a whole number >= 0");
  if (!valid_gift_record(o.gift)) {
    return fail("--gift wants a JSON object, numbers within range, each key once");
  }
  // Comes after the argument checks, so rejected input leaves the schema and the codes unchanged.
  migrate(db);
  write_transaction(db, [&] {
    // The uses are replaced, not added up: a code with 3 left that is added again with 10 has 10.
    db.exec("INSERT INTO promo_codes (code, uses_left, gift) VALUES (?, ?, ?)"
            " ON CONFLICT (code) DO UPDATE SET uses_left = excluded.uses_left,"
            " gift = excluded.gift",
            {std::string_view(code), static_cast<std::int64_t>(*uses), std::string_view(o.gift)});
  });
  std::printf("promo code added\n");
  return 0;
}

int promo_list(Db& db) {
  migrate(db);
  for (const auto& r : db.query("SELECT code, uses_left, gift FROM promo_codes ORDER BY code")) {
    std::printf("%s\t%s\t%s\n", r.text(0).c_str(), r.text(1).c_str(), r.text(2).c_str());
  }
  return 0;
}

}  // namespace

int run_admin(const Options& o) {
  const auto& w = o.words;
  auto db = open_db(o.service.db_url, o.service.db);
  if (w.size() == 1 && w[0] == "migrate") return migrate_command(*db);
  if (w.size() == 3 && w[0] == "promo" && w[1] == "add") return promo_add(*db, o);
  if (w.size() == 2 && w[0] == "promo" && w[1] == "list") return promo_list(*db);
  return fail("unknown command (see --help)");
}

}  // namespace vx::server
