// Owns the credential backend choice and the credential file (<config dir>/vexilon/credentials).
#include "runtime/credentials.h"

#include "runtime/console.h"
#include "runtime/files.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <libsecret/secret.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace vx::rt {
namespace {

using nlohmann::json;

// Empty until credential_backend() first detects a backend or use_credential_backend() forces one;
// both write this one slot.
std::optional<CredentialBackend>& chosen_backend() {
  static std::optional<CredentialBackend> backend;
  return backend;
}

// ---- Secret Service ------------------------------------------------------------------------

constexpr const char* secret_service_name = "org.freedesktop.secrets";
constexpr int bus_timeout_ms = 500;

// Built once and kept for the whole run, since libsecret gets a pointer to it. The null name ends
// the attribute list.
const SecretSchema* schema() {
  static const SecretSchema s = [] {
    SecretSchema built{};
    built.name = "org.vexilon.Credential";
    built.flags = SECRET_SCHEMA_NONE;
    built.attributes[0] = {"name", SECRET_SCHEMA_ATTRIBUTE_STRING};
    built.attributes[1] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
    return built;
  }();
  return &s;
}

// Asks the bus daemon itself (which answers at once) whether the service runs or can be started.
bool bus_call_mentions(GDBusConnection* bus, const char* method, GVariant* args,
                       const char* reply_type, const char* name) {
  GError* error = nullptr;
  // The call takes over the floating args, so they are not freed here. A time-out or bus error
  // gives no reply and counts as not found.
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method, args,
      G_VARIANT_TYPE(reply_type), G_DBUS_CALL_FLAGS_NONE, bus_timeout_ms, nullptr, &error);
  if (!reply) {
    g_clear_error(&error);
    return false;
  }
  bool found = false;
  if (g_variant_is_of_type(reply, G_VARIANT_TYPE("(b)"))) {
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    found = owned;
  } else {
    // The iterator is ours to free, but each name is borrowed from reply, so leaving the loop at a
    // hit leaks nothing and reply must outlive it.
    GVariantIter* names = nullptr;
    const char* each = nullptr;
    g_variant_get(reply, "(as)", &names);
    while (!found && g_variant_iter_loop(names, "&s", &each)) found = g_str_equal(each, name);
    g_variant_iter_free(names);
  }
  g_variant_unref(reply);
  return found;
}

bool secret_service_answers() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // GLib may look for or start a session bus itself when the variable is unset; returning first
  // avoids that wait.
  if (!address || !*address) return false;
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    g_clear_error(&error);
    return false;
  }
  // A service already running settles it; only otherwise is the list of startable ones asked for.
  bool answers =
      bus_call_mentions(bus, "NameHasOwner", g_variant_new("(s)", secret_service_name), "(b)",
                        secret_service_name) ||
      bus_call_mentions(bus, "ListActivatableNames", nullptr, "(as)", secret_service_name);
  g_object_unref(bus);
  return answers;
}

bool secret_store(const std::string& name, const std::string& value) {
  GError* error = nullptr;
  std::string label = "Vexilon " + name;
  // The name attribute is the key: storing under it again replaces the old item. The last null
  // ends the attribute list.
  gboolean stored = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                               value.c_str(), nullptr, &error, "name",
                                               name.c_str(), nullptr);
  g_clear_error(&error);
  return stored;
}

std::optional<std::string> secret_lookup(const std::string& name) {
  GError* error = nullptr;
  // Null means either no such item or an error; both become no value, which sends credential_get()
  // on to the file.
  gchar* value = secret_password_lookup_sync(schema(), nullptr, &error, "name", name.c_str(), nullptr);
  g_clear_error(&error);
  if (!value) return std::nullopt;
  std::string result = value;
  secret_password_free(value);
  return result;
}

bool secret_clear(const std::string& name) {
  GError* error = nullptr;
  secret_password_clear_sync(schema(), nullptr, &error, "name", name.c_str(), nullptr);
  // The clear call also returns false when nothing matched, so only a set error counts as failure.
  bool failed = error != nullptr;
  g_clear_error(&error);
  return !failed;
}

// ---- File ----------------------------------------------------------------------------------

json read_entries() {
  std::optional<std::string> text = read_file(credential_file_path());
  if (!text) return json::object();
  // With exceptions off, broken text parses to a discarded value, which is no object and so falls
  // through to the fresh start, as would an array.
  json entries = json::parse(*text, nullptr, false);
  if (entries.is_object()) return entries;
  console("credentials: the credential file is damaged; starting it afresh");
  return json::object();
}

bool write_entries(const json& entries) {
  std::error_code ec;
  // The error code keeps this call from throwing; if the parent directory is still absent, the
  // mkdir below fails and reports it.
  std::filesystem::create_directories(user_config_dir(), ec);
  // Only the owner may look into the game's config directory.
  if (::mkdir(app_config_dir().c_str(), 0700) != 0 && errno != EEXIST) return false;
  return write_file_atomic(credential_file_path(), entries.dump(), 0600);
}

// Rewrites the whole file around one changed entry, so the other names survive.
bool file_set(const std::string& name, const std::string& value) {
  json entries = read_entries();
  entries[name] = value;
  return write_entries(entries);
}

std::optional<std::string> file_get(const std::string& name) {
  json entries = read_entries();
  auto it = entries.find(name);
  if (it == entries.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

bool file_delete(const std::string& name) {
  json entries = read_entries();
  // Nothing stored means nothing to write, so deleting an absent name does not create the file.
  if (!entries.contains(name)) return true;
  entries.erase(name);
  return write_entries(entries);
}

}  // namespace

CredentialBackend credential_backend() {
  std::optional<CredentialBackend>& backend = chosen_backend();
  if (!backend) backend = detect_credential_backend();
  return *backend;
}

CredentialBackend detect_credential_backend() {
  return secret_service_answers() ? CredentialBackend::secret_service : CredentialBackend::file;
}

void use_credential_backend(CredentialBackend backend) { chosen_backend() = backend; }

std::string credential_file_path() { return app_config_dir() + "/credentials"; }

bool credential_set(const std::string& name, const std::string& value) {
  if (credential_backend() == CredentialBackend::secret_service) {
    if (secret_store(name, value)) {
      file_delete(name);  // an older copy from a refused write must not outlive this value
      return true;
    }
    console("credentials: the secret service refused to store; using the file");
  }
  return file_set(name, value);
}

std::optional<std::string> credential_get(const std::string& name) {
  if (credential_backend() == CredentialBackend::secret_service) {
    // A value in the service wins; an empty answer falls through to the file, where a refused
    // write would have put it.
    if (std::optional<std::string> value = secret_lookup(name)) return value;
  }
  return file_get(name);
}

bool credential_delete(const std::string& name) {
  // Cleared first and kept in a flag, so the file copy is deleted even when the service fails;
  // success needs both.
  bool service_cleared =
      credential_backend() != CredentialBackend::secret_service || secret_clear(name);
  return file_delete(name) && service_cleared;
}

}  // namespace vx::rt
