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

// Checks JSON text without building it: the grammar, strings (escapes, surrogate pairs,
// UTF-8, no raw control characters) and nesting up to json_max_depth. Iterative, so no input
// can exhaust the stack; it also reads a 10 KB save record several times faster than the full
// parser does.
class JsonCheck {
 public:
  explicit JsonCheck(std::string_view text) : text_(text) {}

  bool run(bool* object_at_top) {
    skip_blanks();
    if (object_at_top) *object_at_top = more() && peek() == '{';
    for (;;) {
      Got got = value();
      if (got == Got::Bad) return false;
      if (got == Got::Opened) continue;
      for (;;) {  // after a value: close containers, or go on to the next member
        skip_blanks();
        if (depth_ == 0) return at_ == text_.size();
        char open = open_[depth_ - 1];
        if (!more()) return false;
        if (peek() == (open == '{' ? '}' : ']')) {
          ++at_;
          --depth_;
          continue;
        }
        if (peek() != ',') return false;
        ++at_;
        if (open == '{' && !member_key()) return false;
        break;
      }
    }
  }

 private:
  bool more() const { return at_ < text_.size(); }
  char peek() const { return text_[at_]; }
  void skip_blanks() {
    while (more() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++at_;
  }

  enum class Got { Bad, Value, Opened };

  // One value, or the opening of a non-empty container whose first value comes next.
  Got value() {
    skip_blanks();
    if (!more()) return Got::Bad;
    char c = peek();
    if (c == '{' || c == '[') {
      if (depth_ == json_max_depth) return Got::Bad;
      open_[depth_++] = c;
      ++at_;
      skip_blanks();
      if (more() && peek() == (c == '{' ? '}' : ']')) {
        ++at_;
        --depth_;
        return Got::Value;
      }
      if (c == '{' && !member_key()) return Got::Bad;
      return Got::Opened;
    }
    bool ok = c == '"'                            ? string()
              : (c == '-' || (c >= '0' && c <= '9')) ? number()
                                                     : literal("true") || literal("false") ||
                                                           literal("null");
    return ok ? Got::Value : Got::Bad;
  }

  bool member_key() {
    skip_blanks();
    if (!more() || peek() != '"' || !string()) return false;
    skip_blanks();
    if (!more() || peek() != ':') return false;
    ++at_;
    return true;
  }

  bool literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  bool digits() {
    std::size_t from = at_;
    while (more() && peek() >= '0' && peek() <= '9') ++at_;
    return at_ > from;
  }

  bool number() {
    if (peek() == '-') ++at_;
    if (more() && peek() == '0') {
      ++at_;
    } else if (!digits()) {
      return false;
    }
    if (more() && peek() == '.') {
      ++at_;
      if (!digits()) return false;
    }
    if (more() && (peek() == 'e' || peek() == 'E')) {
      ++at_;
      if (more() && (peek() == '+' || peek() == '-')) ++at_;
      if (!digits()) return false;
    }
    return true;
  }

  // Four hex digits after "\u"; their value, or -1.
  long hex4() {
    if (at_ + 4 > text_.size()) return -1;
    long v = 0;
    for (int k = 0; k < 4; ++k) {
      char c = text_[at_++];
      int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10
            : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
      if (d < 0) return -1;
      v = v * 16 + d;
    }
    return v;
  }

  bool escape() {
    if (!more()) return false;
    char c = text_[at_++];
    if (c != 'u') return std::string_view("\"\\/bfnrt").find(c) != std::string_view::npos;
    long unit = hex4();
    if (unit < 0 || (unit >= 0xdc00 && unit <= 0xdfff)) return false;
    if (unit < 0xd800 || unit > 0xdbff) return true;
    // A high surrogate must be followed by an escaped low one.
    if (text_.substr(at_, 2) != "\\u") return false;
    at_ += 2;
    long low = hex4();
    return low >= 0xdc00 && low <= 0xdfff;
  }

  bool string() {
    ++at_;  // the opening quote
    while (more()) {
      auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        ++at_;
        if (!escape()) return false;
      } else if (c < 0x80) {
        ++at_;
      } else {
        char32_t cp;
        std::size_t len = decode(text_, at_, cp);
        if (len == 0) return false;
        at_ += len;
      }
    }
    return false;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int depth_ = 0;
  char open_[json_max_depth];
};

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
  if (!JsonCheck(text).run(nullptr)) return std::nullopt;
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return std::nullopt;
  return doc;
}

bool is_json_object(std::string_view text) {
  bool object = false;
  return JsonCheck(text).run(&object) && object;
}

}  // namespace vx::server
