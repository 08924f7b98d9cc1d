// Accounts: who may call what.
//
// Design decisions:
// - Passwords are stored only as Argon2id hashes (libsodium crypto_pwhash_str, interactive
//   limits: ~80 ms and 64 MiB a call). Hashing runs only on the small hashing pool, so a burst
//   of log-ins queues there instead of exhausting memory or holding up other requests.
// - Every request carries the password again. A pair that verified is remembered for a few
//   minutes as a keyed hash (BLAKE2b under a key drawn at start), never as the password, so the
//   requests after the first cost no hashing. There is no way to change a password, so a
//   remembered pair never goes stale.
// - After 10 failed attempts on one login within a minute, attempts on it answer "no" without
//   hashing for five minutes. A pair already remembered still passes: it proved itself before.
// - "Guest" with the guest password may read the chat, the rating and the clan lists; it is no
//   account, cannot be registered and passes no other check.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "clock.h"
#include "storage.h"
#include "string_map.h"

namespace vx::server {

inline constexpr std::string_view guest_login = "Guest";

class Accounts {
 public:
  enum class Check { Verified, Guest, NeedsHash, Refused };

  Accounts(const Clock& clock, std::string guest_password);

  // Any thread, no hashing and no database: Verified for a remembered pair, Guest for the guest
  // (when guest_allowed), Refused for a malformed or locked-out login, else NeedsHash.
  Check quick_check(std::string_view login, std::string_view pass, bool guest_allowed);

  // Hashing pool only: checks the pair against the stored hash and remembers it when it holds.
  bool verify(Db& db, std::string_view login, std::string_view pass);

  // Hashing pool only: "ok" with the account made, "no" when the login is taken or invalid.
  std::string register_account(Db& db, std::string_view login, std::string_view pass);

  static constexpr std::int64_t remember_ms = 5 * 60 * 1000;
  static constexpr int max_failures = 10;
  static constexpr std::int64_t failure_window_ms = 60 * 1000;
  static constexpr std::int64_t lockout_ms = 5 * 60 * 1000;

 private:
  using Digest = std::array<unsigned char, 32>;
  struct Remembered {
    Digest digest;
    std::int64_t expires_ms;
  };
  struct Failures {
    std::int64_t window_start_ms = 0;
    int count = 0;
    std::int64_t locked_until_ms = 0;
  };

  Digest digest(std::string_view login, std::string_view pass) const;
  void remember(std::string_view login, std::string_view pass);
  void record_failure(std::string_view login);
  template <class Map>
  void forget_expired(Map& map, std::int64_t now);

  const Clock& clock_;
  std::string guest_password_;
  std::array<unsigned char, 32> key_;
  std::mutex mutex_;
  StringMap<Remembered> remembered_;
  StringMap<Failures> failures_;
};

}  // namespace vx::server
