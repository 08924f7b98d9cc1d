// The game's percent-encoder and the server's decoder: any bytes, as a name or a value, come
// through encoding and decoding unchanged, and the encoded text holds only the characters the
// form media type leaves as they are.
#include <string>

#include "check.h"
#include "runtime/http.h"
#include "server/form.h"

using vx::fuzz::check;

namespace {

bool only_unreserved(const std::string& encoded) {
  for (unsigned char c : encoded) {
    bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum && c != '*' && c != '-' && c != '.' && c != '_' && c != '+' && c != '%') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  std::string text(vx::fuzz::bytes(data, size));
  std::string encoded = vx::rt::form_encode(text);
  check(only_unreserved(encoded), "the encoding leaves no byte that means something in a form");

  std::optional<vx::server::Form> as_value = vx::server::parse_form("save=" + encoded + "&login=x");
  check(as_value && as_value->fields.size() == 2, "an encoded value decodes as one field");
  check(as_value->at("save") == text, "a value comes back unchanged");

  if (text.empty() || text == "login") return 0;
  std::optional<vx::server::Form> as_name = vx::server::parse_form(encoded + "=1&login=x");
  check(as_name && as_name->get(text) == "1", "a name comes back unchanged");
  return 0;
}
