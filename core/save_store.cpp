// The save store: loadDataUnsafe, loadData and saveData over one document per key.
//
// Documents live in the runtime's documents directory; every write there replaces the document
// crash-safely (a temporary file renamed over it), so a run killed in the middle of an autosave
// leaves each document with its old or its new value, never an empty or partial one.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <locale.h>

#include "core/core.h"
#include "runtime/console.h"
#include "runtime/files.h"

namespace vx {

namespace {

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

// Skips a run of digits from `at`; returns how many there were.
size_t skip_digits(std::string_view text, size_t& at) {
  size_t start = at;
  while (at < text.size() && is_digit(text[at])) ++at;
  return at - start;
}

// [+-] digits [. digits] | [+-] . digits, then an optional [eE][+-]digits, and nothing else.
bool is_decimal_number(std::string_view text) {
  size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  size_t digits = skip_digits(text, at);
  if (at < text.size() && text[at] == '.') {
    ++at;
    digits += skip_digits(text, at);
  }
  if (digits == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (skip_digits(text, at) == 0) return false;
  }
  return at == text.size();
}

// strtod in the C locale whatever the process locale is, so "0.5" never depends on it. The text
// is already known to be a decimal number; out-of-range values come back as +-HUGE_VAL or 0,
// which the game then uses unchanged.
double c_locale_strtod(const std::string& text) {
  static locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
  return strtod_l(text.c_str(), nullptr, c_locale);
}

}  // namespace

SaveValue::SaveValue(double number) : text(number_text(number)) {}

SaveValue::SaveValue(std::optional<double> number) {
  if (number) text = number_text(*number);
}

std::optional<double> parse_number(std::string_view text) {
  std::string_view number = trimmed(text);
  if (!is_decimal_number(number)) return std::nullopt;
  return c_locale_strtod(std::string(number));
}

std::optional<std::string> loadDataUnsafe(std::string_view key) {
  return rt::read_document(key);
}

std::optional<std::string> loadData(std::string_view key, AsText) { return loadDataUnsafe(key); }

std::optional<double> loadData(std::string_view key) {
  std::optional<std::string> content = loadDataUnsafe(key);
  if (!content) return std::nullopt;
  return parse_number(*content);
}

std::optional<bool> loadFlag(std::string_view key) {
  std::optional<double> value = loadData(key);
  if (!value) return std::nullopt;
  return *value == 1;
}

void saveData(std::string_view key, const SaveValue& value) {
  if (!value.text) {
    rt::console("error save " + std::string(key));
    return;
  }
  // A document that cannot be written keeps its value in `main` only; the runtime says so on the
  // console once, and the next save point tries again.
  rt::write_document(key, *value.text);
}

}  // namespace vx
