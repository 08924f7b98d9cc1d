// Protected credential store: small secrets (the account password) by name.
//
// Design decisions:
// - The browser build keeps them in the page's local storage, which only the game's own origin
//   can read (web/credentials_storage.cpp); everything below is about the other builds.
// - Two backends. The Secret Service (libsecret) is used when one answers on the session bus;
//   otherwise an owner-only (0600) JSON file in the app's config directory (files.h), never in
//   the documents directory. The choice is made once, on first use, without waiting: no session
//   bus address means the file at once.
// - A Secret Service that refuses a write (a locked keyring whose prompt was dismissed) does not
//   lose the secret: it goes to the file, and reads look there when the service has nothing.
// - Values are never written to the console.
// - Call from the event thread.
#pragma once

#include <optional>
#include <string>

namespace vx::rt {

enum class CredentialBackend { secret_service, file, browser_storage };

// Replaces the value stored under name; false when nothing could store it.
bool credential_set(const std::string& name, const std::string& value);
// The value stored under name, or no value.
std::optional<std::string> credential_get(const std::string& name);
// Removes the value; true when it is gone afterwards (also when there was none).
bool credential_delete(const std::string& name);

// The backend in use (chosen on first call by detect_credential_backend).
CredentialBackend credential_backend();
// Looks now: the Secret Service when a session bus is named and the service runs on it or can
// be started by it; otherwise the file. Asks only the bus daemon, with a short time-out.
CredentialBackend detect_credential_backend();
// Forces a backend (tests use the file so they never touch a real keyring).
void use_credential_backend(CredentialBackend backend);
// Where the file backend keeps its entries.
std::string credential_file_path();

}  // namespace vx::rt
