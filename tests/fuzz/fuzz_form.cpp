// The server's form decoder: any body decodes or is refused without a fault; what it decodes
// has distinct names, each found by get, and the fields encoded again as the game encodes them
// decode to the same fields.
#include "check.h"
#include "runtime/http.h"
#include "server/form.h"

using vx::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  std::optional<vx::server::Form> form = vx::server::parse_form(vx::fuzz::bytes(data, size));
  if (!form) return 0;
  std::string again;
  for (std::size_t i = 0; i < form->fields.size(); ++i) {
    const auto& [name, value] = form->fields[i];
    check(form->get(name) == value, "get finds the value of each field");
    for (std::size_t j = 0; j < i; ++j) check(form->fields[j].first != name, "no name is given twice");
    if (i) again += '&';
    again += vx::rt::form_encode(name) + '=' + vx::rt::form_encode(value);
  }
  std::optional<vx::server::Form> decoded = vx::server::parse_form(again);
  check(decoded && decoded->fields == form->fields, "encoded again, the fields decode the same");
  return 0;
}
