// The credential store of the browser build: the page's local storage, which the browser keeps
// per origin, so only the game's own pages read it. A browser that refuses storage (a private
// window with storage off) stores nothing, and the game asks for the password again.
#include <emscripten.h>

#include <cstdlib>

#include "runtime/credentials.h"

namespace vx::rt {
namespace {

EM_JS(int, js_storage_set, (const char* name, const char* value), {
  try {
    localStorage.setItem('vexilon.credential.' + UTF8ToString(name), UTF8ToString(value));
    return 1;
  } catch (e) { return 0; }
});

// A malloc'd copy of the value, or null.
EM_JS(char*, js_storage_get, (const char* name), {
  var value = null;
  try { value = localStorage.getItem('vexilon.credential.' + UTF8ToString(name)); } catch (e) {}
  if (value === null) return 0;
  var size = lengthBytesUTF8(value) + 1;
  var text = _malloc(size);
  stringToUTF8(value, text, size);
  return text;
});

EM_JS(int, js_storage_delete, (const char* name), {
  try {
    localStorage.removeItem('vexilon.credential.' + UTF8ToString(name));
    return 1;
  } catch (e) { return 0; }
});

}  // namespace

bool credential_set(const std::string& name, const std::string& value) {
  return js_storage_set(name.c_str(), value.c_str()) != 0;
}

std::optional<std::string> credential_get(const std::string& name) {
  char* value = js_storage_get(name.c_str());
  if (!value) return std::nullopt;
  std::string result = value;
  std::free(value);
  return result;
}

bool credential_delete(const std::string& name) { return js_storage_delete(name.c_str()) != 0; }

CredentialBackend credential_backend() { return CredentialBackend::browser_storage; }

CredentialBackend detect_credential_backend() { return CredentialBackend::browser_storage; }

// The browser has one store; the choice the other builds offer changes nothing here.
void use_credential_backend(CredentialBackend) {}

std::string credential_file_path() { return ""; }

}  // namespace vx::rt
