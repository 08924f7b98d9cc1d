/*
 * Keeps a failure count and the time of the last failure per key in the guesses table, and works
 * out the wait from those two on each check. Checks only read, so the caller has to report a
 * failure or a right password itself. Every now_ms is compared with stored times, so all callers
 * need the same clock.
 */
#include "throttle.h"

#include <algorithm>

namespace vx::server {
namespace {

// Keys of the guesses table; logins hold no blanks, so no two keys collide.
std::string client_key_of(std::string_view kind, std::string_view client) {
  std::string key(kind);
  key += ' ';
  key += client;
  return key;
}

std::string pair_key(std::string_view client, std::string_view login) {
  std::string key = client_key_of("login", client);
  key += ' ';
  key += login;
  return key;
}

// A row an hour old or more counts as absent, even before forget_old_guesses deletes it.
bool allowed(Db& db, const std::string& key, const ThrottleRule& rule, std::int64_t now) {
  auto rows = db.query("SELECT failures, last_ms FROM guesses WHERE key = ?", {key});
  if (rows.empty()) return true;
  std::int64_t last = rows[0].integer(1);
  if (now - last >= guesses_forgotten_after_ms) return true;
  return now >= next_guess_ms(rule, rows[0].integer(0), last);
}

void count_failure(Db& db, const std::string& key, std::int64_t now) {
  // The CASE sees the stored last_ms, not the new one: an expired count restarts at 1.
  db.exec("INSERT INTO guesses (key, failures, last_ms) VALUES (?, 1, ?)"
          " ON CONFLICT (key) DO UPDATE SET failures = CASE WHEN guesses.last_ms <= ?"
          " THEN 1 ELSE guesses.failures + 1 END, last_ms = excluded.last_ms",
          {key, now, now - guesses_forgotten_after_ms});
}

}  // namespace

std::int64_t next_guess_ms(const ThrottleRule& rule, std::int64_t failures, std::int64_t last_ms) {
  if (failures < rule.free_failures) return last_ms;
  std::int64_t doublings = failures - rule.free_failures;
  std::int64_t delay = rule.max_delay_ms;
  // With login_guesses, 5 failures wait 1000 << 0 = 1 s, 7 wait 4 s, and 15 would wait 1024 s but
  // are held to 900 s. The limit of 40 keeps the shift within 64 bits.
  if (doublings < 40) delay = std::min(delay, rule.first_delay_ms << doublings);
  return last_ms + delay;
}

bool password_guess_allowed(Db& db, std::string_view client, std::string_view login,
                            std::int64_t now_ms) {
  return allowed(db, client_key_of("login", client), client_guesses, now_ms) &&
         allowed(db, pair_key(client, login), login_guesses, now_ms);
}

void password_guess_failed(Db& db, std::string_view client, std::string_view login,
                           std::int64_t now_ms) {
  write_transaction(db, [&] {
    count_failure(db, client_key_of("login", client), now_ms);
    count_failure(db, pair_key(client, login), now_ms);
  });
}

// The client's own count stays, so one known password cannot reset a spray over other logins.
// Reading first spares a write transaction when no row exists.
void password_guess_succeeded(Db& db, std::string_view client, std::string_view login) {
  std::string key = pair_key(client, login);
  if (db.query("SELECT 1 FROM guesses WHERE key = ?", {key}).empty()) return;
  write_transaction(db, [&] { db.exec("DELETE FROM guesses WHERE key = ?", {key}); });
}

bool code_guess_allowed(Db& db, std::string_view client, std::int64_t now_ms) {
  return allowed(db, client_key_of("code", client), code_guesses, now_ms);
}

void code_guess_failed(Db& db, std::string_view client, std::int64_t now_ms) {
  write_transaction(db, [&] { count_failure(db, client_key_of("code", client), now_ms); });
}

void forget_old_guesses(Db& db, std::int64_t now_ms) {
  write_transaction(db, [&] {
    db.exec("DELETE FROM guesses WHERE last_ms <= ?", {now_ms - guesses_forgotten_after_ms});
  });
}

}  // namespace vx::server
