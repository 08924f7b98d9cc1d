/*
 * Parses a URL-encoded body into name and value pairs in the order they arrive, and looks values
 * up by name. Pairs are split before they are decoded, so an encoded '&' or '=' stays inside its
 * name or value. Parsing is all or nothing: a bad escape, a pair without '=', too many fields or a
 * repeated name refuses the whole body.
 */
#include "form.h"

#include <algorithm>

namespace vx::server {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> decode(std::string_view text) {
  std::string out(text.size(), '\0');  // decoding never grows a text
  char* o = out.data();
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // Both digits must lie inside the text: for "%4", i + 2 equals the size 2, so it is refused.
      if (i + 2 >= text.size()) return std::nullopt;
      int hi = hex_digit(text[i + 1]), lo = hex_digit(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      *o++ = static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      *o++ = c == '+' ? ' ' : c;
    }
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  return out;
}

bool has_duplicate_name(const Form& form) {
  std::vector<std::string_view> names;
  names.reserve(form.fields.size());
  // These are decoded names, so a=1&%61=2 counts as a repeat.
  for (const auto& field : form.fields) names.push_back(field.first);
  std::sort(names.begin(), names.end());
  return std::adjacent_find(names.begin(), names.end()) != names.end();
}

}  // namespace

std::optional<std::string_view> Form::get(std::string_view name) const {
  for (const auto& [n, v] : fields) {
    // The view points into the form's own string and must not outlive it.
    if (n == name) return std::string_view(v);
  }
  return std::nullopt;
}

std::optional<Form> parse_form(std::string_view body) {
  Form form;
  while (!body.empty()) {
    std::size_t amp = body.find('&');
    std::string_view pair = body.substr(0, amp);
    body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
    if (pair.empty()) continue;
    std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    // Checked before adding, so exactly form_max_fields pairs still pass; empty pairs were skipped
    // above and do not count.
    if (form.fields.size() == form_max_fields) return std::nullopt;
    auto name = decode(pair.substr(0, eq));
    auto value = decode(pair.substr(eq + 1));
    if (!name || !value) return std::nullopt;
    form.fields.emplace_back(std::move(*name), std::move(*value));
  }
  return has_duplicate_name(form) ? std::nullopt : std::optional<Form>(std::move(form));
}

}  // namespace vx::server
