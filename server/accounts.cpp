/*
 * Decides whether a login and password pair is accepted, doing the costly password hash as rarely
 * as it can. quick_check answers from memory where possible and otherwise returns NeedsHash, which
 * calls for verify and its stored hash. Both verify and register_account end a success in
 * remember, so the next quick_check for that pair finds its digest. The remembered map is shared
 * between threads: lookups take the lock shared, remember takes it exclusively.
 */
#include "accounts.h"

#include <sodium.h>

#include <cstring>
#include <stdexcept>

#include "text.h"
#include "throttle.h"

namespace vx::server {
namespace {

// Past this many entries a map is swept of expired ones; what is left after a sweep stays.
constexpr std::size_t sweep_above = 100000;

// Ignores case, so "gUEST" cannot be registered either: setting bit 0x20 turns 'G' (0x47) into 'g'
// (0x67).
bool is_guest_name(std::string_view login) {
  if (login.size() != guest_login.size()) return false;
  for (std::size_t i = 0; i < login.size(); ++i) {
    if ((login[i] | 0x20) != (guest_login[i] | 0x20)) return false;
  }
  return true;
}

}  // namespace

Accounts::Accounts(const Clock& clock, std::string guest_password)
    : clock_(clock), guest_password_(std::move(guest_password)) {
  // A repeated sodium_init returns 1, so only a negative result is a failure.
  if (sodium_init() < 0) throw std::runtime_error("libsodium failed to start");
  randombytes_buf(key_.data(), key_.size());
}

Accounts::Digest Accounts::digest(std::string_view login, std::string_view pass) const {
  // One call over the login's length, the login and the password (both checked to be at most
  // 128 bytes before any digest); the length first, so no other split of the same bytes
  // collides.
  unsigned char in[4 + 128 + 128];
  std::uint32_t len = static_cast<std::uint32_t>(login.size());
  std::memcpy(in, &len, sizeof len);
  std::memcpy(in + sizeof len, login.data(), login.size());
  std::memcpy(in + sizeof len + login.size(), pass.data(), pass.size());
  Digest d;
  crypto_generichash(d.data(), d.size(), in, sizeof len + login.size() + pass.size(), key_.data(),
                     key_.size());
  return d;
}

Accounts::Check Accounts::quick_check(std::string_view login, std::string_view pass,
                                      bool guest_allowed) {
  if (login == guest_login) {
    // The sizes are compared first because sodium_memcmp reads the same number of bytes from both
    // sides.
    bool match = pass.size() == guest_password_.size() &&
                 sodium_memcmp(pass.data(), guest_password_.data(), pass.size()) == 0;
    return guest_allowed && match ? Check::Guest : Check::Refused;
  }
  if (!valid_login(login) || !valid_password(pass)) return Check::Refused;
  // Computed before locking, so the shared lock covers only the lookup and comparison.
  Digest d = digest(login, pass);
  std::int64_t now = clock_.steady_ms();
  std::shared_lock lock(mutex_);
  if (auto it = remembered_.find(login); it != remembered_.end()) {
    if (it->second.expires_ms > now &&
        sodium_memcmp(it->second.digest.data(), d.data(), d.size()) == 0) {
      return Check::Verified;
    }
  }
  // An expired entry or a different password is not refused here; the stored hash decides.
  return Check::NeedsHash;
}

bool Accounts::verify(Db& db, std::string_view login, std::string_view pass,
                      std::string_view client) {
  std::int64_t now = clock_.wall_ms();
  // A throttled guess ends before the account query and the hash, and is not recorded as another
  // failure.
  if (!password_guess_allowed(db, client, login, now)) return false;
  auto rows = db.query("SELECT pass_hash FROM accounts WHERE login = ?", {login});
  std::string pass_copy(pass);  // libsodium wants a NUL-terminated password
  bool ok = !rows.empty() &&
            crypto_pwhash_str_verify(rows[0].text(0).c_str(), pass_copy.c_str(),
                                     pass_copy.size()) == 0;
  // Wipes the plain password from the copy before its memory is released.
  sodium_memzero(pass_copy.data(), pass_copy.size());
  if (ok) {
    remember(login, pass);
    password_guess_succeeded(db, client, login);
  } else {
    password_guess_failed(db, client, login, now);
  }
  return ok;
}

std::string Accounts::register_account(Db& db, std::string_view login, std::string_view pass) {
  if (!valid_login(login) || !valid_password(pass) || is_guest_name(login)) return "no";
  // Spares a taken login the cost of hashing. It does not reserve the name; the insert below
  // settles that.
  if (!db.query("SELECT 1 FROM accounts WHERE login = ?", {login}).empty()) return "no";
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, pass.data(), pass.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    throw std::runtime_error("out of memory while hashing a password");
  }
  try {
    write_transaction(db, [&] {
      db.exec("INSERT INTO accounts (login, pass_hash, created_ms) VALUES (?, ?, ?)",
              {login, std::string_view(hash), clock_.wall_ms()});
    });
  } catch (const DbError& e) {
    if (e.duplicate) return "no";  // registered by a parallel request in the meantime
    throw;
  }
  remember(login, pass);
  return "ok";
}

void Accounts::remember(std::string_view login, std::string_view pass) {
  Digest d = digest(login, pass);
  std::int64_t now = clock_.steady_ms();
  std::unique_lock lock(mutex_);
  if (remembered_.size() > sweep_above) {
    std::erase_if(remembered_, [&](const auto& entry) { return entry.second.expires_ms <= now; });
  }
  // Replaces an earlier entry for the login. Stored at 1000 ms, it expires at 301000 ms, and
  // quick_check hits do not extend it, so a pair in steady use is hashed again after five minutes.
  remembered_[std::string(login)] = Remembered{d, now + remember_ms};
}

}  // namespace vx::server
