// Request bodies in the form-encoded media type: name=value pairs joined by "&", "+" for a
// blank and %XX for any other byte.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx::server {

// No endpoint takes more than a handful of fields; a body with more is refused at once.
inline constexpr std::size_t form_max_fields = 64;

class Form {
 public:
  // The decoded value of a field, when the body holds it.
  std::optional<std::string_view> get(std::string_view name) const;
  bool has(std::string_view name) const { return get(name).has_value(); }
  // The value of a field the endpoint requires (checked before any handler runs).
  std::string_view at(std::string_view name) const { return get(name).value_or(""); }

  std::vector<std::pair<std::string, std::string>> fields;
};

// The decoded fields, in linear time; nothing when the body is malformed: a broken %-escape, a
// pair without "=", a field name given twice (which of the two would count is not ours to
// guess), or more than form_max_fields fields.
std::optional<Form> parse_form(std::string_view body);

}  // namespace vx::server
