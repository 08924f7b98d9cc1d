#include "text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vx::server {
namespace {

// Decodes one UTF-8 character at text[i]; returns its length, or 0 when malformed.
std::size_t decode(std::string_view text, std::size_t i, char32_t& cp) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  unsigned char c = b(0);
  std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > text.size()) return 0;
  cp = len == 1 ? c : len == 2 ? c & 0x1f : len == 3 ? c & 0x0f : c & 0x07;
  for (std::size_t k = 1; k < len; ++k) {
    if ((b(k) & 0xc0) != 0x80) return 0;
    cp = (cp << 6) | (b(k) & 0x3f);
  }
  static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
  return len;
}

bool latin_or_digit(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The Cyrillic block's letters: everything from U+0400 to U+04FF except the thousands sign
// and the combining marks U+0482-U+0489.
bool cyrillic_letter(char32_t c) { return c >= 0x400 && c <= 0x4ff && !(c >= 0x482 && c <= 0x489); }

template <class Accept>
bool all_characters(std::string_view text, std::size_t max_chars, Accept accept) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    char32_t cp;
    std::size_t len = decode(text, i, cp);
    if (len == 0 || !accept(cp)) return false;
    i += len;
  }
  return count >= 1 && count <= max_chars;
}

// Counts nesting while the parser runs and stops it past the limit.
struct DepthCheck : nlohmann::json_sax<nlohmann::json> {
  int depth = 0;
  bool object_at_top = false;
  bool first = true;

  bool open(bool object) {
    if (first) object_at_top = object;
    first = false;
    return ++depth <= json_max_depth;
  }
  bool value() {
    first = false;
    return true;
  }
  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override { return open(true); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return --depth, true; }
  bool start_array(std::size_t) override { return open(false); }
  bool end_array() override { return --depth, true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }
};

bool within_depth(std::string_view text, bool* object_at_top) {
  DepthCheck check;
  bool ok = nlohmann::json::sax_parse(text, &check, nlohmann::json::input_format_t::json, true);
  if (object_at_top) *object_at_top = check.object_at_top;
  return ok;
}

}  // namespace

bool valid_login(std::string_view login) {
  return all_characters(login, 32, [](char32_t c) { return latin_or_digit(c) || cyrillic_letter(c); });
}

bool valid_clan_name(std::string_view name) {
  if (name.find_first_not_of(' ') == std::string_view::npos) return false;
  return all_characters(name, 32, [](char32_t c) {
    return latin_or_digit(c) || cyrillic_letter(c) || c == ' ';
  });
}

bool valid_password(std::string_view pass) { return !pass.empty() && pass.size() <= 128; }

bool valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp;
    std::size_t len = decode(text, i, cp);
    if (len == 0 || cp == 0) return false;
    i += len;
  }
  return true;
}

std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp;
    std::size_t len = decode(text, i, cp);
    if (len == 0 || i + len > max_bytes) break;
    i += len;
    end = i;
  }
  return text.substr(0, end);
}

std::string one_line(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  return out;
}

std::string format_number(double v) {
  char buf[40];
  int n = std::snprintf(buf, sizeof buf, "%.14g", v);
  return std::string(buf, n);
}

std::optional<double> parse_number(std::string_view text) {
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) {
    return std::nullopt;
  }
  return v == 0 ? 0.0 : v;  // no "-0" reaches storage or an answer
}

bool is_whole_in_range(double v) { return v >= 0 && v <= 1e15 && std::floor(v) == v; }

std::optional<double> parse_whole(std::string_view text) {
  auto v = parse_number(text);
  if (!v || !is_whole_in_range(*v)) return std::nullopt;
  return v;
}

std::optional<nlohmann::json> parse_json(std::string_view text) {
  if (!within_depth(text, nullptr)) return std::nullopt;
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return std::nullopt;
  return doc;
}

bool is_json_object(std::string_view text) {
  bool object = false;
  return within_depth(text, &object) && object;
}

}  // namespace vx::server
