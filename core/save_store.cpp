// The save store: loadDataUnsafe, loadData and saveData over one document per key.
//
// Documents live in the runtime's documents directory; every write there replaces the document
// crash-safely (a temporary file renamed over it), so a run killed in the middle of an autosave
// leaves each document with its old or its new value, never an empty or partial one. Replacing a
// file costs the file system many times what reading it does, so a document that already holds
// the text is not written again.
//
// Owns the documents that coalesce_saves holds back while its call runs.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <unordered_map>
#include <utility>
#include <vector>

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

// Documents saved inside coalesce_saves, in the order first saved, and where each one stands.
struct HeldSaves {
  std::vector<std::pair<std::string, std::string>> documents;
  std::unordered_map<std::string, size_t> index;
};
std::optional<HeldSaves> held;

const std::string* held_text(std::string_view key) {
  if (!held) return nullptr;
  auto it = held->index.find(std::string(key));
  return it == held->index.end() ? nullptr : &held->documents[it->second].second;
}

void hold(std::string_view key, const std::string& text) {
  auto [it, fresh] = held->index.try_emplace(std::string(key), held->documents.size());
  if (fresh) held->documents.emplace_back(key, text);
  else held->documents[it->second].second = text;
}

// A document that cannot be written keeps its value in `main` only; the runtime says so on the
// console once, and the next save point tries again.
void write(std::string_view key, const std::string& text) {
  if (!rt::document_holds(key, text)) rt::write_document(key, text);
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
  if (const std::string* text = held_text(key)) return *text;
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
  if (held) return hold(key, *value.text);
  write(key, *value.text);
}

void coalesce_saves(const std::function<void()>& saves) {
  if (held) return saves();  // the outer call writes them
  held.emplace();
  struct WriteHeld {
    ~WriteHeld() {
      HeldSaves documents = std::move(*held);
      held.reset();
      for (const auto& [key, text] : documents.documents) write(key, text);
    }
  } write_held;
  saves();
}

}  // namespace vx
