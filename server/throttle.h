// Guess throttling: wrong passwords and wrong promo codes slow down the client that sends
// them, so guessing is slow while the owner of an account is never kept out by someone else.
//
// Design decisions:
// - Password failures count per client (client_address.h) and per (login, client) pair, never
//   per login alone: however hard another address guesses, a login from an address that has
//   not been failing is checked as usual.
// - The delays grow: after a rule's free failures, the next guess is checked only once
//   first_delay x 2^(failures - free) has passed since the last failure, at most max_delay.
//   A guess that comes too early is answered "no" unchecked and does not count. A count is
//   forgotten an hour after its last failure.
// - The counts live in the database, so every server process on one database applies them
//   and a restart forgets nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "storage.h"

namespace vx::server {

struct ThrottleRule {
  int free_failures;
  std::int64_t first_delay_ms;
  std::int64_t max_delay_ms;
};

inline constexpr std::int64_t minute_ms = 60 * 1000;
// One login guessed from one client.
inline constexpr ThrottleRule login_guesses{5, 1000, 15 * minute_ms};
// Any logins, known or not, guessed from one client (also a spray over many logins).
inline constexpr ThrottleRule client_guesses{20, 1000, 15 * minute_ms};
// Promo codes tried from one client.
inline constexpr ThrottleRule code_guesses{5, 1000, 15 * minute_ms};
inline constexpr std::int64_t guesses_forgotten_after_ms = 60 * minute_ms;

// When the next guess may be checked after `failures`, the last at last_ms.
std::int64_t next_guess_ms(const ThrottleRule& rule, std::int64_t failures, std::int64_t last_ms);

// Password guesses: may this one be checked now; count a failure; forget the pair's failures
// after the right password.
bool password_guess_allowed(Db& db, std::string_view client, std::string_view login,
                            std::int64_t now_ms);
void password_guess_failed(Db& db, std::string_view client, std::string_view login,
                           std::int64_t now_ms);
void password_guess_succeeded(Db& db, std::string_view client, std::string_view login);

// Promo code guesses.
bool code_guess_allowed(Db& db, std::string_view client, std::int64_t now_ms);
void code_guess_failed(Db& db, std::string_view client, std::int64_t now_ms);

// Drops the counts that are forgotten anyway (storage upkeep).
void forget_old_guesses(Db& db, std::int64_t now_ms);

}  // namespace vx::server
