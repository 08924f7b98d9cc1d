#include "text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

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

// Appends code point cp to out as UTF-8.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xc0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xe0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

// Checks JSON text without building it: the grammar, strings (escapes, surrogate pairs,
// UTF-8, no raw control characters), nesting up to json_max_depth, numbers within the double
// range and keys given once per object. Iterative, so no input can exhaust the stack; it also
// reads a 10 KB save record several times faster than the full parser does.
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
          if (open == '{' && !keys_unique()) return false;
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
      first_key_[depth_] = keys_.size();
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
    std::size_t from = at_;
    if (!more() || peek() != '"' || !string()) return false;
    keys_.push_back(key_text(text_.substr(from + 1, at_ - from - 2)));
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

  // A key as the reader sees it: most have no escape and are taken as they stand.
  std::string_view key_text(std::string_view raw) {
    if (raw.find('\\') == std::string_view::npos) return raw;
    std::string& out = unescaped_.emplace_back();
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '\\') {
        out += raw[i];
        continue;
      }
      char e = raw[++i];
      if (e != 'u') {
        static constexpr std::string_view from = "\"\\/bfnrt", to = "\"\\/\b\f\n\r\t";
        out += to[from.find(e)];
        continue;
      }
      auto unit = [&](std::size_t at) {
        char32_t v = 0;
        for (std::size_t k = at; k < at + 4; ++k) {
          char h = raw[k];
          v = v * 16 + (h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
        }
        return v;
      };
      char32_t cp = unit(i + 1);
      i += 4;
      if (cp >= 0xd800 && cp <= 0xdbff) {  // checked already: an escaped low half follows
        cp = 0x10000 + ((cp - 0xd800) << 10) + (unit(i + 3) - 0xdc00);
        i += 6;
      }
      append_utf8(out, cp);
    }
    return out;
  }

  // The keys of the object closed just now, each given once.
  bool keys_unique() {
    auto first = keys_.begin() + static_cast<std::ptrdiff_t>(first_key_[depth_ - 1]);
    std::sort(first, keys_.end());
    bool unique = std::adjacent_find(first, keys_.end()) == keys_.end();
    keys_.erase(first, keys_.end());
    return unique;
  }

  bool number() {
    std::size_t from = at_;
    if (!number_grammar()) return false;
    double v;
    auto [end, ec] = std::from_chars(text_.data() + from, text_.data() + at_, v);
    if (ec != std::errc::result_out_of_range) return ec == std::errc();
    // Out of range either way: a number too small is read as 0, one too large as infinite.
    return std::isfinite(std::strtod(std::string(text_.substr(from, at_ - from)).c_str(), nullptr));
  }

  bool number_grammar() {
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
  std::size_t first_key_[json_max_depth];  // where each open object's keys start in keys_
  std::vector<std::string_view> keys_;
  std::deque<std::string> unescaped_;  // keys that held escapes, decoded (stable addresses)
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
