// Numbers and texts: the language of the run, text pairs, the %.14g number text, the energy
// formatter with its scale words, and the six-decimal text of the server save table.
//
// Number texts go through std::to_chars, which prints exactly as printf's %g and %f do in the
// C locale, so a locale set by a library can never turn the decimal point into a comma.
#include "core/core.h"
#include "runtime/console.h"
#include "runtime/system.h"

#include <charconv>
#include <cmath>

namespace vx {

std::string language = "en";

namespace {

bool russian() { return language == "ru"; }

std::string to_chars_text(double x, std::chars_format format, int precision) {
  // %f of the largest double has 309 digits before the point.
  char buffer[400];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, x, format, precision);
  return std::string(buffer, result.ptr);
}

// One row of the energy formatter: a value above `exceeds` becomes floor(value / divisor) / 1000
// of the row's unit. A divisor of 0 means the value is shown as 0.
struct ScaleRow {
  double exceeds;
  double divisor;
  const char* english;
  const char* russian;
};

constexpr ScaleRow scale_rows[] = {
    {1e97, 0, " too many", " слишком много"},
    {1e94, 1e97, " gugol", " гугол"},
    {1e85, 1e88, " nanogugol", " наногугол"},
    {1e76, 1e79, " attogugol", " аттогугол"},
    {1e45, 1e42, " superln", " джгрдлн"},
    {1e42, 1e39, " manyln", " дхрнлн"},
    {1e39, 1e36, " ztln", " зтлн"},
    {1e36, 1e33, " ixln", " икслн"},
    {1e33, 1e30, " vgln", " вглн"},
    {1e30, 1e27, " dcln", " дцлн"},
    {1e27, 1e24, " octl", " октлн"},
    {1e24, 1e21, " sept", " сптлн"},
    {1e21, 1e18, " sext", " сктлн"},
    {1e18, 1e15, " qin", " квнтл"},
    {1e15, 1e12, " qdr", " квдр"},
    {1e12, 1e9, " trl", " трлн"},
    {1e9, 1e6, " bln", " млр"},
    {1e6, 1e3, " mln", " млн"},
};

// Groups of three digits from the right, each followed by one space.
std::string grouped_digits(const std::string& digits) {
  std::string out;
  size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  for (size_t at = 0; at < digits.size(); at += (at == 0 ? lead : 3)) {
    out += digits.substr(at, at == 0 ? lead : 3);
    out += ' ';
  }
  return out;
}

}  // namespace

void reset_language() { language = "en"; }

std::string number_text(double x) { return to_chars_text(x, std::chars_format::general, 14); }

std::string selectLang(const TextPair& pair) {
  return std::string(russian() ? pair.RUS : pair.ENG);
}

std::string rusLang(const std::array<std::string_view, 2>& pair) {
  return std::string(russian() ? pair[0] : pair[1]);
}

std::string language_for(std::string_view preference) {
  std::string chosen = "en";
  if (preference.find("en") != std::string_view::npos) chosen = "en";
  if (preference.find("ru") != std::string_view::npos) chosen = "ru";
  return chosen;
}

void choose_language(std::optional<std::string> preference) {
  std::string pref = preference.value_or("eng");
  rt::console("PREF LANG = " + pref);
  language = language_for(pref);
}

std::optional<std::string> platform_language() {
  const std::string& preferred = rt::preferred_language();
  if (preferred.empty()) return std::nullopt;
  return preferred;
}

std::string format_number(double given) {
  double value = std::floor(given);
  std::string word = " ";
  for (const ScaleRow& row : scale_rows) {
    if (value > row.exceeds) {
      value = row.divisor == 0 ? 0 : std::floor(value / row.divisor) / 1000;
      word = russian() ? row.russian : row.english;
      break;
    }
  }
  if (value > 1000 && given < 1e45) return grouped_digits(number_text(value)) + word;

  std::string text = number_text(value);
  if (given > 1e48) text += ' ';
  size_t e = text.find('e');
  if (e != std::string::npos) text = text.substr(0, std::min<size_t>(e, 5)) + text.substr(e);
  return text + word;
}

std::optional<std::string> format_number(std::optional<double> given) {
  if (!given) return std::nullopt;
  return format_number(*given);
}

std::variant<double, std::string> round(std::optional<double> x) {
  if (!x) return 0.0;
  return to_chars_text(std::floor(*x * 10000) / 10000, std::chars_format::fixed, 6);
}

}  // namespace vx
