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
// - Wrong passwords are throttled per client and per (login, client) pair (throttle.h), so a
//   guesser is slowed while the owner, from any address that has not been failing, is not.
//   A pair already remembered passes unthrottled: it proved itself before.
// - "Guest" with the guest password may read the chat, the rating and the clan lists; it is no
//   account, cannot be registered and passes no other check.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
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
  // (when guest_allowed), Refused for a malformed login or password, else NeedsHash.
  Check quick_check(std::string_view login, std::string_view pass, bool guest_allowed);

  // Hashing pool only: checks the pair from client against the stored hash, unless client is
  // being throttled, and remembers it when it holds.
  bool verify(Db& db, std::string_view login, std::string_view pass, std::string_view client);

  // Hashing pool only: "ok" with the account made, "no" when the login is taken or invalid.
  std::string register_account(Db& db, std::string_view login, std::string_view pass);

  static constexpr std::int64_t remember_ms = 5 * 60 * 1000;

 private:
  using Digest = std::array<unsigned char, 32>;
  struct Remembered {
    Digest digest;
    std::int64_t expires_ms;
  };

  Digest digest(std::string_view login, std::string_view pass) const;
  void remember(std::string_view login, std::string_view pass);

  const Clock& clock_;
  std::string guest_password_;
  std::array<unsigned char, 32> key_;
  // Every request reads the remembered pairs, only a verify writes them: the network threads
  // read side by side.
  std::shared_mutex mutex_;
  StringMap<Remembered> remembered_;
};

}  // namespace vx::server
